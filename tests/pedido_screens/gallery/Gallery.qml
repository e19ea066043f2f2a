import QtQuick
import QtQuick.Controls
import Tavrik
import PedidoScreensTest

ApplicationWindow {
    id: janela

    // "", "detalhes", "finalizado", "erro", "vazio", "carregando", "gaveta", "snackbar"
    property string show

    width: Screen.width
    height: Screen.height
    visible: true
    title: "Tavrik — pedidos"
    font.family: AppTheme.fontFamily

    readonly property var exemplos: [
        { identificador: "12", tipo: 0, codigoPedido: "A1", externalId: "1", numeroAtendimento: 345,
          atendente: "Ana Paula", observacao: "Cliente pediu para caprichar no molho da casa",
          itens: [
              { descricao: "X-Bacon", quantidade: 1, minutos: 12, observacao: "Sem cebola",
                complementos: ["Ovo", "Cheddar"], imagemPng: true,
                descricaoDetalhada: "Hambúrguer artesanal de 180 g com bacon crocante, queijo prato, alface e tomate no pão brioche.",
                ingredientes: "Pão brioche, hambúrguer bovino, bacon, queijo prato, alface, tomate, maionese da casa.",
                modoPreparo: "   " },
              { descricao: "X-Bacon", quantidade: 1, minutos: 12, observacao: "Sem cebola",
                complementos: ["Cheddar", "Ovo"] },
              { descricao: "Pizza grande", minutos: 12, sabores: ["Calabresa", "Quatro queijos"] },
              { descricao: "Batata frita", quantidade: 1000, minutos: 12 },
              { descricao: "Carne moída", quantidade: 1.5, casas: 3, minutos: 12 }
          ] },
        { identificador: "7", tipo: 1, codigoPedido: "B1", externalId: "2", numeroAtendimento: 1203,
          atendente: null,
          itens: [
              { descricao: "Combo família", status: 1, minutos: 125, combo: true,
                sabores: ["Hambúrguer", "Refrigerante 2 L"] },
              { descricao: "Suco de laranja", status: 2, minutos: 125 },
              { descricao: "Salada Caesar", status: 1, deletado: true, minutos: 125,
                observacao: "Molho à parte" },
              { descricao: "Água com gás", status: 1, minutos: 125 },
              { descricao: "Pudim", status: 1, minutos: 125, observacao: "Servir gelado, com calda extra e sem chantilly" }
          ] },
        { identificador: "15", tipo: 4, codigoPedido: "C1", externalId: "3", numeroAtendimento: null,
          itens: [ { descricao: "Açaí 500 ml", status: 0, minutos: 2, complementos: ["Granola", "Banana", "Leite em pó"] } ] },
        { identificador: "", tipo: 2, codigoPedido: "D1", externalId: "4",
          itens: [ { descricao: "Pastel de queijo", status: 1, minutos: 40 } ] },
        { identificador: "99", tipo: 3, codigoPedido: "E1", externalId: "5",
          itens: [ { descricao: "Marmita", status: 2, minutos: 30 } ] },
        { identificador: "3", tipo: 0, codigoPedido: "F1", externalId: "6",
          itens: [ { descricao: "Café", deletado: true, minutos: 1 } ] }
    ]

    Component.onCompleted: {
        for (let i = 0; i < exemplos.length; ++i)
            Fixtures.fonte.adicionar(exemplos[i])
        // The board's own read, when it opens, fails or waits.
        if (show === "erro") {
            Fixtures.fonte.falhaLeitura = "Tempo de conexão excedido."
        } else if (show === "carregando") {
            Fixtures.fonte.segurarLeituras = true
        } else if (show === "gaveta") {
            AppController.setDrawerOpened(true)
        }
        if (show === "vazio")
            Fixtures.reiniciar()
        if (show === "finalizado" || show === "detalhes" || show === "snackbar")
            Router.navigate("/home/pedido/")
        else
            Router.navigate("/home/pedido/")
    }

    RouterOutlet {
        id: saida
        objectName: "windowOutlet"
        anchors.fill: parent
    }

    // Opens what --show asks for once the board is up.
    Timer {
        interval: 600
        running: true
        onTriggered: {
            const pagina = janela.paginaQuadro()
            if (!pagina)
                return
            const controlador = Fixtures.controlador
            if (janela.show === "snackbar" || janela.show === "finalizado") {
                const pedido = controlador.pedidos.get(4)
                pagina.showSnackBar(pedido)
                if (janela.show === "finalizado")
                    pagina.visualizarPedido(pedido)
            } else if (janela.show === "detalhes") {
                const card = pagina.quadro.itemAtIndex(0)
                const itens = card.itensWidget
                itens.abrirDetalhes(controlador.pedidos.get(0).itensAguardando.get(0))
            } else if (janela.show === "detalhes2") {
                const card = pagina.quadro.itemAtIndex(1)
                const itens = card.itensWidget
                itens.abrirDetalhes(controlador.pedidos.get(1).itensAguardando.get(0))
            }
        }
    }

    function paginaQuadro() {
        const home = saida.currentPage
        if (!home)
            return null
        const interna = home.children[0]
        return interna && interna.currentPage ? interna.currentPage.pagina : null
    }

    DialogHost {
        anchors.fill: parent
    }
}
