import QtQuick
import Tavrik
import FrameworkTestDoubles

Item {
    objectName: "PedidoPage"

    property RouteContext route
    // Given by its type from the board's module.
    required property PedidoControllerDouble controller
    // Of a class no module binds: left alone.
    property Timer semVinculo
    property var finishedResult

    function finishOrder() {
        Router.push("../pedido_finalizado/", { pedido: 7, statusChangeController: 1 })
            .then(result => finishedResult = result)
    }
}
