import QtQuick
import QtQuick.Controls
import Tavrik

// Shows the toasts asked through DialogService above every page and popup, at the bottom centre
// of the window, for 4 seconds. It takes no pointer input. A toast asked while one is showing
// replaces it and starts its 4 seconds again.
Item {
    id: overlay

    // How long a toast stays before it fades out.
    property int duration: 4000
    readonly property bool showing: toast.visible
    readonly property string currentText: toast.text

    function show(text) {
        toast.text = text
        hide.stop()
        stay.restart()
        fadeIn.restart()
    }

    // Moves into the window's popup layer, above dialogs and sheets, once there is a window:
    // the attached overlay is read afresh because a binding to it is never re-evaluated.
    function attachToOverlay() {
        const layer = overlay.Overlay.overlay
        if (layer && overlay.parent !== layer)
            overlay.parent = layer
    }

    Window.onWindowChanged: attachToOverlay()
    Component.onCompleted: attachToOverlay()

    anchors.fill: parent
    z: 1000000
    enabled: false

    Connections {
        target: DialogService
        function onToastRequested(text) { overlay.show(text) }
    }

    Toast {
        id: toast
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        maximumWidth: overlay.width - 100
        opacity: 0
        visible: opacity > 0
    }

    NumberAnimation {
        id: fadeIn
        target: toast
        property: "opacity"
        to: 1
        duration: 250
        easing.type: Easing.InQuad
    }

    Timer {
        id: stay
        interval: overlay.duration
        onTriggered: hide.restart()
    }

    NumberAnimation {
        id: hide
        target: toast
        property: "opacity"
        to: 0
        duration: 250
        easing.type: Easing.InQuad
    }
}
