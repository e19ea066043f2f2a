import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tavrik

// The card's header on the colour of the order's status: kind icon and title, service number,
// attendant and the running clock.
Rectangle {
    id: root

    property PedidoStore pedido
    // Text and icons.
    property color cor: AppTheme.statusForeground

    color: pedido ? pedido.status.cor : "transparent"
    // Top corners rounded, bottom ones square.
    radius: 8
    implicitHeight: conteudo.implicitHeight + 16
    implicitWidth: conteudo.implicitWidth + 32

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.radius
        color: root.color
    }

    ColumnLayout {
        id: conteudo
        x: 16
        y: 8
        width: root.width - 32
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Icon {
                objectName: "iconeTipoPedido"
                Layout.minimumWidth: implicitWidth
                visible: root.pedido && !root.pedido.iconIsImage
                name: root.pedido && !root.pedido.iconIsImage ? root.pedido.icon : ""
                color: root.cor
            }

            Item {
                visible: root.pedido !== null && root.pedido.iconIsImage
                implicitWidth: 24
                implicitHeight: 24

                Image {
                    id: imagemTipo
                    anchors.fill: parent
                    source: root.pedido && root.pedido.iconIsImage ? root.pedido.icon : ""
                    sourceSize.width: 24
                    sourceSize.height: 24
                    visible: false
                }
                // The picture's own colours are replaced by the text colour.
                ColorOverlay {
                    anchors.fill: parent
                    source: imagemTipo
                    color: root.cor
                }
            }

            Text {
                objectName: "titulo"
                Layout.fillWidth: true
                text: root.pedido ? FormatacaoPedido.useCorrectEllipsis(root.pedido.titulo) : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.cardHeaderTextSize
                color: root.cor
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            // Number and attendant on one line each way cut with an ellipsis: the number takes a
            // slot of up to 250 and the attendant what is left.
            Item {
                id: blocoEsquerdo
                Layout.fillWidth: true
                implicitHeight: Math.max(24, numeroAtendimento.implicitHeight, atendente.implicitHeight)

                readonly property bool temNumero: root.pedido !== null && root.pedido.numeroAtendimento !== undefined
                readonly property real fixo: (temNumero ? 24 + 8 : 0) + 8 + 24 + 8
                readonly property real larguraNumero: temNumero
                    ? Math.min(250, numeroAtendimento.implicitWidth, Math.max(0, width - fixo)) : 0

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0

                    Icon {
                        visible: blocoEsquerdo.temNumero
                        anchors.verticalCenter: parent.verticalCenter
                        name: "numbers"
                        color: root.cor
                    }
                    Item {
                        visible: blocoEsquerdo.temNumero
                        width: 8
                        height: 1
                    }
                    Text {
                        id: numeroAtendimento
                        objectName: "numeroAtendimento"
                        visible: blocoEsquerdo.temNumero
                        anchors.verticalCenter: parent.verticalCenter
                        width: blocoEsquerdo.larguraNumero
                        text: blocoEsquerdo.temNumero ? FormatacaoPedido.numeroAtendimento(root.pedido.numeroAtendimento) : ""
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.cardHeaderTextSize
                        color: root.cor
                    }
                    Item {
                        width: 8
                        height: 1
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person"
                        color: root.cor
                    }
                    Item {
                        width: 8
                        height: 1
                    }
                    Text {
                        id: atendente
                        objectName: "atendente"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, blocoEsquerdo.width - blocoEsquerdo.fixo - blocoEsquerdo.larguraNumero)
                        text: root.pedido ? FormatacaoPedido.atendente(root.pedido.atendente) : ""
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.cardHeaderTextSize
                        color: root.cor
                    }
                }
            }

            // The waiting time. Its look follows the order's waiting level, never the header's
            // status colours: warning is a dark badge with bold white text, late the same badge
            // outlined in white with its background slowly breathing towards deep red.
            Rectangle {
                id: selo
                objectName: "relogio"

                readonly property int nivel: root.pedido ? root.pedido.nivelEspera : PedidoStore.Normal
                readonly property bool destacado: nivel !== PedidoStore.Normal
                readonly property bool atrasado: nivel === PedidoStore.Atrasado
                // 0 to 1 and back while late.
                property real pulso

                Layout.alignment: Qt.AlignVCenter
                implicitWidth: relogio.implicitWidth + 16
                implicitHeight: relogio.implicitHeight + 8
                radius: 8
                color: !destacado ? AppTheme.statusOverlay
                     : atrasado ? Qt.tint(AppTheme.waitAlertBackground,
                                          Qt.rgba(AppTheme.waitLateTint.r,
                                                  AppTheme.waitLateTint.g,
                                                  AppTheme.waitLateTint.b,
                                                  AppTheme.waitLateTintOpacity * pulso))
                     : AppTheme.waitAlertBackground
                border.width: atrasado ? 2 : 0
                border.color: AppTheme.waitAlertForeground
                Accessible.role: Accessible.StaticText
                Accessible.name: "Tempo de espera " + tempo.text
                                 + (atrasado ? ", atrasado" : destacado ? ", atenção" : "")

                SequentialAnimation on pulso {
                    running: selo.atrasado
                    loops: Animation.Infinite
                    NumberAnimation { to: 1; duration: 1200; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 0; duration: 1200; easing.type: Easing.InOutSine }
                }

                Row {
                    id: relogio
                    x: 8
                    y: 4
                    spacing: 4

                    Icon {
                        objectName: "iconeTempo"
                        anchors.verticalCenter: parent.verticalCenter
                        name: selo.atrasado ? "alarm" : "schedule"
                        color: selo.destacado ? AppTheme.waitAlertForeground : root.cor
                    }
                    Text {
                        id: tempo
                        objectName: "tempo"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.pedido ? root.pedido.formattedTime : ""
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 20
                        font.weight: selo.destacado ? Font.Bold : Font.Normal
                        color: selo.destacado ? AppTheme.waitAlertForeground : root.cor
                    }
                }
            }
        }
    }
}
