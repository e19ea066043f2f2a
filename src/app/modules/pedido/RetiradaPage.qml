pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The customers' pickup screen (mode=retirada): the numbers of counter and pickup orders in two
// large columns, "Preparando" and "Pronto". It only reads the board's orders; there is nothing
// on it that changes one.
Item {
    id: page

    property RouteContext route
    required property PedidoController controller
    // Which numbers go in which column, from the controller's orders.
    required property PainelRetirada painel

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
        page.painel.acompanhar(page.controller)
        if (!page.Window.window)
            Qt.callLater(page._primeiroQuadro) // qmllint disable
    }
    Component.onDestruction: page.controller.dispose()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    // Title bar: the menu (for the configuration screen), the device and its connection.
    Rectangle {
        id: barra
        objectName: "barraTitulo"
        width: parent.width
        height: 60
        color: AppTheme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            visible: !AppController.drawerOpened
            spacing: 0

            CircularProgressIndicatorWidget {
                objectName: "carregandoTitulo"
                visible: page.controller.loading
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
            // Reading again writes nothing.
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
    }

    RowLayout {
        anchors.top: barra.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 16

        Coluna {
            objectName: "colunaPreparando"
            titulo: "Preparando"
            cor: StatusPedidoEnum.emAndamento.cor
            numeros: page.painel.preparando
        }
        Coluna {
            objectName: "colunaPronto"
            titulo: "Pronto"
            cor: StatusPedidoEnum.finalizado.cor
            numeros: page.painel.prontos
        }
    }

    component Coluna: Rectangle {
        id: coluna

        required property string titulo
        required property color cor
        required property var numeros

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        color: AppTheme.cardBackground
        radius: 12
        clip: true

        Rectangle {
            id: cabecalho
            width: parent.width
            height: textoTitulo.implicitHeight + 24
            color: coluna.cor
            radius: 12

            // Square lower corners, the column's rounded ones above.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 12
                color: coluna.cor
            }

            Text {
                id: textoTitulo
                anchors.centerIn: parent
                text: coluna.titulo
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.pickupHeaderSize
                font.weight: AppTheme.pickupNumberWeight
                color: AppTheme.statusForeground
            }
        }

        // The newest "Pronto" number comes first; the rest flow in rows below it.
        Flow {
            anchors.top: cabecalho.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            spacing: 32

            Repeater {
                model: coluna.numeros

                Text {
                    required property string modelData
                    objectName: "numero_" + modelData
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.pickupNumberSize
                    font.weight: AppTheme.pickupNumberWeight
                    color: AppTheme.surfaceForeground
                }
            }
        }
    }
}
