import QtQuick
import Tavrik

// Declares no route property: pages need not.
Item {
    objectName: "PedidoFinalizadoPage"

    function done() {
        Router.pop("feito")
    }
}
