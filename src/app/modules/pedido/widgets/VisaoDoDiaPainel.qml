pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrik

// "Visão do dia": a sheet over the right side of the board with what the station still has to
// make, summed by product over every open order. Closed by its button, Escape or a tap outside.
// The sums are kept only while it is open.
Popup {
    id: painel

    property VisaoDoDiaModel modelo
    readonly property alias lista: lista
    // 0 while hidden, 1 when fully in; the enter and exit transitions run it.
    property real mostrado: 0

    parent: Overlay.overlay
    x: parent ? parent.width - width : 0
    y: 0
    width: parent ? Math.min(640, parent.width) : 640
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: AppTheme.fontFamily

    onAboutToShow: {
        if (painel.modelo)
            painel.modelo.ativo = true
    }
    onClosed: {
        if (painel.modelo)
            painel.modelo.ativo = false
    }
    Component.onDestruction: {
        if (painel.modelo)
            painel.modelo.ativo = false
    }

    Overlay.modal: Rectangle {
        color: AppTheme.barrier
        opacity: painel.mostrado
    }

    enter: Transition {
        NumberAnimation { property: "mostrado"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "mostrado"; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: AppTheme.dialogBackground
        transform: Translate { x: (1 - painel.mostrado) * painel.width }
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 0
        transform: Translate { x: (1 - painel.mostrado) * painel.width }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 8
            Layout.topMargin: 8
            spacing: 12

            Icon {
                name: "summarize"
                size: 32
                color: AppTheme.surfaceForeground
            }
            Text {
                objectName: "tituloVisaoDoDia"
                Layout.fillWidth: true
                text: "Visão do dia"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: AppTheme.fontFamily
                font.pixelSize: 28
                font.weight: Font.DemiBold
                color: AppTheme.surfaceForeground
            }
            ToolButton {
                objectName: "fecharVisaoDoDia"
                implicitWidth: 64
                implicitHeight: 64
                Accessible.name: "Fechar"
                contentItem: Icon {
                    name: "close"
                    size: 32
                }
                onClicked: painel.close()
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 12
            text: "Itens em aberto de todos os pedidos"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            color: AppTheme.surfaceVariantForeground
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "visaoDoDiaVazia"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: lista.count === 0
                text: "Nenhum item em aberto"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: AppTheme.fontFamily
                font.pixelSize: 22
                color: AppTheme.surfaceVariantForeground
            }

            ListView {
                id: lista
                objectName: "listaVisaoDoDia"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: painel.modelo

                ScrollBar.vertical: ScrollBar {
                    policy: lista.contentHeight > lista.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Item {
                    id: linha

                    required property string texto
                    required property string quantidadeTexto
                    required property string descricao
                    required property string aguardandoTexto
                    required property string emPreparoTexto

                    width: lista.width
                    implicitHeight: conteudoLinha.implicitHeight + 24
                    height: implicitHeight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: texto

                    RowLayout {
                        id: conteudoLinha
                        x: 24
                        y: 12
                        width: parent.width - 48
                        spacing: 16

                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 96
                            text: linha.quantidadeTexto
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignRight
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 18
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 32
                            font.weight: Font.Bold
                            color: AppTheme.surfaceForeground
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            Text {
                                Layout.fillWidth: true
                                text: linha.descricao
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 24
                                font.weight: Font.Medium
                                color: AppTheme.surfaceForeground
                            }

                            Flow {
                                Layout.fillWidth: true
                                spacing: 20

                                Repeater {
                                    model: [
                                        { texto: linha.aguardandoTexto, cor: StatusPedidoEnum.aguardando.cor },
                                        { texto: linha.emPreparoTexto, cor: StatusPedidoEnum.emAndamento.cor }
                                    ]

                                    Row {
                                        id: parte

                                        required property var modelData

                                        visible: parte.modelData.texto !== ""
                                        spacing: 8

                                        Rectangle {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 14
                                            height: 14
                                            radius: 7
                                            color: parte.modelData.cor
                                        }
                                        Text {
                                            text: parte.modelData.texto
                                            textFormat: Text.PlainText
                                            font.family: AppTheme.fontFamily
                                            font.pixelSize: 20
                                            color: AppTheme.surfaceVariantForeground
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 24
                        width: parent.width - 48
                        height: 1
                        color: AppTheme.outlineVariant
                    }
                }
            }
        }
    }
}
