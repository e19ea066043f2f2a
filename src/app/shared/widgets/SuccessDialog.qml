import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// Success message under a green check that springs into view when the dialog opens.
AlertDialogFrame {
    id: dialog

    property string message

    Icon {
        id: check
        Layout.alignment: Qt.AlignHCenter
        name: "check_circle"
        filled: true
        size: 60
        color: AppTheme.green
        scale: 0

        NumberAnimation {
            id: growAnimation
            target: check
            property: "scale"
            from: 0
            to: 1
            duration: 1000
            easing.type: Easing.OutElastic
            easing.amplitude: 1
            easing.period: 0.4
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.bodyMediumSize
        color: AppTheme.surfaceVariantForeground
    }

    actionItems: [
        TextButton {
            objectName: "okButton"
            text: "OK"
            onClicked: dialog.close()
        }
    ]

    onAboutToShow: growAnimation.restart()
    onClosed: growAnimation.stop()
}
