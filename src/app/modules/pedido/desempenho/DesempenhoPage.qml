pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtCharts
import Tavrik

// Speed of service: today's finished orders per hour with their median and 90th-percentile
// waiting time, and the day's totals. Opened from the drawer over the board; Esc or the back
// arrow returns to it.
Rectangle {
    id: page
    objectName: "desempenhoPage"

    required property DesempenhoController controller

    color: AppTheme.pageBackground

    Component.onCompleted: {
        if (page.controller)
            page.controller.loadFromQml()
    }

    Shortcut {
        sequence: "Esc"
        onActivated: Router.pop()
    }

    // The lines take only the hours that had orders.
    function _preencherLinhas() {
        linhaMediana.clear()
        linhaP90.clear()
        if (!page.controller)
            return
        const medianas = page.controller.medianaPorHora
        const p90s = page.controller.p90PorHora
        for (let i = 0; i < medianas.length; ++i) {
            if (medianas[i] !== null)
                linhaMediana.append(i, medianas[i])
            if (p90s[i] !== null)
                linhaP90.append(i, p90s[i])
        }
    }
    Connections {
        target: page.controller
        function onDadosChanged() { page._preencherLinhas() }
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
                text: "Desempenho — hoje"
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                color: AppTheme.surfaceForeground
            }
        }
    }

    ColumnLayout {
        anchors.top: barra.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 16

        Row {
            id: totais
            objectName: "totais"
            Layout.fillWidth: true
            Layout.preferredHeight: 104
            spacing: 16

            Repeater {
                model: [
                    { nome: "pedidos", rotulo: "Pedidos finalizados",
                      valor: page.controller ? String(page.controller.pedidosHoje) : "" },
                    { nome: "mediana", rotulo: "Mediana de espera",
                      valor: page.controller ? page.controller.medianaHoje : "" },
                    { nome: "p90", rotulo: "90% esperaram até",
                      valor: page.controller ? page.controller.p90Hoje : "" }
                ]

                Rectangle {
                    id: total

                    required property var modelData

                    objectName: "total_" + modelData.nome
                    width: (totais.width - 2 * totais.spacing) / 3
                    height: totais.height
                    radius: 12
                    color: AppTheme.cardBackground

                    Column {
                        anchors.centerIn: parent
                        spacing: 4

                        Text {
                            objectName: "valor"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: total.modelData.valor
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.headlineSmallSize + 12
                            font.weight: Font.DemiBold
                            color: AppTheme.surfaceForeground
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: total.modelData.rotulo
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyLargeSize
                            color: AppTheme.surfaceVariantForeground
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: AppTheme.cardBackground
            }

            ChartView {
                id: grafico
                objectName: "grafico"
                anchors.fill: parent
                anchors.margins: 8
                visible: page.controller !== null && page.controller.pedidosHoje > 0
                antialiasing: true
                backgroundColor: AppTheme.cardBackground
                legend.alignment: Qt.AlignBottom
                legend.font.family: AppTheme.fontFamily
                legend.font.pixelSize: AppTheme.bodyLargeSize
                legend.labelColor: AppTheme.surfaceForeground

                BarCategoryAxis {
                    id: eixoHoras
                    categories: page.controller ? page.controller.horas : []
                    labelsFont.family: AppTheme.fontFamily
                    labelsFont.pixelSize: AppTheme.bodyMediumSize
                    labelsColor: AppTheme.surfaceVariantForeground
                    gridLineColor: AppTheme.chartGrid
                }
                ValueAxis {
                    id: eixoPedidos
                    min: 0
                    max: page.controller ? page.controller.escalaPedidos : 5
                    tickCount: page.controller ? page.controller.marcasPedidos : 6
                    labelFormat: "%d"
                    titleText: "Pedidos"
                    titleFont.family: AppTheme.fontFamily
                    titleFont.pixelSize: AppTheme.bodyMediumSize
                    labelsFont.family: AppTheme.fontFamily
                    labelsFont.pixelSize: AppTheme.bodyMediumSize
                    labelsColor: AppTheme.surfaceVariantForeground
                    gridLineColor: AppTheme.chartGrid
                }
                ValueAxis {
                    id: eixoMinutos
                    min: 0
                    max: page.controller ? page.controller.escalaMinutos : 10
                    tickCount: page.controller ? page.controller.marcasMinutos : 6
                    labelFormat: "%d"
                    titleText: "Minutos de espera"
                    titleFont.family: AppTheme.fontFamily
                    titleFont.pixelSize: AppTheme.bodyMediumSize
                    labelsFont.family: AppTheme.fontFamily
                    labelsFont.pixelSize: AppTheme.bodyMediumSize
                    labelsColor: AppTheme.surfaceVariantForeground
                    gridVisible: false
                }

                BarSeries {
                    objectName: "barrasPedidos"
                    axisX: eixoHoras
                    axisY: eixoPedidos
                    barWidth: 0.6

                    BarSet {
                        label: "Pedidos finalizados na hora"
                        color: AppTheme.chartPedidos
                        borderColor: AppTheme.chartPedidos
                        values: page.controller ? page.controller.pedidosPorHora : []
                    }
                }
                LineSeries {
                    id: linhaMediana
                    objectName: "linhaMediana"
                    name: "Mediana de espera (min)"
                    axisX: eixoHoras
                    axisYRight: eixoMinutos
                    color: AppTheme.chartMediana
                    width: AppTheme.chartLineWidth
                    pointsVisible: true
                }
                LineSeries {
                    id: linhaP90
                    objectName: "linhaP90"
                    name: "90% esperaram até (min)"
                    axisX: eixoHoras
                    axisYRight: eixoMinutos
                    color: AppTheme.chartP90
                    width: AppTheme.chartLineWidth
                    style: Qt.DashLine
                    pointsVisible: true
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: page.controller !== null && page.controller.loading
                         && page.controller.pedidosHoje === 0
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
                         && page.controller.error === "" && page.controller.pedidosHoje === 0
                message: "Nenhum pedido finalizado hoje"
            }
        }
    }
}
