import QtQuick
import QtTest
import QtQuick.Controls
import Tavrik
import PedidoScreensTest

Item {
    id: raiz

    width: 1900
    height: 1000

    Component {
        id: paginaComponent
        PedidoPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "VisaoDoDia"
        when: windowShown

        function init() {
            Fixtures.reiniciar()
            AppController.setDrawerOpened(false)
            OpcoesQuadro.visaoDoDia = true
        }

        function cleanup() {
            OpcoesQuadro.visaoDoDia = true
        }

        function criarPagina() {
            const pagina = createTemporaryObject(paginaComponent, raiz, { controller: Fixtures.controlador })
            verify(pagina)
            return pagina
        }

        function abrir(pagina) {
            const painel = findChild(pagina, "painelVisaoDoDia")
            mouseClick(findChild(pagina, "botaoVisaoDoDia"))
            tryCompare(painel, "opened", true)
            return painel
        }

        function test_botao_segue_a_opcao_data() {
            return [
                { tag: "ligada", ligada: true },
                { tag: "desligada", ligada: false }
            ]
        }

        function test_botao_segue_a_opcao(dado) {
            OpcoesQuadro.visaoDoDia = dado.ligada
            const pagina = criarPagina()
            const botao = findChild(pagina, "botaoVisaoDoDia")
            compare(botao.visible, dado.ligada)
            // The rest of the title bar is the same either way.
            verify(findChild(pagina, "contador_aguardando").visible)
            verify(findChild(pagina, "contador_emAndamento").visible)
            if (!dado.ligada)
                return
            compare(botao.Accessible.name, "Visão do dia")
            verify(botao.width >= 56 && botao.height >= 56)
            // Switched off while open: the panel goes with its button.
            const painel = abrir(pagina)
            OpcoesQuadro.visaoDoDia = false
            verify(!botao.visible)
            tryCompare(painel, "visible", false)
        }

        function test_painel_soma_acompanha_e_fecha() {
            const controlador = Fixtures.controlador
            Fixtures.fonte.adicionar({ codigoPedido: "A", itens: [
                { descricao: "Pizza de calabresa", quantidade: 2 },
                { descricao: "Batata frita", status: 1 },
                { descricao: "Suco", deletado: true }] })
            const outro = Fixtures.fonte.adicionar({ codigoPedido: "B", externalId: "8", itens: [
                { descricao: "Pizza de calabresa", status: 1 }] })
            const pagina = criarPagina()
            const modelo = controlador.visaoDoDia
            // Nothing is summed while the panel is closed.
            compare(modelo.ativo, false)

            const painel = abrir(pagina)
            compare(modelo.ativo, true)
            compare(findChild(painel.contentItem, "tituloVisaoDoDia").text, "Visão do dia")
            const lista = painel.lista
            compare(lista.count, 2)
            tryVerify(function () { return lista.itemAtIndex(1) !== null })
            compare(lista.itemAtIndex(0).Accessible.name, "3 Pizza de calabresa — 2 aguardando, 1 em preparo")
            compare(lista.itemAtIndex(1).Accessible.name, "1 Batata frita — 1 em preparo")

            // Live while open.
            Fixtures.fonte.remover(outro)
            tryCompare(lista.itemAtIndex(0).Accessible, "name", "2 Pizza de calabresa — 2 aguardando")

            // Closed by its button...
            mouseClick(findChild(painel.contentItem, "fecharVisaoDoDia"))
            tryCompare(painel, "visible", false)
            compare(modelo.ativo, false)
            // ...and by a tap outside, on the board.
            abrir(pagina)
            mouseClick(pagina, 200, 500)
            tryCompare(painel, "visible", false)
            compare(modelo.ativo, false)
        }

        function test_painel_vazio() {
            Fixtures.fonte.adicionar({ itens: [{ status: 2 }] })
            const painel = abrir(criarPagina())
            compare(painel.lista.count, 0)
            verify(findChild(painel.contentItem, "visaoDoDiaVazia").visible)
            compare(findChild(painel.contentItem, "visaoDoDiaVazia").text, "Nenhum item em aberto")
        }
    }
}
