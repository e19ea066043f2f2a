import QtQuick
import Tavrik

Item {
    objectName: "PedidoPage"

    property RouteContext route
    readonly property QtObject controller: route.get("PedidoControllerDouble")
    property var finishedResult

    function finishOrder() {
        Router.push("../pedido_finalizado/", { pedido: 7, statusChangeCallback: 1 })
            .then(result => finishedResult = result)
    }
}
