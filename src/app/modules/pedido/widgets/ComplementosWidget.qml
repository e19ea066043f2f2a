pragma ComponentBehavior: Bound

import QtQuick
import Tavrik

// The add-ons of an item or flavour, one "+ " line each, as tall as its lines.
Column {
    id: root

    // List of ComplementoItemStore.
    property var complementos: []
    // Drawn dimmed.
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
            font.pixelSize: AppTheme.itemDetailTextSize
            font.weight: Font.Light
            color: root.finalizado ? AppTheme.finishedItemForeground : AppTheme.surfaceForeground
        }
    }
}
