import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

Item {
    id: raiz

    width: 1000
    height: 900

    // Error dialogs asked while a test runs; each one is answered at once.
    property var erros: []
    property int quantidadeErros: 0

    Connections {
        target: DialogService
        function onRequested(request) {
            raiz.erros.push(request.message)
            raiz.quantidadeErros = raiz.erros.length
            request.finish(false)
        }
    }

    Component {
        id: cardComponent
        CardPedidoWidget {
            height: 700
            onStatusChangeRequested: (pedido, status) => Fixtures.controlador.solicitarStatusProducao(raiz, pedido, status)
        }
    }

    // As a screen does with the outcomes it asked for.
    Connections {
        target: Fixtures.controlador
        function onFalhaAlteracao(solicitante, mensagem, pilha) {
            if (solicitante === raiz)
                DialogService.errorDialog(mensagem, pilha)
        }
    }

    TestCase {
        name: "CardPedido"
        when: windowShown

        function init() {
            Fixtures.reiniciar()
            raiz.erros = []
            raiz.quantidadeErros = 0
        }

        function criarCard(dados) {
            const pedido = Fixtures.fonte.adicionar(dados)
            const card = createTemporaryObject(cardComponent, raiz, { pedido: pedido })
            verify(card)
            return card
        }

        function botao(card, nome) {
            return findChild(card, nome)
        }

        function test_botoes_por_status_data() {
            return [
                { tag: "aguardando", itens: [{ status: 0 }], voltar: false, avancar: "Preparar",
                  corAvancar: "#E3A92C" },
                { tag: "em preparo", itens: [{ status: 1 }, { status: 0 }], voltar: true,
                  corVoltar: StatusPedidoEnum.aguardando.cor, avancar: "Finalizar", corAvancar: "#36AB4E" },
                { tag: "algum item pronto", itens: [{ status: 2 }, { status: 0 }], voltar: true,
                  corVoltar: StatusPedidoEnum.aguardando.cor, avancar: "Finalizar", corAvancar: "#36AB4E" },
                { tag: "finalizado", itens: [{ status: 2 }], voltar: true,
                  corVoltar: StatusPedidoEnum.emAndamento.cor, avancar: "" },
                { tag: "cancelado", itens: [{ status: 1, deletado: true }], voltar: false, avancar: "" }
            ]
        }

        function test_botoes_por_status(dado) {
            const card = criarCard({ itens: dado.itens })
            const voltar = botao(card, "botaoVoltar")
            const avancar = botao(card, "botaoAvancar")
            compare(voltar.visible, dado.voltar)
            if (dado.voltar) {
                compare(voltar.text, "Voltar etapa")
                verify(Qt.colorEqual(voltar.cor, dado.corVoltar))
            }
            compare(avancar.visible, dado.avancar !== "")
            if (dado.avancar !== "") {
                compare(avancar.text, dado.avancar)
                verify(Qt.colorEqual(avancar.cor, dado.corAvancar))
                verify(avancar.preenchido)
            }
        }

        function test_alteracao_em_curso_bloqueia_os_dois_botoes() {
            const card = criarCard({ itens: [{ status: 1 }] })
            const pedido = card.pedido
            const voltar = botao(card, "botaoVoltar")
            const avancar = botao(card, "botaoAvancar")
            Fixtures.fonte.segurar = true

            mouseClick(avancar)
            verify(pedido.avancandoEtapa)
            verify(avancar.carregando)
            verify(!voltar.carregando)
            verify(avancar.bloqueado)
            verify(voltar.bloqueado)
            // Neither button starts another change meanwhile.
            mouseClick(voltar)
            mouseClick(avancar)
            verify(!pedido.voltandoEtapa)

            Fixtures.fonte.liberar()
            tryCompare(pedido, "finalizado", true)
            verify(!avancar.carregando)
            verify(!voltar.bloqueado)
            compare(raiz.quantidadeErros, 0)
        }

        function test_voltar_mostra_spinner_no_proprio_botao() {
            const card = criarCard({ itens: [{ status: 1 }] })
            const voltar = botao(card, "botaoVoltar")
            Fixtures.fonte.segurar = true
            mouseClick(voltar)
            verify(voltar.carregando)
            verify(!botao(card, "botaoAvancar").carregando)
            Fixtures.fonte.liberar()
            tryCompare(card.pedido, "aguardando", true)
        }

        function test_falha_mostra_erro_e_libera_os_botoes() {
            const card = criarCard({ itens: [{ status: 0 }] })
            Fixtures.fonte.falha = "Você precisa estar conectado para realizar esta ação."
            mouseClick(botao(card, "botaoAvancar"))
            tryCompare(raiz, "quantidadeErros", 1)
            compare(raiz.erros[0], "Você precisa estar conectado para realizar esta ação.")
            verify(card.pedido.aguardando)
            verify(!botao(card, "botaoAvancar").bloqueado)
            compare(botao(card, "botaoAvancar").text, "Preparar")
        }

        function test_observacao_do_pedido_data() {
            return [
                { tag: "ausente", observacao: null, mostra: false },
                { tag: "so espacos", observacao: "   ", mostra: false },
                { tag: "com texto", observacao: "Sem sal", mostra: true }
            ]
        }

        function test_observacao_do_pedido(dado) {
            const card = criarCard({ observacao: dado.observacao, itens: [{}] })
            const observacao = findChild(card, "observacaoPedido")
            compare(observacao.visible, dado.mostra)
            if (dado.mostra) {
                verify(observacao.destacar)
                compare(observacao.texto.text.replace(/\u200B/g, ""), "Observação: Sem sal")
            } else {
                compare(observacao.height, 0)
            }
        }

        function test_lista_de_itens_nova_para_outro_lote() {
            const card = criarCard({ codigoPedido: "P1", itens: [{}] })
            const lista = card.itensWidget
            verify(lista)
            card.pedido = Fixtures.pedido({ codigoPedido: "P1", itens: [{}, { descricao: "Suco" }] })
            compare(card.itensWidget, lista)
            card.pedido = Fixtures.pedido({ codigoPedido: "P2", itens: [{}] })
            verify(card.itensWidget !== lista)
        }

        function test_mesmo_lote_de_novo_mantem_a_rolagem() {
            let itens = []
            for (let i = 0; i < 20; ++i)
                itens.push({ descricao: "Item " + i })
            const card = criarCard({ codigoPedido: "P1", itens: itens })
            const lista = card.itensWidget.lista
            tryVerify(function () { return lista.contentHeight > lista.height })
            lista.contentY = lista.originY + 200
            card.pedido = Fixtures.pedido({ codigoPedido: "P1", itens: itens })
            tryCompare(lista, "contentY", lista.originY + 200)
            card.pedido = Fixtures.pedido({ codigoPedido: "P2", itens: itens })
            tryVerify(function () { return card.itensWidget.lista.contentY === card.itensWidget.lista.originY })
        }

        function test_pulso_quando_o_pedido_pede_atencao() {
            const card = criarCard({ itens: [{ status: 0 }] })
            compare(card.cartao.scale, 1)
            verify(card.pedido.toggleAnimacao())
            tryVerify(function () { return card.cartao.scale > 1.05 })
            // The request is answered once: the flag goes back and the card settles at 1.
            tryCompare(card.pedido, "fazerAnimacao", false)
            tryCompare(card.cartao, "scale", 1)
        }

        function test_pedido_finalizado_nao_pulsa() {
            const card = criarCard({ itens: [{ status: 2 }] })
            card.pedido.toggleAnimacao()
            tryCompare(card.pedido, "fazerAnimacao", false)
            compare(card.cartao.scale, 1)
        }
    }
}
