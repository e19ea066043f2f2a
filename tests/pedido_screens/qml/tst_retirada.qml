import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

// The pickup screen over the real board controller: numbers in their columns, and nothing it
// offers (keys, clicks) ever writes to the order source.
Item {
    id: raiz

    width: 1600
    height: 900

    Component {
        id: paginaComponent
        RetiradaPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "RetiradaPage"
        when: windowShown

        function init() {
            Fixtures.reiniciar()
            AppController.setDrawerOpened(false)
            Fixtures.fonte.statusConexao = 0 // conectado
        }

        // Kinds by their position in TipoPedidoEnum: 0 mesa, 2 avulso, 4 delivery retirada.
        function pedido(id, numero, tipo, status) {
            return { externalId: id, codigoPedido: "A", identificador: numero, tipo: tipo,
                     itens: [{ status: status }] }
        }

        function test_colunasSemEscritas() {
            const fonte = Fixtures.fonte
            fonte.adicionar(pedido("1", "41", 2, 0))
            fonte.adicionar(pedido("2", "42", 4, 2))
            fonte.adicionar(pedido("3", "43", 0, 1))
            const pagina = createTemporaryObject(paginaComponent, raiz,
                                                 { controller: Fixtures.controlador,
                                                   painel: Fixtures.painelRetirada() })
            verify(pagina)
            const preparando = findChild(pagina, "colunaPreparando")
            const pronto = findChild(pagina, "colunaPronto")
            tryVerify(function () { return findChild(preparando, "numero_41") !== null })
            tryVerify(function () { return findChild(pronto, "numero_42") !== null })
            // A table's order is brought to it: never on this screen.
            compare(findChild(pagina, "numero_43"), null)
            compare(findChild(pagina, "statusConexao").text, "Conectado")

            // The board's keys and a tap on a number do nothing here.
            pagina.forceActiveFocus()
            const teclas = [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space, Qt.Key_Backspace, Qt.Key_1,
                            Qt.Key_Right, Qt.Key_Home, Qt.Key_F1]
            for (let i = 0; i < teclas.length; ++i)
                keyClick(teclas[i])
            mouseClick(findChild(preparando, "numero_41"))
            mouseClick(findChild(pronto, "numero_42"))
            wait(50)
            compare(fonte.escritas(), 0)

            // Finished at the point of sale: over to "Pronto", newest first.
            fonte.adicionar(pedido("1", "41", 2, 2))
            tryVerify(function () { return findChild(preparando, "numero_41") === null })
            verify(findChild(pronto, "numero_41") !== null)
            compare(pagina.painel.prontos, ["41", "42"])
            compare(fonte.escritas(), 0)
        }
    }
}
