import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Tavrik

// Frame of the larger dialogs: title line (with optional actions at its right), a body that
// takes the remaining height and shrinks on a short screen, and a centred, wrapping row of
// DialogActions. Set `width`; put the body in `content`.
Dialog {
    id: dialog

    property Item content: null
    property list<Item> actions
    property list<Item> titleActions

    // Enter key-down inside the dialog, for the user of the frame to bind if it wants.
    signal enterPressed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    height: Math.min(implicitHeight, parent ? parent.height - 2 * AppTheme.dialogVerticalInset : implicitHeight)
    padding: 0
    topPadding: 0
    bottomPadding: 0
    spacing: 0
    font.family: AppTheme.fontFamily
    Material.elevation: AppTheme.dialogElevation

    background: Rectangle {
        radius: 16
        color: AppTheme.dialogBackground
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: dialog.Material.elevation // qmllint disable unqualified
        }
    }

    header: Item {
        implicitHeight: titleRow.implicitHeight + 24

        RowLayout {
            id: titleRow
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 0

            Text {
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                font.weight: AppTheme.titleLargeWeight
                color: AppTheme.surfaceForeground
            }

            Row {
                objectName: "titleActionsRow"
                visible: dialog.titleActions.length > 0
                children: dialog.titleActions // qmllint disable
            }
        }
    }

    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: body
        implicitWidth: (dialog.content ? dialog.content.implicitWidth : 0) + 48
        implicitHeight: (dialog.content ? dialog.content.implicitHeight : 0) + 20 + 24
        clip: true

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (!event.isAutoRepeat)
                    dialog.enterPressed()
            }
        }

        Item {
            id: contentHolder
            x: 24
            y: 20
            width: parent.width - 48
            height: parent.height - 20 - 24
            children: dialog.content ? [dialog.content] : []
        }
    }

    footer: Item {
        id: actionArea
        objectName: "actionArea"
        readonly property real naturalWidth: {
            let total = 0
            for (let i = 0; i < dialog.actions.length; ++i)
                total += dialog.actions[i] ? dialog.actions[i].implicitWidth : 0
            return total + Math.max(0, dialog.actions.length - 1) * actionFlow.spacing
        }
        implicitHeight: actionFlow.implicitHeight + 32

        Flow {
            id: actionFlow
            y: 16
            width: Math.min(actionArea.naturalWidth, actionArea.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            children: dialog.actions // qmllint disable
        }
    }

    onContentChanged: {
        if (content) {
            content.width = Qt.binding(() => contentHolder.width)
            content.height = Qt.binding(() => contentHolder.height)
        }
    }

    Overlay.modal: Rectangle {
        color: AppTheme.barrier
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
