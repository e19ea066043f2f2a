import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// One order just finished, on its own, where it can be moved back into preparation. Opened over
// the board by the finished-order snack bar (or over the recall list), with the order store and
// the controller that moves it as route arguments.
Item {
    id: page

    property RouteContext route
    // The board's own store of the order, so it follows the point-of-sale system's changes.
    property PedidoStore pedido: route ? page._argumento("pedido") : null
    // The board's controller, or the recall list's, which writes through the board.
    property AlteradorStatusPedido statusChangeController: route ? page._argumento("statusChangeController") : null

    readonly property alias card: card

    function _argumento(chave) {
        const valor = page.route.argument(chave)
        const esperado = chave === "pedido" ? valor instanceof PedidoStore : valor instanceof AlteradorStatusPedido
        if (!esperado)
            throw new TypeError("Argumento de rota inválido: " + chave)
        return valor
    }

    // The order shown, held while this screen is open.
    readonly property PedidoEmTela exibido: PedidoEmTela {
        pedido: page.pedido
    }

    function alterarStatus(pedidoAlterado, status) {
        page.statusChangeController.solicitarStatusProducao(page, pedidoAlterado, status)
    }

    // Back to the board beneath this screen once the order has moved; on a failure it stays.
    Connections {
        target: page.statusChangeController
        function onStatusProducaoAlterado(solicitante) {
            if (solicitante === page)
                Router.navigate("../pedido")
        }
        function onFalhaAlteracao(solicitante, mensagem, pilha) {
            if (solicitante === page)
                DialogService.errorDialog(mensagem, pilha)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    Rectangle {
        id: barra
        objectName: "barraTitulo"
        width: parent.width
        height: AppTheme.appBarHeight
        color: AppTheme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            spacing: 0

            ToolButton {
                objectName: "botaoVoltarTela"
                implicitWidth: 48
                implicitHeight: 48
                contentItem: Icon {
                    name: "arrow_back"
                }
                onClicked: Router.pop()
            }
            Text {
                Layout.leftMargin: 12
                Layout.fillWidth: true
                text: "Pedido"
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                color: AppTheme.surfaceForeground
            }
        }
    }

    Text {
        id: avisoRemovido
        objectName: "avisoRemovido"
        visible: page.exibido.removido
        anchors.top: barra.bottom
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 32)
        text: "Este pedido foi removido do ponto de venda."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.titleLargeSize
        color: AppTheme.red
    }

    CardPedidoWidget {
        id: card
        objectName: "card"
        anchors.top: avisoRemovido.visible ? avisoRemovido.bottom : barra.bottom
        anchors.topMargin: avisoRemovido.visible ? 12 : 0
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        pedido: page.exibido.pedido
        onStatusChangeRequested: (pedido, status) => page.alterarStatus(pedido, status)
    }
}
