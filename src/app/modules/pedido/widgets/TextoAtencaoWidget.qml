import QtQuick
import Tavrik

// A text a cook must not miss when it holds one of the board's attention words
// (OpcoesQuadro.palavrasAtencao): bold and white on a red band, after a warning icon. Without
// such a word, or with the list empty, it is an ordinary text and nothing about it differs.
Text {
    id: root

    // What is searched: the note or name itself, not the formatted line around it.
    property var textoVerificado
    // Off where a band would mislead (a cancelled item).
    property bool permitido: true
    // Colour and weight when not marked.
    property color corNormal: AppTheme.surfaceForeground
    property int pesoNormal: Font.Normal

    // Reads the list, so that a change of it re-evaluates the text.
    readonly property bool atencao: permitido && OpcoesQuadro.palavrasAtencao.length > 0
                                    && OpcoesQuadro.temPalavraAtencao(textoVerificado)

    color: atencao ? AppTheme.attentionForeground : corNormal
    font.weight: atencao ? Font.Bold : pesoNormal
    // The icon grows with a large text.
    readonly property real tamanhoIcone: Math.max(AppTheme.attentionIconSize, font.pixelSize)

    leftPadding: atencao ? tamanhoIcone + 12 : 0
    rightPadding: atencao ? 8 : 0
    topPadding: atencao ? 4 : 0
    bottomPadding: atencao ? 4 : 0

    Rectangle {
        objectName: "faixaAtencao"
        visible: root.atencao
        z: -1
        anchors.fill: parent
        radius: 4
        color: AppTheme.attentionBackground
    }

    Icon {
        objectName: "iconeAtencao"
        visible: root.atencao
        x: 6
        // Centred on the first line.
        y: root.topPadding + Math.max(0, (fontMetrics.height - height) / 2)
        name: "warning"
        filled: true
        size: root.tamanhoIcone
        color: AppTheme.attentionForeground
    }

    FontMetrics {
        id: fontMetrics
        font: root.font
    }
}
