import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrik

ApplicationWindow {
    id: window

    property string show

    width: 1280
    height: 800
    visible: true
    title: "Galeria"
    color: AppTheme.pageBackground
    font.family: AppTheme.fontFamily
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary

    GridLayout {
        anchors.fill: parent
        anchors.margins: 24
        columns: 3
        columnSpacing: 24
        rowSpacing: 24

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 12
            Label { text: "Ícones (contorno / preenchido)"; font.bold: true }
            Row {
                spacing: 8
                Repeater {
                    model: ["menu", "refresh", "close", "settings", "error_outline", "check_circle", "keyboard_double_arrow_right", "image"]
                    Icon { required property string modelData; name: modelData }
                }
            }
            Row {
                spacing: 8
                Repeater {
                    model: ["menu", "refresh", "close", "settings", "error_outline", "check_circle", "keyboard_double_arrow_right", "image"]
                    Icon { required property string modelData; name: modelData; filled: true }
                }
            }
            Label { text: "Tags"; font.bold: true }
            Row {
                spacing: 8
                TagWidget { color: "#4CAF50"; text: "Conectado" }
                TagWidget { color: "#F44336"; text: "Desconectado" }
                TagWidget { color: "#E99A01"; text: "Conectando..." }
            }
            Label { text: "Progresso"; font.bold: true }
            Row {
                spacing: 16
                CircularProgressIndicatorWidget {}
                CircularProgressIndicatorWidget { color: "#F44336" }
                Rectangle {
                    width: 120; height: 40; radius: 20; color: StatusPedidoEnum.finalizado.cor
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        CircularProgressIndicatorWidget { color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: "Finalizar"; color: "white"; font.family: AppTheme.fontFamily; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
            Label { text: "Botões"; font.bold: true }
            Row {
                spacing: 8
                TextButton { text: "Voltar" }
                TextButton { text: "Tentar novamente"; iconName: "refresh" }
                TextButton { text: "Desabilitado"; enabled: false }
            }
            Row {
                spacing: 8
                TextButton { text: "Erro"; onClicked: DialogService.errorDialog("Exception: Aplicativo não está vinculado.", "") }
                TextButton { text: "Sucesso"; onClicked: DialogService.successDialog("Configurações salvas com sucesso!") }
                TextButton { text: "Confirmar"; onClicked: DialogService.confirmBottomSheet("Deseja desvincular o aplicativo?", "Desvincular") }
                TextButton { text: "Toast"; onClicked: DialogService.showToast() }
                TextButton { text: "Padrão"; onClicked: defaultDialog.open() }
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            Layout.preferredHeight: 320
            color: "transparent"
            border.color: "#CCCCCC"
            ErrorMessageWidget {
                anchors.centerIn: parent
                width: 320
                message: "Exception: Falha ao carregar: Exception: Tempo de conexão excedido."
                retry: () => {}
                settings: () => {}
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            Layout.preferredHeight: 320
            color: "transparent"
            border.color: "#CCCCCC"
            ErrorMessageWidget {
                anchors.centerIn: parent
                message: "Exception: Servidor é obrigatório"
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 400
            Layout.preferredHeight: 340
            color: "transparent"
            border.color: "#CCCCCC"
            NoDataWidget {
                anchors.centerIn: parent
                message: "Nenhum pedido encontrado"
            }
        }
    }

    DefaultDialog {
        id: defaultDialog
        width: 600
        title: "Pizza grande 3 sabores"
        titleActions: [
            ToolButton {
                contentItem: Icon { name: "close" }
            }
        ]
        content: Label {
            text: "Conteúdo do diálogo: sabores, complementos e observações do item."
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.titleMediumSize
        }
        actions: [
            DialogAction { TextButton { text: "Voltar etapa"; iconName: "keyboard_double_arrow_left"; color: "#E99A01" } },
            DialogAction { TextButton { text: "Finalizar item"; iconName: "keyboard_double_arrow_right"; color: StatusPedidoEnum.finalizado.cor } }
        ]
    }

    DialogHost {
        anchors.fill: parent
    }

    Timer {
        interval: 300
        running: window.show !== ""
        onTriggered: {
            if (window.show === "error")
                DialogService.errorDialog("Exception: Aplicativo não está vinculado.", "")
            else if (window.show === "error-long")
                DialogService.errorDialog("Exception: " + "Não foi possível conectar ao servidor do ponto de venda. ".repeat(40), "")
            else if (window.show === "success")
                DialogService.successDialog("Configurações salvas com sucesso!")
            else if (window.show === "confirm")
                DialogService.confirmBottomSheet("Deseja sair sem salvar as alterações?", "Sair")
            else if (window.show === "toast")
                DialogService.showToast()
            else if (window.show === "confirm-toast") {
                DialogService.confirmBottomSheet("Deseja desvincular o aplicativo?", "Desvincular")
                DialogService.showToast()
            }
            else if (window.show === "default")
                defaultDialog.open()
        }
    }
}
