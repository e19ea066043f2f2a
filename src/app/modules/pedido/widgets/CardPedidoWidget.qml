import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tavrik

// One order as a card: coloured header, the order's note, its items, and the buttons that move
// the whole order a step forward or back. It never writes anything itself: it asks its screen,
// which writes and shows the outcome.
Item {
    id: root

    property PedidoStore pedido

    // A button asks to move the order to a status.
    signal statusChangeRequested(PedidoStore pedido, statusPedidoEnum status)
    // An item's details dialog opened (see ItensWidget).
    signal itemDetailsOpened(DetalhesItemPedidoDialog dialogo)

    // The board's keys work on this card: it wears a thick outline.
    property bool selecionado: false

    readonly property alias cartao: cartao
    // The item list now shown (a new one for every order batch).
    readonly property ItensWidget itensWidget: itens.item as ItensWidget
    readonly property bool mostrarAvancar: pedido !== null && pedido.podeAvancar
    readonly property bool mostrarVoltar: pedido !== null && pedido.podeVoltar
    readonly property string textoAvancar: pedido ? pedido.rotuloAvancar : ""
    readonly property color corAvancar: pedido ? pedido.corAvancar : "transparent"
    // The order kind's colour on the card's left edge ([board] type_colors); none when off.
    readonly property int larguraFaixaTipo: pedido !== null && OpcoesQuadro.coresTipo ? AppTheme.typeEdgeWidth : 0
    readonly property color corTipo: larguraFaixaTipo > 0
        ? OpcoesQuadro.coresTipoPedido[FormatacaoPedido.grupoTipo(pedido.tipoPedido)] : "transparent"

    // The card proper is 450 wide; the rest is the space around it.
    implicitWidth: 450 + 8
    implicitHeight: 600

    function alterarStatus(status) {
        const pedidoAtual = root.pedido
        if (!pedidoAtual || pedidoAtual.alterandoStatus)
            return
        root.statusChangeRequested(pedidoAtual, status)
    }

    // The attention pulse: 1.0 → 1.1 → 1.0, asked through the order's animation flag.
    function _pulsarSePedido() {
        if (root.pedido && root.pedido.fazerAnimacao)
            atrasoPulso.restart()
    }

    onPedidoChanged: _pulsarSePedido()
    Component.onCompleted: _pulsarSePedido()

    Connections {
        target: root.pedido
        function onFazerAnimacaoChanged() { root._pulsarSePedido() }
    }

    Timer {
        id: atrasoPulso
        interval: 150
        onTriggered: {
            const pedidoAtual = root.pedido
            if (!pedidoAtual || !pedidoAtual.fazerAnimacao)
                return
            if (!pedidoAtual.finalizado)
                pulso.restart()
            pedidoAtual.toggleAnimacao()
        }
    }

    SequentialAnimation {
        id: pulso
        NumberAnimation {
            target: cartao
            property: "scale"
            to: 1.1
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
        NumberAnimation {
            target: cartao
            property: "scale"
            to: 1.0
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    // Keyed by the order batch: another batch gets a fresh list, scrolled to the top.
    property string _chaveItens: pedido ? pedido.codigoPedidoItem : ""
    on_ChaveItensChanged: {
        itens.active = false
        itens.active = true
    }

    Item {
        id: cartao
        objectName: "cartao"
        anchors.fill: parent
        anchors.margins: 4
        z: pulso.running ? 1 : 0

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: AppTheme.cardBackground
            layer.enabled: true
            layer.effect: ElevationEffect {
                elevation: 1
            }
        }

        // Square on its right, where the header and the items begin.
        Item {
            objectName: "faixaTipo"
            visible: root.larguraFaixaTipo > 0
            width: root.larguraFaixaTipo
            height: parent.height
            clip: true

            Rectangle {
                width: parent.width + 2 * radius
                height: parent.height
                radius: 12
                color: root.corTipo
            }
        }

        // Under the header's rounded corner, which meets the edge: squares it.
        Rectangle {
            visible: root.larguraFaixaTipo > 0
            x: root.larguraFaixaTipo
            width: 8
            height: 8
            color: root.pedido ? root.pedido.status.cor : "transparent"
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: root.larguraFaixaTipo
            spacing: 0

            InformacoesPedidoWidget {
                objectName: "informacoes"
                Layout.fillWidth: true
                pedido: root.pedido
                cor: AppTheme.statusForeground
            }

            ObservacaoWidget {
                objectName: "observacaoPedido"
                Layout.fillWidth: true
                visible: root.pedido !== null && root.pedido.observacao !== undefined && !vazia
                observacao: root.pedido ? root.pedido.observacao : undefined
                destacar: true
                deletado: false
            }

            Item {
                Layout.preferredHeight: 4
            }

            Loader {
                id: itens
                objectName: "itens"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The loader builds the list in this card's context.
                sourceComponent: ItensWidget {
                    pedido: root.pedido // qmllint disable unqualified
                    onItemDetailsOpened: (dialogo) => root.itemDetailsOpened(dialogo) // qmllint disable unqualified
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                BotaoEtapaWidget {
                    objectName: "botaoVoltar"
                    visible: root.mostrarVoltar
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    text: "Voltar etapa"
                    cor: root.pedido ? root.pedido.statusAnterior.cor : "transparent"
                    iconName: "keyboard_double_arrow_left"
                    carregando: root.pedido !== null && root.pedido.voltandoEtapa
                    bloqueado: root.pedido === null || root.pedido.alterandoStatus
                    onAcionado: root.alterarStatus(root.pedido.statusAnterior)
                }

                Item {
                    Layout.fillWidth: true
                }

                BotaoEtapaWidget {
                    objectName: "botaoAvancar"
                    visible: root.mostrarAvancar
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    text: root.textoAvancar
                    cor: root.corAvancar
                    preenchido: true
                    iconName: "keyboard_double_arrow_right"
                    carregando: root.pedido !== null && root.pedido.avancandoEtapa
                    bloqueado: root.pedido === null || root.pedido.alterandoStatus
                    onAcionado: root.alterarStatus(root.pedido.proximoStatus)
                }
            }
        }

        // Thick and round-cornered, plain from across the kitchen. It scales with the card's
        // pulse.
        Rectangle {
            objectName: "contornoSelecao"
            anchors.fill: parent
            anchors.margins: -4
            visible: root.selecionado
            z: 2
            radius: 16
            color: "transparent"
            border.width: 8
            border.color: AppTheme.selectionOutline
        }
    }
}
