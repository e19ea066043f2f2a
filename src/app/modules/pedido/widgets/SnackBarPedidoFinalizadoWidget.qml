import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tavrik

// "Pedido finalizado!" floating at the bottom of the screen for 5 seconds, with "Visualizar".
// Showing it again replaces what it showed and starts the 5 seconds over.
Item {
    id: root

    // The order it speaks of, held while shown.
    readonly property PedidoStore pedido: exibido.pedido
    property int duracao: 5000
    readonly property bool aberto: _aberto
    property bool _aberto: false
    readonly property color cor: pedido ? pedido.status.cor : StatusPedidoEnum.finalizado.cor

    signal visualizar(PedidoStore pedido)

    function mostrar(pedidoFinalizado) {
        exibido.pedido = pedidoFinalizado
        root._aberto = true
        tempo.restart()
        entrada.restart()
    }

    function esconder() {
        tempo.stop()
        root._aberto = false
        saida.restart()
    }

    PedidoEmTela {
        id: exibido
    }

    width: 360
    height: conteudo.implicitHeight
    visible: opacity > 0
    opacity: 0

    Timer {
        id: tempo
        interval: root.duracao
        onTriggered: root.esconder()
    }

    NumberAnimation {
        id: entrada
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: saida
        target: root
        property: "opacity"
        to: 0
        duration: 250
        easing.type: Easing.InCubic
        // Gone from the screen: the order is no longer held.
        onFinished: {
            if (!root._aberto)
                exibido.pedido = null
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: AppTheme.snackBarBackground
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 6
        }
    }

    RowLayout {
        id: conteudo
        width: parent.width
        spacing: 0

        Icon {
            Layout.leftMargin: 16
            name: "task_alt"
            color: root.cor
        }
        Text {
            objectName: "textoSnackBar"
            Layout.leftMargin: 8
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            text: "Pedido finalizado!"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.bodyMediumSize
            color: root.cor
        }
        BotaoEtapaWidget {
            objectName: "botaoVisualizar"
            Layout.rightMargin: 8
            text: "Visualizar"
            cor: root.cor
            corDestaque: Qt.rgba(root.cor.r, root.cor.g, root.cor.b, AppTheme.tintOpacity)
            iconName: "keyboard_double_arrow_right"
            iconeDepois: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 0
            bottomPadding: 0
            enabled: root._aberto
            onAcionado: {
                root.visualizar(root.pedido)
                root.esconder()
            }
        }
    }
}
