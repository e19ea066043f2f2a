import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Tavrik

// Modal dialog in the shape of the Material alert: white, rounded, title, body and the actions
// at the end. Tapping outside or Escape closes it. Children go to the body, a column whose
// items may use Layout.fillWidth and wrap.
Dialog {
    id: control

    default property alias body: bodyColumn.data
    property alias titleItems: titleColumn.data
    property alias actionItems: actionRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    readonly property real maxWidth: Math.min(AppTheme.dialogMaxWidth, (parent ? parent.width : AppTheme.dialogMaxWidth) - 2 * AppTheme.dialogHorizontalInset)
    width: Math.max(AppTheme.dialogMinWidth, Math.min(maxWidth, implicitWidth))

    padding: 0
    topPadding: 0
    bottomPadding: 0
    spacing: 0
    font.family: AppTheme.fontFamily
    Material.elevation: AppTheme.dialogElevation

    background: Rectangle {
        radius: AppTheme.dialogRadius
        color: AppTheme.dialogBackground
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: control.Material.elevation // qmllint disable unqualified
        }
    }

    header: Item {
        implicitWidth: titleColumn.implicitWidth + 48
        implicitHeight: titleColumn.implicitHeight + 24
        visible: titleColumn.children.length > 0

        ColumnLayout {
            id: titleColumn
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 0
        }
    }

    // A body taller than the screen scrolls instead of pushing the actions off it.
    height: Math.min(implicitHeight, parent ? parent.height - 2 * AppTheme.dialogVerticalInset : implicitHeight)

    contentItem: Flickable { // qmllint disable deferred-property-id
        implicitWidth: bodyColumn.implicitWidth + 48
        implicitHeight: bodyColumn.implicitHeight + 16 + 24
        contentWidth: width
        contentHeight: implicitHeight
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: bodyColumn
            x: 24
            y: 16
            width: parent.width - 48
            spacing: 0
        }
    }

    footer: Item {
        implicitWidth: actionRow.implicitWidth + 48
        implicitHeight: actionRow.implicitHeight + 24

        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
        }
    }

    Overlay.modal: Rectangle {
        color: AppTheme.barrier
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
