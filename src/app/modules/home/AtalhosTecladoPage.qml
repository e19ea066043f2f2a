pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The board's keys, in type large enough to read from the station. Bump bars send these same
// keys, so this is also what whoever sets one up needs.
Rectangle {
    id: page
    objectName: "atalhosTecladoPage"

    property RouteContext route

    // A key is a text or a Material icon; `entre` joins the keys of one line ("ou", "a").
    readonly property var atalhos: [
        { teclas: [{ icone: "arrow_forward" }, { icone: "arrow_downward" }], entre: "ou",
          acao: "Seleciona o próximo pedido" },
        { teclas: [{ icone: "arrow_back" }, { icone: "arrow_upward" }], entre: "ou",
          acao: "Seleciona o pedido anterior" },
        { teclas: [{ texto: "1" }, { texto: "9" }], entre: "a",
          acao: "Seleciona o 1º ao 9º pedido visível na tela" },
        { teclas: [{ texto: "Home" }], acao: "Seleciona o primeiro pedido" },
        { teclas: [{ texto: "End" }], acao: "Seleciona o último pedido" },
        { teclas: [{ texto: "Enter" }, { texto: "Espaço" }], entre: "ou",
          acao: "Avança o pedido selecionado (Preparar, Finalizar)" },
        { teclas: [{ texto: "Backspace" }], acao: "Volta uma etapa do pedido selecionado" },
        { teclas: [{ texto: "F1" }], acao: "Abre esta tela" },
        { teclas: [{ texto: "Esc" }], acao: "Volta para os pedidos (nesta tela)" },
        { teclas: [{ texto: "F11" }], acao: "Entra e sai da tela cheia" }
    ]

    // The colours of the order kinds, in the order of OpcoesQuadro.coresTipoPedido.
    readonly property var tiposPedido: [
        { nome: "Mesa", detalhe: "" },
        { nome: "Comanda", detalhe: "" },
        { nome: "Balcão", detalhe: "avulso e consumo no local" },
        { nome: "Delivery", detalhe: "entrega" },
        { nome: "Retirada", detalhe: "para levar" }
    ]

    color: AppTheme.pageBackground

    // Title bar
    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 80

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            spacing: 8

            ToolButton {
                objectName: "abrirMenu"
                visible: !AppController.drawerOpened
                contentItem: Icon { name: "menu" }
                onClicked: AppController.setDrawerOpened(true)
            }
            Text {
                Layout.fillWidth: true
                text: "Atalhos do teclado"
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                color: AppTheme.surfaceForeground
            }
        }
    }

    Flickable {
        id: corpo
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: coluna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: 32
            y: 8
            width: corpo.width - 64
            spacing: 12

            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: "Escolha um pedido com as setas ou com os números e avance com Enter. "
                      + "Teclados de bancada (bump bar) usam estas mesmas teclas."
                wrapMode: Text.WordWrap
                font.family: AppTheme.fontFamily
                font.pixelSize: 24
                color: AppTheme.surfaceVariantForeground
            }

            Repeater {
                model: page.atalhos

                RowLayout {
                    id: linha

                    required property var modelData

                    objectName: "atalho"
                    Layout.fillWidth: true
                    spacing: 24

                    // Keys in a column of their own, so the actions line up.
                    Row {
                        Layout.preferredWidth: 420
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 12

                        Repeater {
                            model: linha.modelData.teclas

                            Row {
                                id: tecla

                                required property var modelData
                                required property int index

                                spacing: 12

                                Text {
                                    visible: tecla.index > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: linha.modelData.entre || ""
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 28
                                    color: AppTheme.surfaceVariantForeground
                                }
                                Rectangle {
                                    implicitWidth: Math.max(72, conteudo.implicitWidth + 32)
                                    implicitHeight: 64
                                    radius: 10
                                    color: AppTheme.keyCapBackground
                                    border.width: 3
                                    border.color: AppTheme.surfaceForeground

                                    Item {
                                        id: conteudo
                                        anchors.centerIn: parent
                                        implicitWidth: tecla.modelData.icone ? icone.implicitWidth
                                                                             : texto.implicitWidth
                                        implicitHeight: 40

                                        Icon {
                                            id: icone
                                            anchors.centerIn: parent
                                            visible: !!tecla.modelData.icone
                                            name: tecla.modelData.icone || ""
                                            size: 40
                                        }
                                        Text {
                                            id: texto
                                            objectName: "tecla"
                                            anchors.centerIn: parent
                                            visible: !tecla.modelData.icone
                                            text: tecla.modelData.texto || ""
                                            font.family: AppTheme.fontFamily
                                            font.pixelSize: 30
                                            font.weight: Font.DemiBold
                                            color: AppTheme.surfaceForeground
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "acao"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: linha.modelData.acao
                        wrapMode: Text.WordWrap
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 30
                        color: AppTheme.surfaceForeground
                    }
                }
            }

            // What the colours of a card say ([board] type_colors and attention_words).
            Text {
                visible: OpcoesQuadro.coresTipo || OpcoesQuadro.palavrasAtencao.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 24
                text: "Cores dos pedidos"
                font.family: AppTheme.fontFamily
                font.pixelSize: 30
                font.weight: Font.DemiBold
                color: AppTheme.surfaceForeground
            }

            Flow {
                objectName: "legendaTipos"
                visible: OpcoesQuadro.coresTipo
                Layout.fillWidth: true
                spacing: 32

                Repeater {
                    model: page.tiposPedido

                    Row {
                        id: tipo

                        required property var modelData
                        required property int index

                        objectName: "legendaTipo"
                        spacing: 12

                        Rectangle {
                            objectName: "amostraTipo"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            height: 56
                            radius: 6
                            color: OpcoesQuadro.coresTipoPedido[tipo.index]
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter

                            Text {
                                text: tipo.modelData.nome
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 30
                                color: AppTheme.surfaceForeground
                            }
                            Text {
                                visible: text !== ""
                                text: tipo.modelData.detalhe
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 20
                                color: AppTheme.surfaceVariantForeground
                            }
                        }
                    }
                }
            }

            // Marked as on the cards, since it holds the words it lists.
            TextoAtencaoWidget {
                objectName: "legendaAtencao"
                visible: OpcoesQuadro.palavrasAtencao.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                // A QStringList is a JavaScript array here; Qt 6.4's qmllint does not know it.
                text: "Observações e itens com " + OpcoesQuadro.palavrasAtencao.join(", ") // qmllint disable
                textoVerificado: OpcoesQuadro.palavrasAtencao.join(", ") // qmllint disable
                wrapMode: Text.WordWrap
                font.family: AppTheme.fontFamily
                font.pixelSize: 24
            }
        }
    }
}
