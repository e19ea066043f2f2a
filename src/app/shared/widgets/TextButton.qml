import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tavrik

// Flat button with a label in `color` and an optional icon before it, on a pill-shaped ripple.
// `iconItem` replaces the icon, e.g. with a spinner while the action runs.
AbstractButton {
    id: control

    property color color: AppTheme.primary
    property string iconName
    property Item iconItem: null
    readonly property color effectiveColor: enabled ? color : AppTheme.disabledForeground
    readonly property bool hasIcon: iconName !== "" || iconItem !== null

    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(AppTheme.buttonHeight, implicitContentHeight + topPadding + bottomPadding)

    leftPadding: 12
    rightPadding: hasIcon ? 16 : 12
    topPadding: 0
    bottomPadding: 0
    spacing: 8
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.labelLargeSize
    font.weight: AppTheme.labelLargeWeight
    font.capitalization: Font.MixedCase

    contentItem: Row { // qmllint disable deferred-property-id
        spacing: control.hasIcon && control.text !== "" ? control.spacing : 0

        Item {
            id: iconSlot
            visible: control.hasIcon
            width: visible ? 18 : 0
            height: 18
            anchors.verticalCenter: parent.verticalCenter

            Item {
                anchors.fill: parent
                children: control.iconItem ? [control.iconItem] : []
            }

            Icon {
                anchors.centerIn: parent
                visible: control.iconItem === null && control.iconName !== ""
                name: control.iconName
                size: 18
                color: control.effectiveColor
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.effectiveColor
            visible: text !== ""
        }
    }

    background: Rectangle {
        implicitHeight: AppTheme.buttonHeight
        radius: height / 2
        color: "transparent"
        clip: true

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: height / 2
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.color.r, control.color.g, control.color.b, AppTheme.rippleOpacity)
        }
    }
}
