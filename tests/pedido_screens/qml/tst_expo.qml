import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

// The expo view over the real board controller: items grouped by station, the complete look,
// and the bump by button and by key, with what it writes.
Item {
    id: raiz

    width: 1600
    height: 900

    property var mensagens: []
    // The questions asked before a bump, and the answer given to them.
    property var perguntas: []
    property bool confirmar: true

    Connections {
        target: DialogService
        function onRequested(request) {
            if (request.kind === DialogRequest.Confirm) {
                raiz.perguntas.push(request.message)
                request.finish(raiz.confirmar)
                return
            }
            raiz.mensagens.push(request.message)
            request.finish(false)
        }
    }

    Component {
        id: paginaComponent
        ExpoPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ExpoPage"
        when: windowShown

        function init() {
            raiz.mensagens = []
            raiz.perguntas = []
            raiz.confirmar = true
            Fixtures.reiniciar()
            AppController.setDrawerOpened(false)
            Fixtures.fonte.statusConexao = 0 // conectado
        }

        // `estacoes`: per station [id, name, status of each item].
        function pedido(id, identificador, estacoes) {
            const itens = []
            for (let e = 0; e < estacoes.length; ++e) {
                for (let i = 2; i < estacoes[e].length; ++i)
                    itens.push({ externalId: id + "-" + e + "-" + i, descricao: "Item " + e + i,
                                 status: estacoes[e][i], estacao: estacoes[e][0],
                                 nomeEstacao: estacoes[e][1] })
            }
            return { externalId: id, codigoPedido: "A", identificador: identificador, tipo: 0,
                     itens: itens }
        }

        function abrir(quantidade) {
            const pagina = createTemporaryObject(paginaComponent, raiz,
                                                 { controller: Fixtures.controlador })
            verify(pagina)
            tryCompare(pagina.quadro, "count", quantidade)
            tryVerify(function () {
                for (let i = 0; i < quantidade; ++i) {
                    if (!pagina.quadro.itemAtIndex(i))
                        return false
                }
                return true
            })
            return pagina
        }

        function cartao(pagina, titulo) {
            for (let i = 0; i < pagina.quadro.count; ++i) {
                const item = pagina.quadro.itemAtIndex(i)
                if (item && item.pedido && item.pedido.titulo.indexOf(titulo) >= 0)
                    return item
            }
            return null
        }

        function test_estacoesECompleto() {
            Fixtures.fonte.adicionar(pedido("1", "10", [["3", "Cozinha", 1, 2], ["5", "", 2]]))
            Fixtures.fonte.adicionar(pedido("2", "11", [["3", "Cozinha", 2], ["5", "Bar", 2]]))
            const pagina = abrir(2)
            const aberto = cartao(pagina, "10")
            verify(!aberto.completo)
            const cozinha = findChild(aberto, "estacao_3")
            compare(findChild(cozinha, "nomeEstacao").text, "COZINHA")
            verify(!findChild(cozinha, "estacaoPronta").visible)
            // A station the point of sale does not name is called by its id.
            const semNome = findChild(aberto, "estacao_5")
            compare(findChild(semNome, "nomeEstacao").text, "ESTAÇÃO 5")
            verify(findChild(semNome, "estacaoPronta").visible)
            verify(!findChild(aberto, "completo").visible)

            const pronto = cartao(pagina, "11")
            verify(pronto.completo)
            verify(findChild(pronto, "completo").visible)

            // The last open item finished at its station: the order turns complete.
            Fixtures.fonte.adicionar(pedido("1", "10", [["3", "Cozinha", 2, 2], ["5", "", 2]]))
            tryVerify(function () {
                const atual = cartao(pagina, "10")
                return atual !== null && atual.completo
            })

            // Dropped by the point of sale while still being made: it leaves at once.
            const incompleto = Fixtures.fonte.adicionar(pedido("3", "12", [["3", "Cozinha", 1]]))
            tryCompare(pagina.quadro, "count", 3)
            Fixtures.fonte.remover(incompleto)
            tryCompare(pagina.quadro, "count", 2)
            compare(cartao(pagina, "12"), null)
        }

        // Complete: it leaves without a write, also after the source dropped it. Not complete:
        // the whole order is written once, and it leaves once written.
        function test_expedir() {
            const completo = Fixtures.fonte.adicionar(pedido("1", "10", [["3", "Cozinha", 2]]))
            Fixtures.fonte.adicionar(pedido("2", "11", [["3", "Cozinha", 1], ["5", "Bar", 2]]))
            const pagina = abrir(2)
            Fixtures.fonte.remover(completo)
            wait(50)
            verify(cartao(pagina, "10") !== null)
            mouseClick(findChild(cartao(pagina, "10"), "botaoExpedir"))
            tryVerify(function () { return cartao(pagina, "10") === null })
            compare(Fixtures.fonte.escritas(), 0)

            // Not complete: only once the expeditor confirms, naming the stations still at work.
            raiz.confirmar = false
            mouseClick(findChild(cartao(pagina, "11"), "botaoExpedir"))
            tryCompare(raiz.perguntas, "length", 1)
            wait(50)
            verify(cartao(pagina, "11") !== null)
            compare(Fixtures.fonte.escritas(), 0)
            raiz.confirmar = true
            mouseClick(findChild(cartao(pagina, "11"), "botaoExpedir"))
            tryVerify(function () { return cartao(pagina, "11") === null })
            compare(Fixtures.fonte.escritas(), 1)
            compare(pagina.quadro.count, 0)
            compare(raiz.perguntas[1], "Mesa 11 ainda não está pronto em Cozinha. Expedir agora "
                    + "finaliza o pedido em todas as estações.")
        }

        // A failed write keeps the card and shows its message; Enter bumps the selected card.
        function test_falhaETeclado() {
            Fixtures.fonte.adicionar(pedido("1", "10", [["3", "Cozinha", 0]]))
            Fixtures.fonte.adicionar(pedido("2", "11", [["3", "Cozinha", 1]]))
            const pagina = abrir(2)
            Fixtures.fonte.falha = "Tempo de conexão excedido."
            mouseClick(findChild(cartao(pagina, "10"), "botaoExpedir"))
            tryCompare(raiz, "mensagens", ["Tempo de conexão excedido."])
            verify(cartao(pagina, "10") !== null)

            Fixtures.fonte.falha = ""
            keyClick(Qt.Key_2)
            compare(pagina.selecao.linha, 1)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return cartao(pagina, "11") === null })
            verify(cartao(pagina, "10") !== null)
        }
    }
}
