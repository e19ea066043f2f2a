import QtQuick
import QtQuick.Controls
import Tavrik

// Shows the toasts asked through DialogService above every page and popup, at the bottom centre
// of the window, for 4 seconds. It takes no pointer input. A toast asked while one is showing
// replaces it and starts its 4 seconds again.
Item {
    id: overlay

    readonly property bool showing: toast.visible
    readonly property string currentText: toast.text

    function show(text) {
        toast.text = text
        hide.stop()
        stay.restart()
        fadeIn.restart()
    }

    parent: Overlay.overlay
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
        interval: 4000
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
