import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrik

// The pairing, the local server's address and port, the connection test, and unpairing.
Rectangle {
    id: page
    objectName: "configuracaoPage"

    property RouteContext route
    readonly property string routerBack: route ? route.argument("routerBack", "") : ""
    required property ConfiguracaoController controller
    // Absent outside the home frame's module (never in practice: both mounts are below it).
    required property HomeController homeController
    readonly property VinculacaoStore vinculacao: controller ? controller.vinculacao : null
    property bool validar: false

    color: AppTheme.pageBackground

    Timer {
        id: firstFrame
        interval: 0
        onTriggered: {
            if (!page.controller)
                return
            page.controller.abrirFromQml().then(function () {
                servidor.text = page.vinculacao.host || ""
                porta.text = page.vinculacao.porta || ""
            })
        }
    }
    Component.onCompleted: firstFrame.start()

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
                objectName: "voltar"
                visible: page.routerBack !== ""
                contentItem: Icon { name: "arrow_back" }
                onClicked: page.controller.voltarFromQml(page.routerBack)
            }
            ToolButton {
                objectName: "abrirMenu"
                visible: page.routerBack === "" && !AppController.drawerOpened
                contentItem: Icon { name: "menu" }
                onClicked: AppController.setDrawerOpened(true)
            }
            Text {
                Layout.fillWidth: true
                text: "Configurações"
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.titleLargeSize
                color: AppTheme.surfaceForeground
            }
        }
    }

    CircularProgressIndicatorWidget {
        anchors.centerIn: parent
        visible: page.controller !== null && page.controller.loading
    }

    Flickable {
        id: body
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: page.controller !== null && !page.controller.loading && page.vinculacao !== null
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: body.width - 32
            spacing: 16

            // Banner: which point of sale this device is paired with.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 8
                color: AppTheme.bannerBackground

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 4
                    spacing: 12
                    Icon { name: "cloud_done"; color: AppTheme.bannerForeground }
                    Text {
                        objectName: "banner"
                        Layout.fillWidth: true
                        text: "Conectado ao " + (page.vinculacao ? page.vinculacao.nomeAplicativo : "")
                        color: AppTheme.bannerForeground
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.bodyLargeSize
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "desvincular"
                        ToolTip.visible: hovered
                        ToolTip.text: "Desvincular"
                        contentItem: Icon { name: "link_off"; color: AppTheme.bannerForeground }
                        onClicked: page.controller.desvincularFromQml()
                    }
                }
            }

            ColumnLayout {
                objectName: "formulario"
                Layout.fillWidth: true
                visible: page.vinculacao !== null && page.vinculacao.servidorLocal
                spacing: 8

                Text {
                    text: "* Servidor"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.titleMediumSize
                    font.weight: AppTheme.titleMediumWeight
                    color: AppTheme.surfaceForeground
                }
                TextField {
                    id: servidor
                    objectName: "servidor"
                    Layout.fillWidth: true
                    Layout.preferredHeight: AppTheme.textInputHeight
                    leftPadding: AppTheme.textInputHorizontalPadding
                    rightPadding: AppTheme.textInputHorizontalPadding
                    topPadding: AppTheme.textInputVerticalPadding
                    bottomPadding: AppTheme.textInputVerticalPadding
                    verticalAlignment: TextInput.AlignVCenter
                    font.family: AppTheme.fontFamily
                    background: Rectangle { color: AppTheme.textInputFill; radius: AppTheme.textInputRadius }
                    onTextEdited: {
                        if (page.homeController)
                            page.homeController.setFormChanged(true)
                        page.controller.setHost(text)
                    }
                }
                Text {
                    objectName: "servidorErro"
                    readonly property string mensagem: page.validar ? page.controller.validarCampo(servidor.text) : ""
                    visible: mensagem !== ""
                    text: mensagem
                    color: AppTheme.error
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.bodySmallSize
                }
                Text {
                    text: "* Porta"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.titleMediumSize
                    font.weight: AppTheme.titleMediumWeight
                    color: AppTheme.surfaceForeground
                }
                TextField {
                    id: porta
                    objectName: "porta"
                    Layout.fillWidth: true
                    Layout.preferredHeight: AppTheme.textInputHeight
                    leftPadding: AppTheme.textInputHorizontalPadding
                    rightPadding: AppTheme.textInputHorizontalPadding
                    topPadding: AppTheme.textInputVerticalPadding
                    bottomPadding: AppTheme.textInputVerticalPadding
                    verticalAlignment: TextInput.AlignVCenter
                    font.family: AppTheme.fontFamily
                    background: Rectangle { color: AppTheme.textInputFill; radius: AppTheme.textInputRadius }
                    onTextEdited: {
                        if (page.homeController)
                            page.homeController.setFormChanged(true)
                        page.controller.setPorta(text)
                    }
                }
                Text {
                    objectName: "portaErro"
                    readonly property string mensagem: page.validar ? page.controller.validarCampo(porta.text) : ""
                    visible: mensagem !== ""
                    text: mensagem
                    color: AppTheme.error
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.bodySmallSize
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    spacing: 16

                    Button {
                        objectName: "testarConexao"
                        enabled: !page.controller.testandoConexao
                        Material.background: AppTheme.primary
                        Material.foreground: AppTheme.primaryForeground
                        contentItem: RowLayout {
                            spacing: 8
                            Item {
                                implicitWidth: 20
                                implicitHeight: 20
                                Icon {
                                    anchors.centerIn: parent
                                    visible: !page.controller.testandoConexao
                                    name: "cloud_sync"
                                    size: 20
                                    color: AppTheme.primaryForeground
                                }
                                CircularProgressIndicatorWidget {
                                    anchors.fill: parent
                                    visible: page.controller.testandoConexao
                                    color: AppTheme.primaryForeground
                                }
                            }
                            Text {
                                text: "Testar conexão"
                                color: AppTheme.primaryForeground
                                font.family: AppTheme.fontFamily
                                font.pixelSize: AppTheme.labelLargeSize
                                font.weight: Font.Medium
                            }
                        }
                        onClicked: page.controller.testarConexaoFromQml()
                    }
                    Button {
                        objectName: "salvar"
                        enabled: !page.controller.testandoConexao
                        Material.background: AppTheme.primary
                        Material.foreground: AppTheme.primaryForeground
                        contentItem: RowLayout {
                            spacing: 8
                            Icon { name: "save"; size: 20; color: AppTheme.primaryForeground }
                            Text {
                                text: "Salvar"
                                color: AppTheme.primaryForeground
                                font.family: AppTheme.fontFamily
                                font.pixelSize: AppTheme.labelLargeSize
                                font.weight: Font.Medium
                            }
                        }
                        onClicked: {
                            page.validar = true
                            if (page.controller.validarCampo(servidor.text) !== ""
                                    || page.controller.validarCampo(porta.text) !== "")
                                return
                            page.controller.salvarFromQml(page.homeController)
                        }
                    }
                }
            }

            TagWidget {
                objectName: "versao"
                Layout.alignment: Qt.AlignHCenter
                visible: page.controller !== null && page.controller.versaoApp !== ""
                text: "Versão: " + (page.controller ? page.controller.versaoApp : "")
                color: AppTheme.grey
            }
        }
    }
}
