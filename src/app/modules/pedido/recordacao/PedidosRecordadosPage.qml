pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrik

// The orders this device finished lately, newest first; one opens on the finished-order screen,
// where it can be moved back into preparation. Opened from the drawer over the board.
Rectangle {
    id: page
    objectName: "pedidosRecordadosPage"

    required property PedidosRecordadosController controller
    readonly property alias lista: lista

    color: AppTheme.pageBackground

    function abrir(item) {
        page.controller.abrir(item)
    }

    Component.onCompleted: {
        if (page.controller)
            page.controller.loadFromQml()
    }

    Rectangle {
        id: barra
        objectName: "barraTitulo"
        width: parent.width
        height: 60
        color: AppTheme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            spacing: 0

            ToolButton {
                objectName: "botaoVoltarTela"
                implicitWidth: 48
                implicitHeight: 48
                contentItem: Icon { name: "arrow_back" }
                onClicked: Router.pop()
            }
            Text {
                Layout.leftMargin: 12
                Layout.fillWidth: true
                text: "Pedidos finalizados"
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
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
            anchors.centerIn: parent
            visible: page.controller !== null && page.controller.loading
            running: visible
        }

        ErrorMessageWidget {
            objectName: "erro"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            visible: page.controller !== null && !page.controller.loading
                     && page.controller.error !== ""
            message: page.controller ? page.controller.error : ""
        }

        NoDataWidget {
            objectName: "semPedidos"
            anchors.centerIn: parent
            visible: page.controller !== null && !page.controller.loading
                     && page.controller.error === "" && lista.count === 0
            message: "Nenhum pedido finalizado recentemente"
        }

        ListView {
            id: lista
            objectName: "listaPedidosRecordados"
            visible: count > 0
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.topMargin: 8
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 960)
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller ? page.controller.pedidos : null
            ScrollBar.vertical: ScrollBar {
                policy: lista.contentHeight > lista.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: ItemDelegate {
                id: linha

                required property PedidoRecordadoItem modelData
                required property int index
                // Null while the list tears its rows down before their delegates.
                readonly property PedidoStore pedido: modelData ? modelData.pedido : null

                objectName: "pedidoRecordado_" + index
                width: lista.width
                height: 92
                padding: 0
                onClicked: page.abrir(modelData)

                background: Rectangle {
                    radius: 12
                    color: linha.down ? AppTheme.cardPressedBackground : AppTheme.cardBackground
                }

                contentItem: RowLayout {
                    spacing: 12

                    Rectangle {
                        Layout.leftMargin: 12
                        implicitWidth: 56
                        implicitHeight: 56
                        radius: 28
                        color: StatusPedidoEnum.finalizado.cor

                        Icon {
                            anchors.centerIn: parent
                            visible: !(linha.pedido && linha.pedido.iconIsImage)
                            name: linha.pedido && !linha.pedido.iconIsImage ? linha.pedido.icon : ""
                            color: AppTheme.statusForeground
                        }
                        Image {
                            anchors.centerIn: parent
                            visible: linha.pedido !== null && linha.pedido.iconIsImage
                            source: linha.pedido && linha.pedido.iconIsImage ? linha.pedido.icon : ""
                            sourceSize.width: 24
                            sourceSize.height: 24
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            objectName: "titulo"
                            Layout.fillWidth: true
                            text: linha.pedido ? FormatacaoPedido.useCorrectEllipsis(linha.pedido.titulo) : ""
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.titleLargeSize
                            font.weight: Font.Medium
                            color: AppTheme.surfaceForeground
                        }
                        Text {
                            objectName: "numeroAtendimento"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: linha.pedido ? FormatacaoPedido.numeroAtendimento(linha.pedido.numeroAtendimento) : ""
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyLargeSize
                            color: AppTheme.surfaceVariantForeground
                        }
                    }

                    Text {
                        objectName: "finalizadoEm"
                        text: linha.modelData ? linha.modelData.finalizadoEm : ""
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 18
                        font.weight: Font.Medium
                        color: StatusPedidoEnum.finalizado.cor
                    }

                    Icon {
                        Layout.rightMargin: 12
                        name: "chevron_right"
                        color: AppTheme.surfaceVariantForeground
                    }
                }
            }
        }
    }
}
