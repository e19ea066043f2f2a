import QtQuick
import Tavrik

// Owns an inner outlet, as the home screen does.
Item {
    objectName: "HomePage"

    property RouteContext route

    // As the home screen does: opens the board as soon as it exists.
    Component.onCompleted: {
        if (route.argument("openBoard", false))
            Router.navigate("pedido/")
    }

    function openSettings() {
        Router.navigate("../configuracao/")
    }

    RouterOutlet {
        objectName: "innerOutlet"
        anchors.fill: parent
    }
}
