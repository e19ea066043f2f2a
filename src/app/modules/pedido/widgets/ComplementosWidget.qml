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

        TextoAtencaoWidget {
            required property ComplementoItemStore modelData

            objectName: "linhaComplemento"
            width: root.width
            textoVerificado: modelData ? modelData.descricao : undefined
            text: modelData ? FormatacaoPedido.linhaComplemento(modelData.descricao) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.itemDetailTextSize
            pesoNormal: Font.Light
            corNormal: root.finalizado ? AppTheme.finishedItemForeground : AppTheme.surfaceForeground
        }
    }
}
