import QtQuick
import Tavrik

// The home screen's part the board needs: an inner outlet for the order routes.
Item {
    objectName: "homeTeste"

    property RouteContext route

    RouterOutlet {
        objectName: "innerOutlet"
        anchors.fill: parent
    }
}
