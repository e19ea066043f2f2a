pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The expeditor's screen (expo_stations): every order with its items grouped by station, until
// it is bumped. The cards say when the expeditor bumps; PainelExpedicao does it through the
// board's controller and reports a failure, shown as the board shows one.
Item {
    id: page

    property RouteContext route
    required property PedidoController controller

    readonly property alias painel: painel
    readonly property alias quadro: quadro
    readonly property bool carregando: controller.loading
    readonly property string erro: controller.error

    PainelExpedicao {
        id: painel
        controller: page.controller
        onFalhou: (mensagem) => DialogService.errorDialog(mensagem)
    }

    function _carregar() {
        page.controller.loadFromQml()
    }

    // As on the board, the first load starts once the first frame is on screen.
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

    Rectangle {
        id: barra
        objectName: "barraTitulo"
        width: parent.width
        height: 60
        color: AppTheme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: !AppController.drawerOpened
            spacing: 0

            CircularProgressIndicatorWidget {
                objectName: "carregandoTitulo"
                visible: page.carregando
            }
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
            Text {
                Layout.leftMargin: 12
                text: "Expedição"
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleMediumSize
                color: AppTheme.surfaceVariantForeground
            }
            TagWidget {
                objectName: "statusConexao"
                Layout.leftMargin: 12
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
            Text {
                objectName: "contagem"
                text: quadro.count === 1 ? "1 pedido" : quadro.count + " pedidos"
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleMediumSize
                color: AppTheme.surfaceForeground
            }
        }
    }

    Item {
        anchors.top: barra.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "carregando"
            anchors.centerIn: parent
            visible: page.carregando && (page.erro !== "" || quadro.count === 0)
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
            visible: !page.carregando && page.erro === "" && quadro.count === 0
            message: "Nenhum pedido encontrado"
        }

        ListView {
            id: quadro
            objectName: "quadro"
            visible: page.erro === "" && count > 0
            x: 8
            y: 8
            width: parent.width - 16
            height: parent.height - 16
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: painel.pedidos

            ScrollBar.horizontal: ScrollBar {
                policy: quadro.contentWidth > quadro.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: CardExpoWidget {
                id: card
                required property PedidoStore modelData
                required property int index
                objectName: "cardExpo_" + card.index
                height: quadro.height - 12
                pedido: modelData
                selecionado: OpcoesQuadro.teclado && selecao.linha === card.index
                onExpedirPedido: painel.expedir(card.pedido)
            }
        }
    }

    // Keys as on the board: arrows, Home/End and 1 to 9 pick a card, Enter or Space bumps it.
    readonly property alias selecao: selecao
    readonly property bool tecladoAtivo: OpcoesQuadro.teclado && page.visible && quadro.visible
                                         && !AppController.drawerOpened
                                         && (page.route === null || page.route.active)

    SelecaoQuadro {
        id: selecao
        model: painel.pedidos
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

    function _selecionarNaTela(numero) {
        if (quadro.count === 0)
            return
        const linha = page._primeiraNaTela() + numero - 1
        if (linha < quadro.count && page._naTela(linha))
            selecao.selecionar(linha)
    }

    function _expedirSelecionado() {
        page._mostrarSelecao()
        if (selecao.linha >= 0)
            painel.expedir(painel.pedidos.get(selecao.linha) as PedidoStore)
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
    // A key held down must not bump two orders.
    Shortcut {
        sequences: ["Return", "Enter", "Space"]
        enabled: page.tecladoAtivo
        autoRepeat: false
        onActivated: page._expedirSelecionado()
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
}
