pragma Singleton

import QtQuick
import QtQuick.Controls.Material

// The pairing screen's colours, text sizes and repeated sizes, in one place. The application
// brings its own primary and error colours through the page's primaryColor and errorColor; the
// ones here are their defaults.
QtObject {
    // Colours
    readonly property color primaria: Material.primary
    readonly property color erro: "#BA1A1A"
    readonly property color texto: "black"
    // Text and outline of a disabled field.
    readonly property color textoDesabilitado: Qt.rgba(0, 0, 0, 0.38)
    readonly property color dica: "#6B7280"
    readonly property color campo: "white"
    // The panel over the background, which shows through it.
    readonly property color painel: Qt.rgba(1, 1, 1, 0.8)
    // The background's tiles are drawn in this one colour, faded to opacidadeMosaico.
    readonly property color mosaico: "white"
    readonly property real opacidadeMosaico: 0.2
    // Text and icons on the primary colour, and the ripple of a button there.
    readonly property color sobrePrimaria: "white"
    readonly property color ondulacao: Qt.rgba(1, 1, 1, 0.12)
    readonly property color transparente: "transparent"
    // The countdown's track is its bar's colour at this opacity.
    readonly property real opacidadeTrilha: 0.3

    // Text sizes, in pixels
    readonly property int fonteTitulo: 30
    readonly property int fonteTexto: 16
    readonly property int fonteErro: 12
    readonly property int fonteBotao: 14
    readonly property int fonteRotulo: 18
    readonly property int fonteCodigo: 60

    // Sizes
    readonly property int alturaCampo: 48
    readonly property int raioCampo: 8
    readonly property int alturaBotao: 40
    readonly property int icone: 20
}
