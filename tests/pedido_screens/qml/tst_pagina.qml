import QtQuick
import QtTest
import QtQuick.Controls
import Tavrik
import PedidoScreensTest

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

    Component {
        id: paginaComponent
        PedidoPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "PedidoPage"
        when: windowShown

        // Lets the work already queued (promise reactions, queued calls) run.
        function assentar() {
            wait(0)
        }

        function init() {
            raiz.quantidadeErros = 0
            Fixtures.reiniciar()
            AppController.setDrawerOpened(false)
            Fixtures.fonte.statusConexao = 0 // conectado
        }

        function criarPagina() {
            const pagina = createTemporaryObject(paginaComponent, raiz, { controller: Fixtures.controlador })
            verify(pagina)
            return pagina
        }

        function visivel(pagina, nome) {
            return findChild(pagina, nome).visible
        }

        function test_corpo_data() {
            return [
                { tag: "carregando", loading: true, error: "", pedidos: [],
                  mostra: "carregando" },
                // A reload keeps the cards in view.
                { tag: "recarregando", loading: true, error: "", pedidos: [{ status: 0 }],
                  mostra: "quadro" },
                { tag: "erro", loading: false, error: "Tempo de conexão excedido.",
                  pedidos: [{ status: 0 }], mostra: "erro" },
                { tag: "carregando com erro", loading: true, error: "x", pedidos: [],
                  mostra: "carregando" },
                { tag: "vazio", loading: false, error: "", pedidos: [], mostra: "semPedidos" },
                { tag: "so finalizados", loading: false, error: "", pedidos: [{ status: 2 }],
                  mostra: "semPedidos" },
                { tag: "quadro", loading: false, error: "", pedidos: [{ status: 0 }, { status: 2 }],
                  mostra: "quadro" }
            ]
        }

        function test_corpo(dado) {
            const fonte = Fixtures.fonte
            for (let i = 0; i < dado.pedidos.length; ++i)
                fonte.adicionar({ codigoPedido: "P" + i, itens: [{ status: dado.pedidos[i].status }] })
            // The state comes from the board's own reads: one that fails, one that waits.
            if (dado.error !== "") {
                fonte.falhaLeitura = dado.error
                Fixtures.controlador.loadFromQml()
                tryCompare(Fixtures.controlador, "error", "Exception: " + dado.error)
            }
            if (dado.loading) {
                fonte.segurarLeituras = true
                Fixtures.controlador.loadFromQml()
            }
            const pagina = criarPagina()
            const partes = ["carregando", "erro", "semPedidos", "quadro"]
            for (let i = 0; i < partes.length; ++i)
                compare(visivel(pagina, partes[i]), partes[i] === dado.mostra, partes[i])
            compare(visivel(pagina, "carregandoTitulo"), dado.loading)
            compare(visivel(pagina, "titulo"), true)
            if (dado.mostra === "erro")
                compare(findChild(pagina, "erro").message, "Exception: " + dado.error)
            if (dado.mostra === "semPedidos")
                compare(findChild(pagina, "semPedidos").message, "Nenhum pedido encontrado")
        }

        function test_quadro_so_com_pedidos_abertos_na_ordem() {
            const fonte = Fixtures.fonte
            const primeiro = fonte.adicionar({ codigoPedido: "A", itens: [{ status: 0 }] })
            fonte.adicionar({ codigoPedido: "B", itens: [{ status: 2 }] })
            const terceiro = fonte.adicionar({ codigoPedido: "C", itens: [{ status: 1 }] })
            const pagina = criarPagina()
            const quadro = pagina.quadro
            compare(quadro.count, 2)
            tryVerify(function () { return quadro.itemAtIndex(1) !== null })
            compare(quadro.itemAtIndex(0).pedido, primeiro)
            compare(quadro.itemAtIndex(1).pedido, terceiro)
            // As wide as its cards, 8 from the edges.
            compare(quadro.x, 8)
            compare(quadro.width, quadro.contentWidth)
            verify(quadro.width < pagina.width - 16)
        }

        function quadroCheio() {
            const fonte = Fixtures.fonte
            for (let i = 0; i < 6; ++i)
                fonte.adicionar({ codigoPedido: "P" + i, itens: [{ status: 0 }] })
            const pagina = criarPagina()
            verify(pagina.quadro.contentWidth > pagina.quadro.width)
            verify(findChild(pagina, "barraRolagemQuadro").policy === ScrollBar.AlwaysOn)
            // Cards are made as they come into view.
            verify(pagina.quadro.itemAtIndex(5) === null)
            return pagina
        }

        function test_quadro_arrastado_com_o_mouse() {
            const quadro = quadroCheio().quadro
            compare(quadro.contentX, 0)
            mouseDrag(quadro, 900, 400, -400, 0)
            tryVerify(function () { return quadro.contentX > 100 })
        }

        function test_roda_do_mouse_rola_para_o_lado() {
            const quadro = quadroCheio().quadro
            mouseWheel(quadro, 900, 400, 0, -360)
            tryVerify(function () { return quadro.contentX > 0 })
        }

        function test_contadores_data() {
            return [
                { tag: "so finalizados", status: [2, 2], aguardando: "0", emAndamento: "0" },
                { tag: "mistura", status: [0, 0, 1, 2], aguardando: "2", emAndamento: "1" }
            ]
        }

        function test_contadores(dado) {
            const fonte = Fixtures.fonte
            for (let i = 0; i < dado.status.length; ++i)
                fonte.adicionar({ codigoPedido: "P" + i, itens: [{ status: dado.status[i] }] })
            const pagina = criarPagina()
            const aguardando = findChild(pagina, "contador_aguardando")
            const emAndamento = findChild(pagina, "contador_emAndamento")
            verify(!findChild(pagina, "contador_finalizado"))
            compare(findChild(aguardando, "quantidade").text, dado.aguardando)
            compare(findChild(emAndamento, "quantidade").text, dado.emAndamento)
            verify(Qt.colorEqual(aguardando.color, StatusPedidoEnum.aguardando.cor))
            compare(aguardando.width, 128)
            compare(aguardando.height, 50)
            // Left of the other box.
            verify(aguardando.x < emAndamento.x)
        }

        function test_contadores_seguem_o_status() {
            const fonte = Fixtures.fonte
            const pedido = fonte.adicionar({ itens: [{ status: 0 }] })
            const pagina = criarPagina()
            const aguardando = findChild(findChild(pagina, "contador_aguardando"), "quantidade")
            const emAndamento = findChild(findChild(pagina, "contador_emAndamento"), "quantidade")
            compare(aguardando.text, "1")
            pedido.status = StatusPedidoEnum.emAndamento
            compare(aguardando.text, "0")
            compare(emAndamento.text, "1")
            pedido.status = StatusPedidoEnum.finalizado
            compare(emAndamento.text, "0")
        }

        function test_atualizar_so_desconectado() {
            const fonte = Fixtures.fonte
            fonte.falhaLeitura = "Falhou"
            const pagina = criarPagina()
            tryCompare(fonte, "cargas", 1)
            tryCompare(Fixtures.controlador, "error", "Exception: Falhou")
            // A failed read leaves the board disconnected; the source says it is back.
            fonte.statusConexao = 0 // conectado
            // An error on screen is not enough.
            verify(!visivel(pagina, "botaoAtualizar"))
            fonte.statusConexao = 1 // desconectado
            verify(visivel(pagina, "botaoAtualizar"))
            compare(findChild(pagina, "statusConexao").text, "Desconectado")
            mouseClick(findChild(pagina, "botaoAtualizar"))
            compare(fonte.cargas, 2)
            fonte.statusConexao = 2 // conectando
            verify(!visivel(pagina, "botaoAtualizar"))
            compare(findChild(pagina, "statusConexao").text, "Conectando...")
        }

        function test_gaveta() {
            const pagina = criarPagina()
            compare(findChild(pagina, "nomeDispositivo").text.replace(/\u200B/g, ""), "Cozinha principal")
            mouseClick(findChild(pagina, "botaoMenu"))
            verify(AppController.drawerOpened)
            // The title empties; the counters stay.
            verify(!visivel(pagina, "titulo"))
            verify(!visivel(pagina, "nomeDispositivo"))
            verify(!visivel(pagina, "statusConexao"))
            verify(visivel(pagina, "contador_aguardando"))
            AppController.setDrawerOpened(false)
            verify(visivel(pagina, "nomeDispositivo"))
        }

        function test_carrega_depois_do_primeiro_quadro_e_descarta_ao_sair() {
            const fonte = Fixtures.fonte
            const pagina = criarPagina()
            // Until the load starts, the body shows the empty state.
            verify(visivel(pagina, "semPedidos"))
            tryCompare(fonte, "cargas", 1)
            pagina.destroy()
            tryCompare(fonte, "descartes", 1)
        }

        function cardDe(pagina, indice) {
            tryVerify(function () { return pagina.quadro.itemAtIndex(indice) !== null })
            return pagina.quadro.itemAtIndex(indice)
        }

        function test_finalizar_tira_do_quadro_e_mostra_snack_bar() {
            const fonte = Fixtures.fonte
            const pedido = fonte.adicionar({ codigoPedido: "A", itens: [{ status: 1 }] })
            fonte.adicionar({ codigoPedido: "B", itens: [{ status: 1 }] })
            const pagina = criarPagina()
            verify(!pagina.snackBar.aberto)
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(pagina.snackBar, "aberto", true)
            compare(pagina.snackBar.pedido, pedido)
            compare(pagina.quadro.count, 1)
            compare(findChild(pagina.snackBar, "textoSnackBar").text, "Pedido finalizado!")
            verify(Qt.colorEqual(pagina.snackBar.cor, StatusPedidoEnum.finalizado.cor))
            compare(pagina.snackBar.width, 360)
        }

        function test_segundo_finalizado_substitui_o_snack_bar() {
            const fonte = Fixtures.fonte
            fonte.adicionar({ codigoPedido: "A", itens: [{ status: 1 }] })
            const segundo = fonte.adicionar({ codigoPedido: "B", itens: [{ status: 1 }] })
            const pagina = criarPagina()
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(pagina.snackBar, "aberto", true)
            // The list takes the change in at its next layout.
            tryVerify(function () { return cardDe(pagina, 0).pedido === segundo })
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(pagina.snackBar, "pedido", segundo)
            verify(pagina.snackBar.aberto)
            compare(pagina.quadro.count, 0)
        }

        function test_preparar_nao_mostra_snack_bar() {
            const fonte = Fixtures.fonte
            const pedido = fonte.adicionar({ itens: [{ status: 0 }] })
            const pagina = criarPagina()
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(pedido, "emAndamento", true)
            assentar()
            verify(!pagina.snackBar.aberto)
        }

        function test_falha_ao_finalizar_nao_mostra_snack_bar() {
            const fonte = Fixtures.fonte
            const pedido = fonte.adicionar({ itens: [{ status: 1 }] })
            const pagina = criarPagina()
            fonte.falha = "Sem conexão"
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(raiz, "quantidadeErros", 1)
            assentar()
            verify(!pagina.snackBar.aberto)
            compare(pagina.quadro.count, 1)
        }

        function test_snack_bar_some_depois_de_cinco_segundos() {
            const fonte = Fixtures.fonte
            fonte.adicionar({ itens: [{ status: 1 }] })
            const pagina = criarPagina()
            compare(pagina.snackBar.duracao, 5000)
            pagina.snackBar.duracao = 100
            mouseClick(findChild(cardDe(pagina, 0), "botaoAvancar"))
            tryCompare(pagina.snackBar, "aberto", true)
            tryCompare(pagina.snackBar, "aberto", false)
            tryCompare(pagina.snackBar, "visible", false)
        }
    }
}
