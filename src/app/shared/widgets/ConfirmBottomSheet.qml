import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// Modal bottom sheet asking a yes/no question. `result` is yes only when the confirm button
// closed it; tapping outside, Escape or dragging it down answer no.
// The popup covers the window so the sheet itself can slide and follow a drag.
Popup {
    id: sheet

    property string message
    property string cancelText: "Voltar"
    property string confirmText
    property bool result: false
    // 0 while hidden, 1 when fully up; the enter and exit transitions run it.
    property real shown: 0
    property real dragOffset: 0
    readonly property Item panel: panel

    function answer(yes) {
        result = yes
        close()
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    font.family: AppTheme.fontFamily
    background: null

    onAboutToShow: {
        result = false
        dragOffset = 0
    }

    enter: Transition {
        NumberAnimation { property: "shown"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "shown"; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    contentItem: Item { // qmllint disable deferred-property-id
        // A tap anywhere outside the sheet dismisses it.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }

        Item {
            id: panel
            width: Math.min(parent.width, AppTheme.bottomSheetMaxWidth)
            height: column.implicitHeight
            x: (parent.width - width) / 2
            y: parent.height - height * sheet.shown + sheet.dragOffset

            // Taps on the sheet stay on the sheet.
            MouseArea {
                anchors.fill: parent
            }

            Rectangle {
                anchors.fill: parent
                radius: AppTheme.bottomSheetRadius
                color: AppTheme.bottomSheetBackground
            }
            // Only the top corners are round.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: AppTheme.bottomSheetRadius
                color: AppTheme.bottomSheetBackground
            }

            ColumnLayout {
                id: column
                width: parent.width
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: AppTheme.dragHandleAreaHeight
                    visible: AppTheme.bottomSheetShowDragHandle

                    Rectangle {
                        anchors.centerIn: parent
                        width: AppTheme.dragHandleWidth
                        height: AppTheme.dragHandleHeight
                        radius: height / 2
                        color: AppTheme.dragHandleColor
                    }
                }

                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: sheet.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.bodyLargeSize
                    color: AppTheme.surfaceForeground
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.bottomMargin: 8
                    spacing: 0

                    Item { Layout.fillWidth: true }
                    TextButton {
                        objectName: "cancelButton"
                        text: sheet.cancelText
                        onClicked: sheet.answer(false)
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 16
                        color: AppTheme.outlineVariant
                    }
                    Item { Layout.fillWidth: true }
                    TextButton {
                        objectName: "confirmButton"
                        text: sheet.confirmText
                        onClicked: sheet.answer(true)
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            // Dragged down past half its height, or flicked down, the sheet goes away.
            DragHandler {
                target: null
                xAxis.enabled: false
                onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (sheet.dragOffset > panel.height / 2 || centroid.velocity.y > 700)
                        sheet.close()
                    else
                        settle.restart()
                }
            }
        }
    }

    NumberAnimation {
        id: settle
        target: sheet
        property: "dragOffset"
        to: 0
        duration: 150
        easing.type: Easing.OutCubic
    }

    Overlay.modal: Rectangle {
        color: AppTheme.barrier
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
