import QtQuick
import Tavrik

// Fades the logo in while the controller goes full screen and opens the home screen.
Rectangle {
    id: page

    required property SplashController controller

    color: AppTheme.pageBackground

    Image {
        id: logo
        anchors.centerIn: parent
        source: "qrc:/assets/icons/ic_launcher_foreground.png"
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 1500 } }
    }

    Timer {
        interval: 500
        running: true
        onTriggered: logo.opacity = 1
    }

    Component.onCompleted: {
        if (controller)
            controller.loadFromQml()
    }
}
