import QtQuick
import Tavrik

// One note: "Observação: " and its text, up to 1, 2 or 3 lines by the note's length. Nothing at
// all for an absent or blank note.
Item {
    id: root

    // Text, or undefined when absent.
    property var observacao
    // On the page's background colour, with space above and below (the order's own note).
    property bool destacar: false
    // Text colour when not deleted; the theme's when not given.
    property color cor: AppTheme.surfaceForeground
    property bool deletado: false

    readonly property bool vazia: FormatacaoPedido.isNullOrWhiteSpace(observacao)
    readonly property alias texto: linha

    visible: !vazia
    implicitWidth: vazia ? 0 : linha.implicitWidth + 24
    implicitHeight: vazia ? 0 : linha.implicitHeight + (destacar ? 16 : 0)

    Rectangle {
        anchors.fill: parent
        color: root.destacar ? AppTheme.pageBackground : "transparent"
    }

    // A note with an attention word is marked (not a cancelled item's).
    TextoAtencaoWidget {
        id: linha
        objectName: "observacaoTexto"
        textoVerificado: root.vazia ? undefined : root.observacao
        permitido: !root.deletado
        x: 8
        y: root.destacar ? 8 : 0
        width: root.width - 24
        text: root.vazia ? "" : FormatacaoPedido.linhaObservacao(root.observacao)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: FormatacaoPedido.maximoLinhasObservacao(root.observacao)
        elide: Text.ElideRight
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.titleMediumSize
        pesoNormal: Font.Normal
        font.strikeout: root.deletado
        corNormal: root.deletado ? AppTheme.red : root.cor
    }
}
