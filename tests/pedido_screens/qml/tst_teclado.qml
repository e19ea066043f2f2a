import QtQuick
import QtTest
import QtQuick.Controls
import Tavrik
import PedidoScreensTest

// The board worked from the keyboard (or a bump bar, which sends the same keys), key by key on
// the real page.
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

    Component {
        id: dialogoComponent
        ErrorDialog {
            message: "Ops"
        }
    }

    TestCase {
        name: "Teclado"
        when: windowShown

        function assentar() {
            wait(0)
        }

        function init() {
            raiz.quantidadeErros = 0
            Fixtures.reiniciar()
            AppController.setDrawerOpened(false)
        }

        function cleanup() {
            OpcoesQuadro.teclado = true
        }

        // `status`: one order per entry, codes A, B, C...; the board 1900 wide shows four cards
        // of 458 and a bit of the fifth.
        function criarPagina(status) {
            const pedidos = []
            for (let i = 0; i < status.length; ++i)
                pedidos.push(Fixtures.fonte.adicionar({ codigoPedido: String.fromCharCode(65 + i),
                                                              itens: [{ status: status[i] }] }))
            const pagina = createTemporaryObject(paginaComponent, raiz,
                                                 { controller: Fixtures.controlador })
            verify(pagina)
            // The board widens card by card as its content grows: wait for all it shows.
            const ultimaNaTela = Math.min(status.length, 4) - 1
            tryVerify(function () { return pagina.quadro.itemAtIndex(ultimaNaTela) !== null })
            return { pagina: pagina, pedidos: pedidos }
        }

        // A key is a key code, or { tecla, mod } for one with modifiers.
        function teclar(teclas) {
            for (let i = 0; i < teclas.length; ++i) {
                const tecla = teclas[i]
                if (typeof tecla === "number")
                    keyClick(tecla)
                else
                    keyClick(tecla.tecla, tecla.mod)
            }
        }

        // Only the selected card wears the outline, and it is wholly in view.
        function conferirContorno(pagina, linha) {
            const quadro = pagina.quadro
            compare(pagina.selecao.linha, linha)
            for (let i = 0; i < quadro.count; ++i) {
                const cartao = quadro.itemAtIndex(i)
                if (!cartao)
                    continue
                compare(findChild(cartao, "contornoSelecao").visible, i === linha, "cartão " + i)
            }
            if (linha < 0)
                return
            const cartao = quadro.itemAtIndex(linha)
            verify(cartao)
            verify(cartao.x >= quadro.contentX - 0.5, "à esquerda da tela")
            verify(cartao.x + cartao.width <= quadro.contentX + quadro.width + 0.5, "à direita da tela")
        }

        function test_selecao_data() {
            return [
                { tag: "nenhuma antes da primeira tecla", teclas: [], linha: -1 },
                { tag: "direita mostra a primeira na tela", teclas: [Qt.Key_Right], linha: 0 },
                { tag: "direita anda uma", teclas: [Qt.Key_Right, Qt.Key_Right], linha: 1 },
                { tag: "baixo como direita", teclas: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down], linha: 2 },
                { tag: "esquerda volta uma", teclas: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right, Qt.Key_Left],
                  linha: 1 },
                { tag: "cima como esquerda", teclas: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up], linha: 0 },
                { tag: "esquerda para na primeira", teclas: [Qt.Key_Right, Qt.Key_Left, Qt.Key_Left],
                  linha: 0 },
                { tag: "end rola até a última", teclas: [Qt.Key_End], linha: 5 },
                { tag: "direita para na última", teclas: [Qt.Key_End, Qt.Key_Right], linha: 5 },
                { tag: "home volta à primeira", teclas: [Qt.Key_End, Qt.Key_Home], linha: 0 },
                { tag: "número 3", teclas: [Qt.Key_3], linha: 2 },
                { tag: "número do teclado numérico", teclas: [{ tecla: Qt.Key_4, mod: Qt.KeypadModifier }],
                  linha: 3 },
                { tag: "número sem cartão na tela", teclas: [Qt.Key_5], linha: -1 },
                { tag: "números contam da primeira na tela", teclas: [Qt.Key_End, Qt.Key_1], linha: 2 },
                { tag: "quarto na tela depois de rolar", teclas: [Qt.Key_End, Qt.Key_4], linha: 5 },
                { tag: "setas seguem de onde está", teclas: [Qt.Key_3, Qt.Key_Right, Qt.Key_Right],
                  linha: 4 }
            ]
        }

        function test_selecao(dado) {
            const pagina = criarPagina([0, 0, 1, 0, 1, 0]).pagina
            teclar(dado.teclas)
            conferirContorno(pagina, dado.linha)
        }

        // `inicial` of the second order; the first stays as it is.
        function test_etapa_data() {
            return [
                { tag: "enter avança", tecla: Qt.Key_Return, inicial: 0, escreve: "avancandoEtapa", final: 1 },
                { tag: "enter do teclado numérico", tecla: Qt.Key_Enter, mod: Qt.KeypadModifier,
                  inicial: 1, escreve: "avancandoEtapa", final: 2 },
                { tag: "espaço avança", tecla: Qt.Key_Space, inicial: 0, escreve: "avancandoEtapa", final: 1 },
                { tag: "backspace volta", tecla: Qt.Key_Backspace, inicial: 1, escreve: "voltandoEtapa",
                  final: 0 },
                // A waiting order shows no back button.
                { tag: "backspace sem voltar etapa", tecla: Qt.Key_Backspace, inicial: 0, escreve: "",
                  final: 0 }
            ]
        }

        function test_etapa(dado) {
            const montado = criarPagina([0, dado.inicial])
            const pedido = montado.pedidos[1]
            Fixtures.fonte.segurar = true
            teclar([Qt.Key_Right, Qt.Key_Right])
            keyClick(dado.tecla, dado.mod || Qt.NoModifier)
            if (dado.escreve === "") {
                assentar()
                verify(!pedido.alterandoStatus)
            } else {
                verify(pedido[dado.escreve])
                // While it runs, the key does nothing more, as the card's buttons.
                keyClick(dado.tecla, dado.mod || Qt.NoModifier)
                Fixtures.fonte.liberar()
                tryCompare(pedido, "alterandoStatus", false)
                assentar()
            }
            compare(pedido.status.value, dado.final)
            compare(montado.pedidos[0].status.value, 0)
            compare(raiz.quantidadeErros, 0)
            // Finished, it left the board with the card's own notice.
            compare(montado.pagina.snackBar.aberto, dado.final === 2)
        }

        // The selected order leaves the board: the card that takes its place is selected, the
        // one before when it was the last, none when the board is empty.
        function test_selecionado_sai_do_quadro_data() {
            return [
                { tag: "do meio: a seguinte", status: [1, 1, 1], teclas: [Qt.Key_2], linha: 1, codigo: "C" },
                { tag: "a última: a anterior", status: [1, 1, 1], teclas: [Qt.Key_End], linha: 1,
                  codigo: "B" },
                { tag: "a única: nenhuma", status: [1], teclas: [Qt.Key_Right], linha: -1, codigo: "" }
            ]
        }

        function test_selecionado_sai_do_quadro(dado) {
            const montado = criarPagina(dado.status)
            const pagina = montado.pagina
            teclar(dado.teclas)
            const saindo = pagina.quadro.itemAtIndex(pagina.selecao.linha).pedido
            keyClick(Qt.Key_Return)
            tryCompare(pagina.snackBar, "aberto", true)
            compare(pagina.snackBar.pedido, saindo)
            compare(pagina.quadro.count, dado.status.length - 1)
            // Once the list has taken the change in.
            if (dado.linha >= 0)
                tryVerify(function () {
                    const cartao = pagina.quadro.itemAtIndex(dado.linha)
                    return cartao !== null && cartao.pedido.codigoPedidoItem === dado.codigo
                })
            else
                tryVerify(function () { return findChild(pagina, "semPedidos").visible })
            conferirContorno(pagina, dado.linha)
            // A new order does not bring the outline back by itself.
            Fixtures.fonte.adicionar({ codigoPedido: "Z", itens: [{ status: 0 }] })
            compare(pagina.selecao.linha, dado.linha)
        }

        function test_falha_mostra_o_erro_do_cartao() {
            const montado = criarPagina([1])
            Fixtures.fonte.falha = "Sem conexão"
            teclar([Qt.Key_Right, Qt.Key_Return])
            tryCompare(raiz, "quantidadeErros", 1)
            assentar()
            verify(!montado.pagina.snackBar.aberto)
            compare(montado.pedidos[0].status.value, 1)
            conferirContorno(montado.pagina, 0)
        }

        function test_teclado_desligado() {
            OpcoesQuadro.teclado = false
            const montado = criarPagina([0, 1])
            teclar([Qt.Key_Right, Qt.Key_Return, Qt.Key_2, Qt.Key_Backspace, Qt.Key_End, Qt.Key_Space])
            assentar()
            conferirContorno(montado.pagina, -1)
            compare(montado.pedidos[0].status.value, 0)
            compare(montado.pedidos[1].status.value, 1)
        }

        // Nothing reaches the board while something is over it; once it goes, the keys work again.
        function test_bloqueado_data() {
            return [{ tag: "diálogo aberto" }, { tag: "gaveta aberta" }, { tag: "outra tela por cima" }]
        }

        function test_bloqueado(dado) {
            const montado = criarPagina([0, 0, 0])
            const pagina = montado.pagina
            keyClick(Qt.Key_Right)
            let liberar
            if (dado.tag === "diálogo aberto") {
                const dialogo = createTemporaryObject(dialogoComponent, raiz)
                dialogo.open()
                tryCompare(dialogo, "opened", true)
                liberar = function () {
                    dialogo.close()
                    tryCompare(dialogo, "visible", false)
                }
            } else if (dado.tag === "gaveta aberta") {
                AppController.setDrawerOpened(true)
                liberar = function () { AppController.setDrawerOpened(false) }
            } else {
                pagina.visible = false
                liberar = function () { pagina.visible = true }
            }
            teclar([Qt.Key_Right, Qt.Key_3, Qt.Key_End, Qt.Key_Return, Qt.Key_Space])
            assentar()
            compare(pagina.selecao.linha, 0)
            for (let i = 0; i < montado.pedidos.length; ++i)
                compare(montado.pedidos[i].status.value, 0)
            liberar()
            keyClick(Qt.Key_Right)
            compare(pagina.selecao.linha, 1)
        }
    }
}
