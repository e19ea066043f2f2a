import QtQuick
import Tavrik

// The add-ons of an item or flavour, one "+ " line each, as tall as its lines.
Column {
    id: root

    // List of ComplementoItemStore.
    property var complementos: []
    // Drawn in grey.
    property bool finalizado: false

    Repeater {
        model: root.complementos

        Text {
            required property ComplementoItemStore modelData

            width: root.width
            text: modelData ? FormatacaoPedido.linhaComplemento(modelData.descricao) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Light
            color: root.finalizado ? "#757575" : AppTheme.surfaceForeground
        }
    }
}
