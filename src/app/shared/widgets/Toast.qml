import QtQuick
import Tavrik

// The hint pill: white text on dark grey, fully rounded.
Rectangle {
    id: root

    property string text
    property real maximumWidth: 10000

    implicitWidth: Math.min(label.implicitWidth + 40, maximumWidth)
    implicitHeight: label.implicitHeight + 20
    radius: 100
    color: AppTheme.toastBackground

    Text {
        id: label
        x: 20
        y: 10
        width: root.width - 40
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Normal
        color: AppTheme.toastForeground
    }
}
