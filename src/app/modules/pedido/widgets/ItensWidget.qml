pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The order's items as the card lists them (equal items merged), with flavours, notes and
// add-ons, and a button per row that opens the item's details.
Item {
    id: root

    property PedidoStore pedido

    // A row's details dialog opened; its requests go to the screen, which outlives this list.
    signal itemDetailsOpened(DetalhesItemPedidoDialog dialogo)

    readonly property alias lista: lista
    readonly property alias indicador: indicador
    // The details dialog on screen, if any.
    property DetalhesItemPedidoDialog dialogoAberto: null

    // Opens the details of a row on a copy of its item.
    function abrirDetalhes(item) {
        // Owned by the window, so the dialog stays open if the card goes while it is shown.
        const janela = root.Window.window
        const dialogo = DialogosPedido.criarDetalhesItem(janela ? janela.contentItem : root, item)
        if (!dialogo)
            return
        root.dialogoAberto = dialogo
        dialogo.closed.connect(function () {
            if (root && root.dialogoAberto === dialogo)
                root.dialogoAberto = null
        })
        root.itemDetailsOpened(dialogo)
        dialogo.open()
    }

    // A new store for the same batch (the source sent the order again) keeps the list where the
    // cook left it; the card makes a new list for another batch.
    function _mostrarItens() {
        const posicao = lista.contentY - lista.originY
        lista.model = root.pedido ? root.pedido.itensAguardando : null
        if (posicao <= 0)
            return
        Qt.callLater(function () {
            const maximo = Math.max(0, lista.contentHeight - lista.height)
            lista.contentY = lista.originY + Math.min(posicao, maximo)
        })
    }

    onPedidoChanged: _mostrarItens()
    Component.onCompleted: _mostrarItens()

    ListView {
        id: lista
        objectName: "listaItens"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            policy: lista.contentHeight > lista.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: LinhaItem {
            width: lista.width
        }
    }

    // Laid over the list's bottom-right corner.
    ScrollIndicatorWidget {
        id: indicador
        objectName: "scrollIndicator"
        scrollController: lista
        insetRight: 6
    }

    component LinhaItem: Column {
        id: linha

        required property int index
        required property ItemPedidoStore modelData
        readonly property ItemPedidoStore item: modelData
        readonly property color corTexto: item.deletado ? AppTheme.red
            : item.finalizado ? AppTheme.finishedItemForeground
            : AppTheme.surfaceForeground
        readonly property bool temSubtitulo: item.observacao !== undefined || item.complementos.length > 0

        // Divider between rows, indented 16 at both ends.
        Item {
            visible: linha.index > 0
            width: linha.width
            height: visible ? 16 : 0

            Rectangle {
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                height: 1
                color: AppTheme.outlineVariant
            }
        }

        RowLayout {
            width: linha.width
            spacing: 2

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 0

                TextoAtencaoWidget {
                    objectName: "linhaItem"
                    Layout.fillWidth: true
                    textoVerificado: linha.item.descricao
                    permitido: !linha.item.deletado
                    Layout.leftMargin: 8 + (anterior.visible ? anterior.width + 6 : 0)
                    Layout.rightMargin: 8
                    text: FormatacaoPedido.linhaItem(linha.item.quantidade, linha.item.numeroCasasDecimais,
                                                     linha.item.descricao)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.itemTextSize
                    pesoNormal: AppTheme.titleLargeWeight
                    font.strikeout: linha.item.deletado
                    corNormal: linha.corTexto

                    // The quantity before the point of sale changed it, struck through beside it.
                    Text {
                        id: anterior
                        objectName: "quantidadeAnterior"
                        visible: linha.item.quantidadeAnterior !== undefined
                        anchors.right: parent.left
                        anchors.rightMargin: 6
                        anchors.top: parent.top
                        text: visible ? FormatacaoPedido.quantidadeItem(linha.item.quantidadeAnterior,
                                                                        linha.item.numeroCasasDecimais)
                                      : ""
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.itemTextSize
                        font.weight: AppTheme.titleLargeWeight
                        font.strikeout: true
                        color: AppTheme.itemOldQuantityForeground
                    }
                }

                // A discarded order's stores die before these delegates do: the bindings below
                // see null for a moment.
                Repeater {
                    model: linha.item.sabores

                    ColumnLayout {
                        id: sabor

                        required property SaborItemStore modelData

                        Layout.fillWidth: true
                        Layout.leftMargin: 8 + 16
                        Layout.rightMargin: 8
                        spacing: 0

                        TextoAtencaoWidget {
                            objectName: "linhaSabor"
                            Layout.fillWidth: true
                            textoVerificado: sabor.modelData?.descricao
                            permitido: !(linha.item?.deletado ?? false)
                            text: sabor.modelData && linha.item
                                  ? FormatacaoPedido.linhaSabor(sabor.modelData, linha.item.sabores.length)
                                  : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.itemDetailTextSize
                            font.strikeout: linha.item?.deletado ?? false
                            corNormal: linha.corTexto
                        }
                        ObservacaoWidget {
                            Layout.fillWidth: true
                            observacao: sabor.modelData?.observacao
                            deletado: linha.item?.deletado ?? false
                        }
                        ComplementosWidget {
                            Layout.fillWidth: true
                            complementos: sabor.modelData?.complementos ?? []
                            finalizado: linha.item?.finalizado ?? false
                        }
                    }
                }

                ColumnLayout {
                    objectName: "subtitulo"
                    visible: linha.temSubtitulo
                    Layout.fillWidth: true
                    spacing: 0

                    ObservacaoWidget {
                        objectName: "observacaoItem"
                        Layout.fillWidth: true
                        visible: linha.item.observacao !== undefined && !vazia
                        observacao: linha.item.observacao
                        cor: linha.item.finalizado ? AppTheme.finishedItemForeground : AppTheme.surfaceForeground
                        deletado: linha.item.deletado
                    }
                    ComplementosWidget {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        complementos: linha.item.complementos
                        finalizado: linha.item.finalizado
                    }
                }
            }

            Row {
                objectName: "acoesItem"
                visible: root.pedido !== null && !root.pedido.finalizado
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                MarcaAlteracaoWidget {
                    objectName: "marcaAlteracao"
                    anchors.verticalCenter: parent.verticalCenter
                    alteracao: linha.item.alteracao
                }
                Item {
                    visible: linha.item.finalizado
                    width: 4
                    height: 1
                }
                Icon {
                    objectName: "itemFinalizado"
                    visible: linha.item.finalizado
                    anchors.verticalCenter: parent.verticalCenter
                    name: "task_alt"
                    size: 22
                    color: linha.item.status.cor
                }
                ToolButton {
                    objectName: "botaoDetalhes"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 48
                    implicitHeight: 48
                    contentItem: Icon {
                        name: "receipt_long"
                        color: AppTheme.surfaceVariantForeground
                    }
                    onClicked: root.abrirDetalhes(linha.item)
                }
            }
        }
    }
}
