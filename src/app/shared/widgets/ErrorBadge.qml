import QtQuick
import Tavrik

// Red round badge with the error icon, heading the error dialog and the inline error.
Rectangle {
    implicitWidth: 64
    implicitHeight: 64
    radius: width / 2
    color: AppTheme.errorBadgeBackground

    Icon {
        anchors.centerIn: parent
        name: "error_outline"
        size: 40
        color: AppTheme.red
    }
}
