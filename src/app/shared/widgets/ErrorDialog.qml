import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// "Ops!" with the failure's text, without any "Exception: " in it.
AlertDialogFrame {
    id: dialog

    property string message

    titleItems: [
        ErrorBadge {
            Layout.alignment: Qt.AlignHCenter
        },
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: "Ops!"
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.titleMediumSize
            font.weight: Font.Medium
            color: AppTheme.surfaceForeground
        }
    ]

    Text {
        Layout.fillWidth: true
        text: ErrorText.clean(dialog.message)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        color: AppTheme.surfaceVariantForeground
    }

    actionItems: [
        TextButton {
            objectName: "okButton"
            text: "OK"
            onClicked: dialog.close()
        }
    ]
}
