import QtQuick
import Tavrik

Item {
    objectName: "ConfiguracaoPage"

    required property RouteContext route
    readonly property string routerBack: route.arguments.routerBack
}
