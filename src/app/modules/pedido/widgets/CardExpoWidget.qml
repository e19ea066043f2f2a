pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrik

// One order on the expo view: its identification and waiting time, its items under the name of
// the station that makes them (each with its status), and the bump button. Complete (every
// station done): a thick edge and header in the finished colour and "Completo". The card only
// says that the expeditor asked for the bump; the page does it.
Rectangle {
    id: card

    required property PedidoStore pedido
    property bool selecionado: false
    readonly property bool completo: expedicao.completo
    readonly property ExpedicaoPedido expedicao: expedicao

    signal expedirPedido()

    width: AppTheme.expoCardWidth
    radius: 12
    color: AppTheme.cardBackground
    border.width: card.selecionado ? 4 : card.completo ? AppTheme.expoCompleteEdge : 0
    border.color: card.selecionado ? AppTheme.selectionOutline : StatusPedidoEnum.finalizado.cor
    clip: true

    ExpedicaoPedido {
        id: expedicao
        pedido: card.pedido
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: card.border.width
        spacing: 0

        Rectangle {
            objectName: "cabecalho"
            Layout.fillWidth: true
            implicitHeight: cabecalho.implicitHeight + 20
            color: card.completo ? StatusPedidoEnum.finalizado.cor : card.pedido.status.cor
            radius: 10

            RowLayout {
                id: cabecalho
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8

                Text {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: FormatacaoPedido.useCorrectEllipsis(card.pedido.titulo)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.expoTitleSize
                    font.weight: Font.Bold
                    color: AppTheme.statusForeground
                }
                Text {
                    objectName: "tempo"
                    text: card.pedido.formattedTime
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.expoTitleSize
                    color: AppTheme.statusForeground
                }
            }
        }

        Text {
            objectName: "completo"
            visible: card.completo
            Layout.fillWidth: true
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: "Completo"
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.expoItemSize
            font.weight: Font.Bold
            color: StatusPedidoEnum.finalizado.cor
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: estacoes.height + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // Positioners rather than layouts: rows of wrapped text change height as they settle.
            Column {
                id: estacoes
                x: 16
                y: 8
                width: parent.width - 32
                spacing: 12

                Repeater {
                    model: expedicao.estacoes

                    Column {
                        id: estacao
                        required property var modelData
                        objectName: "estacao_" + estacao.modelData.id
                        width: estacoes.width
                        spacing: 4

                        Item {
                            width: parent.width
                            height: Math.max(nomeEstacao.implicitHeight, estacaoPronta.implicitHeight)
                            Text {
                                id: nomeEstacao
                                objectName: "nomeEstacao"
                                anchors.left: parent.left
                                anchors.right: estacaoPronta.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(estacao.modelData.nome).toUpperCase()
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: AppTheme.fontFamily
                                font.pixelSize: AppTheme.expoStationSize
                                font.weight: Font.Bold
                                font.letterSpacing: 1
                                color: AppTheme.surfaceVariantForeground
                            }
                            TagWidget {
                                id: estacaoPronta
                                objectName: "estacaoPronta"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: estacao.modelData.pronto
                                color: StatusPedidoEnum.finalizado.cor
                                text: "Pronto"
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: AppTheme.outlineVariant
                        }

                        Repeater {
                            model: estacao.modelData.itens

                            Item {
                                id: linha
                                required property ItemPedidoStore modelData
                                width: estacao.width
                                height: Math.max(textoItem.height, statusItem.height)

                                Text {
                                    id: textoItem
                                    objectName: "item"
                                    anchors.left: parent.left
                                    anchors.right: statusItem.visible ? statusItem.left : parent.right
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: expedicao.linhaItem(linha.modelData.quantidade,
                                                              linha.modelData.numeroCasasDecimais,
                                                              linha.modelData.descricao)
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: AppTheme.expoItemSize
                                    font.strikeout: linha.modelData.deletado
                                    color: linha.modelData.deletado || linha.modelData.finalizado
                                           ? AppTheme.finishedItemForeground : AppTheme.surfaceForeground
                                }
                                Rectangle {
                                    id: statusItem
                                    objectName: "statusItem"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !linha.modelData.deletado
                                    width: rotulo.implicitWidth + 16
                                    height: rotulo.implicitHeight + 8
                                    radius: 6
                                    color: linha.modelData.status.cor
                                    Text {
                                        id: rotulo
                                        objectName: "rotuloStatus"
                                        anchors.centerIn: parent
                                        text: linha.modelData.status.descricao
                                        textFormat: Text.PlainText
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: AppTheme.expoStatusSize
                                        font.weight: Font.Bold
                                        color: AppTheme.statusForeground
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Finishes the order at every station, also while some are still making it.
        Button {
            objectName: "botaoExpedir"
            Layout.fillWidth: true
            Layout.margins: 12
            implicitHeight: AppTheme.expoButtonHeight
            enabled: !card.pedido.avancandoEtapa
            highlighted: card.completo
            Material.accent: StatusPedidoEnum.finalizado.cor
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.expoButtonTextSize
            font.weight: Font.Bold
            text: card.pedido.avancandoEtapa ? "Expedindo..." : "Expedir"
            onClicked: card.expedirPedido()
        }
    }
}
