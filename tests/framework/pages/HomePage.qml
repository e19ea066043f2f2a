import QtQuick
import Tavrik

// Owns an inner outlet, as the home screen does.
Item {
    objectName: "HomePage"

    property RouteContext route

    function openSettings() {
        Router.navigate("../configuracao/")
    }

    RouterOutlet {
        objectName: "innerOutlet"
        anchors.fill: parent
    }
}
