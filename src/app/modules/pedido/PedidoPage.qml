pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The order board: the device's name, the connection state and two counters in the title bar,
// and one card for every order that is not finished. Everything comes from PedidoController;
// every change goes back through it.
Item {
    id: page

    property RouteContext route
    // The board controller, from the page's module.
    required property PedidoController controller
    // The last hour's median waiting time, from the home frame; null while speed figures are off.
    property MedianaUltimaHora medianaUltimaHora: null

    readonly property alias quadro: quadro
    readonly property alias snackBar: snackBar
    readonly property bool carregando: controller.loading
    readonly property string erro: controller.error
    readonly property PedidosFiltradosModel pedidosFiltrados: controller.pedidosFiltrados
    readonly property int quantidadeNoQuadro: quadro.count

    // The controller's count of held orders with a status (finished ones included in the list).
    function quantidadePorStatus(status) {
        if (status === StatusPedidoEnum.aguardando)
            return controller.quantidadeAguardando
        if (status === StatusPedidoEnum.emAndamento)
            return controller.quantidadeEmAndamento
        return controller.quantidadeFinalizado
    }

    // Shows "Pedido finalizado!" for an order that is finished now, replacing any shown.
    function showSnackBar(pedido) {
        if (!pedido || !pedido.finalizado)
            return
        snackBar.mostrar(pedido)
    }

    // Goes to the finished order's own screen, where it can be moved back.
    function visualizarPedido(pedido) {
        page.controller.visualizarPedido(pedido)
    }

    function _carregar() {
        page.controller.loadFromQml()
    }

    // The outcomes of the writes this page asked for; the finished-order screen asks the same
    // controller for its own.
    Connections {
        target: page.controller
        function onStatusProducaoAlterado(solicitante, pedido) {
            if (solicitante === page)
                page.showSnackBar(pedido)
        }
        function onFalhaAlteracao(solicitante, mensagem, pilha) {
            if (solicitante === page)
                DialogService.errorDialog(mensagem, pilha)
        }
    }

    // An item's details dialog writes through this page; once it closed, its outcome goes to the
    // order's lines and may finish the order. The card may have left meanwhile.
    function _ligarDetalhes(dialogo: DetalhesItemPedidoDialog, card: CardPedidoWidget) {
        const controlador = page.controller
        dialogo.itemStatusChangeRequested.connect(function (copia, status) {
            controlador.solicitarStatusItem(page, copia, status)
        })
        dialogo.itemStatusUpdateRequested.connect(function (item, status) {
            controlador.atualizarStatusItem(item, status)
            page.showSnackBar(card ? card.pedido : null)
        })
    }

    // The first load starts once the first frame is on screen.
    property bool _carregou: false
    function _primeiroQuadro() {
        if (_carregou)
            return
        _carregou = true
        _carregar()
    }
    Connections {
        target: page.Window.window
        enabled: !page._carregou
        function onFrameSwapped() { page._primeiroQuadro() }
    }
    Component.onCompleted: {
        if (!page.Window.window)
            Qt.callLater(page._primeiroQuadro) // qmllint disable
    }
    Component.onDestruction: page.controller.dispose()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    // Title bar
    Rectangle {
        id: barra
        objectName: "barraTitulo"
        width: parent.width
        height: 60
        color: AppTheme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            spacing: 0

            CircularProgressIndicatorWidget {
                objectName: "carregandoTitulo"
                visible: page.carregando
            }

            RowLayout {
                objectName: "titulo"
                // Also while loading: the status, the countdown and the refresh button stay.
                visible: !AppController.drawerOpened
                Layout.fillWidth: true
                spacing: 0

                ToolButton {
                    objectName: "botaoMenu"
                    implicitWidth: 48
                    implicitHeight: 48
                    contentItem: Icon {
                        name: "menu"
                    }
                    onClicked: AppController.setDrawerOpened(true)
                }
                Text {
                    objectName: "nomeDispositivo"
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    Layout.preferredWidth: implicitWidth
                    Layout.leftMargin: 8
                    text: page.controller.vinculacao
                          ? FormatacaoPedido.useCorrectEllipsis(page.controller.vinculacao.nomeDispositivo) : ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.titleLargeSize
                    color: AppTheme.surfaceForeground
                }
                TagWidget {
                    objectName: "statusConexao"
                    Layout.leftMargin: 8
                    color: page.controller.statusConexaoCor
                    text: page.controller.statusConexaoDescricao
                }
                Text {
                    objectName: "reconexao"
                    Layout.leftMargin: 8
                    visible: text !== ""
                    text: page.controller.reconexao.texto
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.bodyMediumSize
                    color: AppTheme.surfaceVariantForeground
                }
                ToolButton {
                    objectName: "botaoAtualizar"
                    visible: FormatacaoPedido.isDesconectado(page.controller.statusConexao)
                    Layout.leftMargin: 8
                    implicitWidth: 40
                    implicitHeight: 40
                    contentItem: Icon {
                        name: "refresh"
                    }
                    onClicked: page._carregar()
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            Item {
                visible: AppController.drawerOpened
                Layout.fillWidth: true
            }

            Text {
                objectName: "medianaUltimaHora"
                visible: OpcoesQuadro.desempenho && text !== ""
                Layout.rightMargin: 16
                text: page.medianaUltimaHora ? page.medianaUltimaHora.texto : ""
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleMediumSize
                font.weight: AppTheme.titleMediumWeight
                color: AppTheme.surfaceForeground
            }

            // The all-day view: the open items of every order summed by product, in a sheet
            // over the board.
            ToolButton {
                objectName: "botaoVisaoDoDia"
                visible: OpcoesQuadro.visaoDoDia
                Layout.rightMargin: 8
                implicitWidth: 56
                implicitHeight: 56
                Accessible.name: "Visão do dia"
                contentItem: Icon {
                    name: "summarize"
                    size: 32
                }
                onClicked: painelVisaoDoDia.open()
                onVisibleChanged: {
                    if (!visible)
                        painelVisaoDoDia.close()
                }

                VisaoDoDiaPainel {
                    id: painelVisaoDoDia
                    objectName: "painelVisaoDoDia"
                    modelo: page.controller.visaoDoDia
                }
            }

            Repeater {
                model: FormatacaoPedido.statusContadores

                Rectangle {
                    id: contador

                    required property var modelData

                    objectName: "contador_" + modelData.name
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    implicitWidth: 128
                    implicitHeight: 50
                    radius: 8
                    color: modelData.cor

                    Column {
                        anchors.centerIn: parent

                        Text {
                            objectName: "quantidade"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.quantidadePorStatus(contador.modelData)
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyMediumSize
                            font.weight: Font.Medium
                            color: AppTheme.statusForeground
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: contador.modelData.descricao
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyMediumSize
                            font.weight: Font.Normal
                            color: AppTheme.statusForeground
                        }
                    }
                }
            }
        }
    }

    // Body: the first rule that holds decides.
    Item {
        id: corpo
        anchors.top: barra.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "carregando"
            anchors.centerIn: parent
            // Only when there are no cards to keep showing meanwhile.
            visible: page.carregando && (page.erro !== "" || page.quantidadeNoQuadro === 0)
            running: visible
        }

        ErrorMessageWidget {
            objectName: "erro"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            visible: !page.carregando && page.erro !== ""
            message: page.erro
        }

        NoDataWidget {
            objectName: "semPedidos"
            anchors.centerIn: parent
            visible: !page.carregando && page.erro === "" && page.quantidadeNoQuadro === 0
            message: "Nenhum pedido encontrado"
        }

        ListView {
            id: quadro
            objectName: "quadro"
            visible: page.erro === "" && page.quantidadeNoQuadro > 0
            x: 8
            y: 8
            // Only as wide as its cards.
            width: Math.min(contentWidth, parent.width - 16)
            height: parent.height - 16
            orientation: ListView.Horizontal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.pedidosFiltrados
            flickableDirection: Flickable.HorizontalFlick

            // The wheel scrolls the board sideways, whichever way it turns.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: (evento) => {
                    const delta = evento.pixelDelta.x !== 0 ? evento.pixelDelta.x
                        : evento.pixelDelta.y !== 0 ? evento.pixelDelta.y
                        : evento.angleDelta.x !== 0 ? evento.angleDelta.x
                        : evento.angleDelta.y
                    const fim = Math.max(quadro.originX, quadro.originX + quadro.contentWidth - quadro.width)
                    quadro.contentX = Math.max(quadro.originX, Math.min(fim, quadro.contentX - delta))
                }
            }

            ScrollBar.horizontal: ScrollBar {
                objectName: "barraRolagemQuadro"
                // The thumb stays visible while there is anything to scroll.
                policy: quadro.contentWidth > quadro.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: CardPedidoWidget {
                id: card

                required property PedidoStore modelData
                required property int index

                height: quadro.height - 12
                selecionado: OpcoesQuadro.teclado && selecao.linha === card.index
                pedido: modelData
                onStatusChangeRequested: (pedido, status) => page.controller.solicitarStatusProducao(page, pedido, status)
                onItemDetailsOpened: (dialogo) => page._ligarDetalhes(dialogo, card)
            }
        }
    }

    // The drawer asks for it when it changes screens.
    Connections {
        target: AppController
        function onEsconderSnackBar() {
            if (snackBar.aberto)
                snackBar.esconder()
        }
    }

    // Keyboard and bump-bar control: the keys pick a card and move its order a step, as the
    // card's own buttons do. They work only on the board itself: a modal dialog blocks the
    // shortcuts, and the drawer or another screen over the board turns them off.
    readonly property alias selecao: selecao
    readonly property bool tecladoAtivo: OpcoesQuadro.teclado && page.visible && quadro.visible
                                         && !AppController.drawerOpened
                                         && (page.route === null || page.route.active)

    SelecaoQuadro {
        id: selecao
        model: page.pedidosFiltrados
        // Rows that come and go move it too: scroll once the list has taken the change in.
        onLinhaChanged: Qt.callLater(page._mostrarSelecao) // qmllint disable
    }

    function _mostrarSelecao() {
        if (selecao.linha >= 0)
            quadro.positionViewAtIndex(selecao.linha, ListView.Contain)
    }

    function _selecionar(acao) {
        acao()
        page._mostrarSelecao()
    }

    // Cards count as on screen when at least half of them is.
    function _naTela(linha) {
        const cartao = linha >= 0 ? quadro.itemAtIndex(linha) : null
        if (!cartao)
            return false
        const meio = cartao.x + cartao.width / 2
        return meio >= quadro.contentX && meio <= quadro.contentX + quadro.width
    }

    function _primeiraNaTela() {
        const linha = Math.max(0, quadro.indexAt(quadro.contentX + 1, quadro.contentY + 1))
        return page._naTela(linha) || linha + 1 >= quadro.count ? linha : linha + 1
    }

    // 1 to 9: the n-th card on screen, left to right.
    function _selecionarNaTela(numero) {
        if (quadro.count === 0)
            return
        const linha = page._primeiraNaTela() + numero - 1
        if (linha < quadro.count && page._naTela(linha))
            selecao.selecionar(linha)
    }

    // Exactly what the card's button does, and only when the card shows that button.
    function _moverEtapa(avancar) {
        page._mostrarSelecao()
        const cartao = selecao.linha >= 0 ? quadro.itemAtIndex(selecao.linha) as CardPedidoWidget : null
        if (!cartao || !(avancar ? cartao.mostrarAvancar : cartao.mostrarVoltar))
            return
        cartao.alterarStatus(avancar ? cartao.pedido.proximoStatus : cartao.pedido.statusAnterior)
    }

    Shortcut {
        sequences: ["Right", "Down"]
        enabled: page.tecladoAtivo
        onActivated: page._selecionar(() => selecao.proxima(page._primeiraNaTela()))
    }
    Shortcut {
        sequences: ["Left", "Up"]
        enabled: page.tecladoAtivo
        onActivated: page._selecionar(() => selecao.anterior(page._primeiraNaTela()))
    }
    Shortcut {
        sequence: "Home"
        enabled: page.tecladoAtivo
        onActivated: page._selecionar(() => selecao.primeira())
    }
    Shortcut {
        sequence: "End"
        enabled: page.tecladoAtivo
        onActivated: page._selecionar(() => selecao.ultima())
    }
    // A key held down must not run an order through two steps.
    Shortcut {
        sequences: ["Return", "Enter", "Space"]
        enabled: page.tecladoAtivo
        autoRepeat: false
        onActivated: page._moverEtapa(true)
    }
    Shortcut {
        sequence: "Backspace"
        enabled: page.tecladoAtivo
        autoRepeat: false
        onActivated: page._moverEtapa(false)
    }
    Repeater {
        model: 9
        Item {
            id: tecla
            required property int index
            Shortcut {
                sequence: String(tecla.index + 1)
                enabled: page.tecladoAtivo
                onActivated: page._selecionar(() => page._selecionarNaTela(tecla.index + 1))
            }
        }
    }

    SnackBarPedidoFinalizadoWidget {
        id: snackBar
        objectName: "snackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        z: 10
        onVisualizar: (pedido) => page.visualizarPedido(pedido)
    }
}
