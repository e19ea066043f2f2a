pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// Everything about one item: picture, description, flavours, add-ons, ingredients and method,
// and the buttons that finish the item or move it back a step. It works on a copy of the item:
// its buttons ask for a write on the copy, which takes the status once it is written; after it
// closes, the row's item gets the status the copy ended with.
DefaultDialog {
    id: dialog

    // The copy shown and changed.
    property ItemPedidoStore item
    // The row's item the copy was made from.
    property ItemPedidoStore origem: null

    // A button asks to write the copy's status.
    signal itemStatusChangeRequested(ItemPedidoStore item, statusPedidoEnum status)
    // 200 ms after the dialog closed (and after the write it left running ended): the row's item
    // and the status the copy ended with.
    signal itemStatusUpdateRequested(ItemPedidoStore item, statusPedidoEnum status)
    // Nothing more will come from this dialog.
    signal encerrado()

    readonly property alias rolagem: rolagem
    readonly property bool temAcoes: item !== null && item.temAcoes

    width: (parent ? parent.width : 0) / 1.5
    closePolicy: Popup.CloseOnEscape

    function fechar() {
        dialog.close()
    }

    function alterarStatus(status) {
        const copia = dialog.item
        if (!copia || copia.alterandoStatus)
            return
        // The status as it is now: one read from a property would follow later changes.
        dialog.itemStatusChangeRequested(copia, StatusPedidoEnum.getByValue(status.value))
    }

    // A write still running when the dialog closes ends first, on the copy, so its outcome
    // reaches the row too.
    property bool _fechando: false
    onClosed: {
        dialog._fechando = true
        dialog._encerrarSeLivre()
    }
    onOpened: dialog._fechando = false

    function _encerrarSeLivre() {
        if (!dialog._fechando || (dialog.item !== null && dialog.item.alterandoStatus))
            return
        dialog._fechando = false
        atrasoAtualizacao.status = dialog.item ? StatusPedidoEnum.getByValue(dialog.item.status.value) : null
        atrasoAtualizacao.restart()
    }

    Connections {
        target: dialog.item
        function onAlterandoStatusChanged() { dialog._encerrarSeLivre() }
    }

    Timer {
        id: atrasoAtualizacao
        property var status: null
        interval: 200
        onTriggered: {
            // The row's item is gone with its order when the board dropped it meanwhile.
            if (dialog.origem && status)
                dialog.itemStatusUpdateRequested(dialog.origem, status)
            dialog.encerrado()
        }
    }

    header: Item {
        implicitHeight: tituloLinha.implicitHeight + 24

        RowLayout {
            id: tituloLinha
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 0

            TextoAtencaoWidget {
                objectName: "tituloItem"
                Layout.fillWidth: true
                textoVerificado: dialog.item ? dialog.item.descricao : undefined
                permitido: dialog.item !== null && !dialog.item.deletado
                text: dialog.item ? FormatacaoPedido.linhaItem(dialog.item.quantidade,
                                                               dialog.item.numeroCasasDecimais,
                                                               dialog.item.descricao) : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                pesoNormal: Font.Medium
                font.strikeout: dialog.item !== null && dialog.item.deletado
                corNormal: dialog.item && dialog.item.deletado ? AppTheme.red : AppTheme.surfaceForeground
            }

            ToolButton {
                objectName: "botaoFechar"
                implicitWidth: 48
                implicitHeight: 48
                contentItem: Icon {
                    name: "close"
                    color: AppTheme.surfaceVariantForeground
                }
                onClicked: dialog.fechar()
            }
        }
    }

    content: Item {
        implicitWidth: 400
        implicitHeight: coluna.implicitHeight

        Flickable {
            id: rolagem
            objectName: "rolagemDetalhes"
            anchors.fill: parent
            contentWidth: width
            contentHeight: coluna.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                policy: rolagem.contentHeight > rolagem.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                id: coluna
                width: rolagem.width
                spacing: 0

                // The dialog shows no notes, except one the cook must not miss: on its band, first.
                ObservacaoWidget {
                    id: observacaoAtencao
                    objectName: "observacaoAtencao"
                    width: coluna.width
                    visible: !vazia && texto.atencao
                    observacao: dialog.item ? dialog.item.observacao : undefined
                    deletado: dialog.item !== null && dialog.item.deletado
                }
                Item {
                    visible: observacaoAtencao.visible
                    width: 1
                    height: 8
                }

                // Picture and description side by side, one part to seven.
                Item {
                    width: coluna.width
                    height: Math.max(quadroImagem.height, descricao.implicitHeight + 24)

                    Item {
                        id: quadroImagem
                        objectName: "quadroImagem"
                        width: rolagem.width / 8
                        height: Math.max(imagem.visible ? imagem.paintedHeight : 0,
                                         semImagem.visible ? 100 : 0,
                                         carregando.visible ? 16 : 0)

                        readonly property ItemPedidoImagemStore fonte: dialog.item ? dialog.item.imagem : null
                        readonly property bool falhou: fonte !== null
                            && (imagem.status === Image.Error || imagem.status === Image.Null)

                        Image {
                            id: imagem
                            objectName: "imagem"
                            width: parent.width
                            visible: quadroImagem.fonte !== null && status === Image.Ready
                            source: FormatacaoPedido.fonteImagem(quadroImagem.fonte)
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            onStatusChanged: {
                                if (status === Image.Error)
                                    console.log("Falha ao carregar a imagem do item:", source,
                                                "\n" + new Error().stack)
                            }
                        }
                        CircularProgressIndicatorWidget {
                            id: carregando
                            objectName: "carregandoImagem"
                            anchors.centerIn: parent
                            visible: quadroImagem.fonte !== null && imagem.status === Image.Loading
                        }
                        Icon {
                            id: semImagem
                            objectName: "semImagem"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: quadroImagem.fonte === null || quadroImagem.falhou
                            name: "image"
                            size: 100
                            color: AppTheme.grey
                        }
                    }

                    Text {
                        id: descricao
                        objectName: "descricaoDetalhada"
                        x: quadroImagem.width + 8
                        y: 12
                        width: rolagem.width * 7 / 8 - 16
                        text: dialog.item ? FormatacaoPedido.descricaoDetalhada(dialog.item.descricaoDetalhada) : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.bodyLargeSize
                        color: AppTheme.surfaceForeground
                    }
                }

                Secao {
                    objectName: "secaoSabores"
                    titulo: "Sabores"
                    visible: dialog.item !== null && dialog.item.sabores.length > 0

                    Repeater {
                        model: dialog.item ? dialog.item.sabores : []

                        TextoAtencaoWidget {
                            required property SaborItemStore modelData

                            width: parent.width
                            textoVerificado: modelData.descricao
                            text: FormatacaoPedido.linhaSaborDetalhe(modelData.descricao)
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.itemDetailTextSize
                            pesoNormal: Font.Light
                            corNormal: AppTheme.surfaceForeground
                        }
                    }
                }

                Secao {
                    objectName: "secaoComplementos"
                    titulo: "Complementos"
                    visible: dialog.item !== null && dialog.item.complementos.length > 0

                    ComplementosWidget {
                        width: parent.width
                        complementos: dialog.item ? dialog.item.complementos : []
                        finalizado: false
                    }
                }

                Secao {
                    objectName: "secaoIngredientes"
                    titulo: "Ingredientes"

                    Text {
                        objectName: "ingredientes"
                        width: parent.width
                        text: dialog.item ? FormatacaoPedido.ingredientes(dialog.item.ingredientes) : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.bodyLargeSize
                        color: AppTheme.surfaceForeground
                    }
                }

                Secao {
                    objectName: "secaoModoPreparo"
                    titulo: "Modo de preparo"
                    bottomPadding: false

                    Text {
                        objectName: "modoPreparo"
                        width: parent.width
                        text: dialog.item ? FormatacaoPedido.modoPreparo(dialog.item.modoPreparo) : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.bodyLargeSize
                        color: AppTheme.surfaceForeground
                    }
                }
            }
        }

        ScrollIndicatorWidget {
            objectName: "scrollIndicatorDetalhes"
            scrollController: rolagem
        }
    }

    property DialogAction acao: DialogAction {
        Row {
            objectName: "acoesDetalhes"
            visible: dialog.item !== null && (dialog.item.podeVoltar || dialog.item.podeFinalizar)
            spacing: 16

            BotaoEtapaWidget {
                objectName: "botaoVoltarItem"
                visible: dialog.item !== null && dialog.item.podeVoltar
                text: "Voltar etapa"
                cor: dialog.item ? dialog.item.statusAnterior.cor : "transparent"
                iconName: "keyboard_double_arrow_left"
                carregando: dialog.item !== null && dialog.item.alterandoStatus
                bloqueado: dialog.item === null || dialog.item.alterandoStatus
                onAcionado: dialog.alterarStatus(dialog.item.statusAnterior)
            }

            BotaoEtapaWidget {
                objectName: "botaoFinalizarItem"
                visible: dialog.item !== null && dialog.item.podeFinalizar
                text: "Finalizar item"
                cor: StatusPedidoEnum.finalizado.cor
                preenchido: true
                iconName: "keyboard_double_arrow_right"
                carregando: dialog.item !== null && dialog.item.alterandoStatus
                bloqueado: dialog.item === null || dialog.item.alterandoStatus
                onAcionado: dialog.alterarStatus(StatusPedidoEnum.finalizado)
            }
        }
    }
    actions: temAcoes ? [acao] : []

    // A titled section: 16 above, the title, 8, the content indented 16, and 16 below unless
    // bottomPadding is off.
    component Secao: Column {
        id: secao

        property string titulo
        property bool bottomPadding: true
        default property alias conteudo: corpo.data

        width: parent ? parent.width : 0
        spacing: 0

        Item {
            width: 1
            height: 16
        }
        Text {
            width: secao.width
            text: secao.titulo
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.bodyLargeSize
            font.weight: Font.Medium
            color: AppTheme.surfaceForeground
        }
        Item {
            width: 1
            height: 8
        }
        Column {
            id: corpo
            x: 16
            width: secao.width - 32
            spacing: 0
        }
        Item {
            width: 1
            height: secao.bottomPadding ? 16 : 0
        }
    }
}
