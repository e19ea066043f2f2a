import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tavrik

// The buttons that move an order or an item a step: filled (white label on `cor`) or flat
// (label in `cor`), with an icon that turns into a spinner while the step is written. A busy
// button does nothing when pressed and keeps its colours.
AbstractButton {
    id: control

    property color cor: AppTheme.primary
    property bool preenchido: false
    property string iconName
    // The icon follows the label instead of preceding it.
    property bool iconeDepois: false
    property bool carregando: false
    // Pressing does nothing, the look stays.
    property bool bloqueado: false
    readonly property color corConteudo: preenchido ? AppTheme.statusForeground : cor
    // Highlight while pressed.
    property color corDestaque: preenchido ? AppTheme.statusOverlay
                                           : Qt.rgba(cor.r, cor.g, cor.b, AppTheme.rippleOpacity)

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(AppTheme.buttonHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    spacing: 8
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.labelLargeSize
    font.weight: AppTheme.labelLargeWeight
    font.capitalization: Font.MixedCase

    // A busy or blocked button swallows the press.
    function _tentar() {
        if (!bloqueado)
            acionado()
    }
    signal acionado()
    onClicked: _tentar()

    contentItem: Row {
        spacing: control.spacing
        layoutDirection: control.iconeDepois ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter

            CircularProgressIndicatorWidget {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: control.carregando
                color: control.corConteudo
            }
            Icon {
                objectName: "icone"
                anchors.centerIn: parent
                visible: !control.carregando
                name: control.iconName
                size: 18
                color: control.corConteudo
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.corConteudo
        }
    }

    background: Rectangle {
        implicitHeight: AppTheme.buttonHeight
        radius: height / 2
        color: control.preenchido ? control.cor : "transparent"
        clip: true

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: height / 2
            pressed: control.pressed && !control.bloqueado
            anchor: control
            active: !control.bloqueado && (control.down || control.visualFocus || control.hovered)
            color: control.corDestaque
        }
    }
}
