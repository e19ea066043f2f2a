import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

// The finished order under the real router: the board's snack bar opens it over the board, and
// moving it back (or leaving) returns to the board.
Item {
    id: raiz

    width: 1900
    height: 1000

    property int quantidadeErros: 0

    Connections {
        target: DialogService
        function onRequested(request) {
            raiz.quantidadeErros += 1
            request.finish(false)
        }
    }

    RouterOutlet {
        id: saida
        anchors.fill: parent
    }

    TestCase {
        name: "PedidoFinalizado"
        when: windowShown

        function paginaInterna() {
            const home = saida.currentPage
            const interna = home ? findChild(home, "innerOutlet") : null
            return interna ? interna.currentPage : null
        }

        // Neither outlet is moving a page.
        function parado() {
            const home = saida.currentPage
            const interna = home ? findChild(home, "innerOutlet") : null
            return !saida.busy && interna !== null && !interna.busy
        }

        function quadro() {
            const pagina = paginaInterna()
            return pagina && pagina.objectName === "pedidoTeste" ? pagina.pagina : null
        }

        function abrirQuadro() {
            Router.navigate("/home/pedido/")
            tryVerify(function () { return quadro() !== null && parado() })
            return quadro()
        }

        function init() {
            raiz.quantidadeErros = 0
            Fixtures.reiniciar()
        }

        // Finishes the board's only order and opens it from the snack bar.
        function finalizarEVisualizar() {
            const pedido = Fixtures.fonte.adicionar({ codigoPedido: "A", itens: [{ status: 1 }] })
            const pagina = abrirQuadro()
            tryVerify(function () { return pagina.quadro.itemAtIndex(0) !== null })
            mouseClick(findChild(pagina.quadro.itemAtIndex(0), "botaoAvancar"))
            tryCompare(pagina.snackBar, "aberto", true)
            compare(pagina.quadro.count, 0)
            tryCompare(pagina.snackBar, "opacity", 1)
            mouseClick(findChild(pagina.snackBar, "botaoVisualizar"))
            tryCompare(Router, "path", "/home/pedido_finalizado/")
            tryVerify(function () {
                const p = paginaInterna()
                return p && p.card !== undefined && p.pedido === pedido && parado()
            })
            verify(!pagina.snackBar.aberto)
            return { pedido: pedido, pagina: paginaInterna(), quadro: pagina }
        }

        function test_mostra_o_pedido_com_voltar_etapa() {
            const aberto = finalizarEVisualizar()
            const card = aberto.pagina.card
            compare(card.pedido, aberto.pedido)
            compare(card.width, 458)
            verify(!findChild(card, "botaoAvancar").visible)
            const voltar = findChild(card, "botaoVoltar")
            verify(voltar.visible)
            verify(Qt.colorEqual(voltar.cor, StatusPedidoEnum.emAndamento.cor))
            tryVerify(function () { return card.itensWidget.lista.itemAtIndex(0) !== null })
            verify(!findChild(card.itensWidget.lista.itemAtIndex(0), "acoesItem").visible)
        }

        function test_voltar_etapa_devolve_ao_quadro() {
            const aberto = finalizarEVisualizar()
            Fixtures.fonte.segurar = true
            const voltar = findChild(aberto.pagina.card, "botaoVoltar")
            mouseClick(voltar)
            verify(voltar.carregando)
            verify(voltar.bloqueado)
            compare(Router.path, "/home/pedido_finalizado/")
            Fixtures.fonte.liberar()
            tryCompare(Router, "path", "/home/pedido/")
            verify(aberto.pedido.emAndamento)
            tryVerify(function () { return quadro() !== null && parado() })
            // The board it was opened over, not a new one.
            compare(quadro(), aberto.quadro)
            compare(quadro().quadro.count, 1)
            compare(quadro().quadro.model.get(0), aberto.pedido)
            compare(raiz.quantidadeErros, 0)
        }

        function test_falha_ao_voltar_etapa_fica_na_tela() {
            const aberto = finalizarEVisualizar()
            Fixtures.fonte.falha = "Sem conexão"
            mouseClick(findChild(aberto.pagina.card, "botaoVoltar"))
            tryCompare(raiz, "quantidadeErros", 1)
            verify(aberto.pedido.finalizado)
            compare(Router.path, "/home/pedido_finalizado/")
            verify(!findChild(aberto.pagina.card, "botaoVoltar").bloqueado)
        }

        function test_sair_pela_barra_deixa_o_pedido_finalizado() {
            const aberto = finalizarEVisualizar()
            mouseClick(findChild(aberto.pagina, "botaoVoltarTela"))
            tryCompare(Router, "path", "/home/pedido/")
            verify(aberto.pedido.finalizado)
            tryVerify(function () { return quadro() !== null && parado() })
            compare(quadro().quadro.count, 0)
        }

        function test_pedido_removido_na_origem_continua_legivel() {
            const aberto = finalizarEVisualizar()
            const aviso = findChild(aberto.pagina, "avisoRemovido")
            verify(!aviso.visible)
            Fixtures.fonte.remover(aberto.pedido)
            wait(0)
            // Still the whole order, with a word on why it can no longer be moved.
            verify(aviso.visible)
            compare(aviso.text, "Este pedido foi removido do ponto de venda.")
            compare(aberto.pagina.card.pedido, aberto.pedido)
            compare(aberto.pedido.codigoPedidoItem, "A")
            tryVerify(function () { return aberto.pagina.card.itensWidget.lista.count === 1 })
        }

        function test_pedido_alterado_na_origem_aparece_na_tela() {
            const aberto = finalizarEVisualizar()
            // The screen shows the board's own store, so a change from the source shows at once.
            aberto.pedido.status = StatusPedidoEnum.emAndamento
            verify(findChild(aberto.pagina.card, "botaoAvancar").visible)
        }
    }
}
