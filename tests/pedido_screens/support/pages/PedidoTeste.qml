import QtQuick
import Tavrik
import PedidoScreensTest

// The board under the real router, with the fixtures' controller in place of the module's.
Item {
    objectName: "pedidoTeste"

    property RouteContext route
    readonly property alias pagina: pagina

    PedidoPage {
        id: pagina
        objectName: "pedidoPage"
        anchors.fill: parent
        controller: Fixtures.controlador
    }
}
