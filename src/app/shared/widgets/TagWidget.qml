import QtQuick
import Tavrik

// Status label: text in `color` on the same colour at 20 % opacity.
Item {
    id: root

    property color color: AppTheme.primary
    property string text

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, AppTheme.tintOpacity)
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.bodyMediumSize
        color: root.color
    }
}
