import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

// The order kind's edge on a card with its legend, and the red band of the attention words, each
// with its option off.
Item {
    id: raiz

    width: 1400
    height: 900

    // The options as the settings give them, taken once.
    property var coresPadrao
    property var palavrasPadrao
    readonly property var coresTeste: ["#010203", "#040506", "#070809", "#0a0b0c", "#0d0e0f"]

    Component {
        id: cardComponent
        CardPedidoWidget {
            height: 800
        }
    }

    Component {
        id: dialogoComponent
        DetalhesItemPedidoDialog {}
    }

    Component {
        id: atalhosComponent
        AtalhosTecladoPage {
            width: 1400
            height: 900
        }
    }

    TestCase {
        name: "CoresAtencao"
        when: windowShown

        function initTestCase() {
            raiz.coresPadrao = OpcoesQuadro.coresTipoPedido
            raiz.palavrasPadrao = OpcoesQuadro.palavrasAtencao
        }

        function init() {
            Fixtures.reiniciar()
        }

        function cleanup() {
            OpcoesQuadro.coresTipo = true
            OpcoesQuadro.coresTipoPedido = raiz.coresPadrao
            OpcoesQuadro.palavrasAtencao = raiz.palavrasPadrao
        }

        function criarCard(dados) {
            const pedido = Fixtures.fonte.adicionar(dados)
            const card = createTemporaryObject(cardComponent, raiz, { pedido: pedido })
            verify(card)
            return card
        }

        // Every descendant with that name, in tree order (rows of a list included).
        function todos(item, nome) {
            let encontrados = []
            const filhos = item.children ? item.children : []
            for (let i = 0; i < filhos.length; ++i) {
                if (filhos[i].objectName === nome)
                    encontrados.push(filhos[i])
                encontrados = encontrados.concat(todos(filhos[i], nome))
            }
            return encontrados
        }

        function porTexto(item, nome, trecho) {
            // The screens' lines carry zero-width spaces between their characters.
            const achados = todos(item, nome).filter(function (t) {
                return t.text.replace(/\u200B/g, "").indexOf(trecho) >= 0
            })
            verify(achados.length === 1, nome + " com " + trecho)
            return achados[0]
        }

        // The look of a marked text, or of one left as it always was.
        function conferirMarca(texto, marcado) {
            compare(texto.atencao, marcado, texto.text)
            compare(findChild(texto, "faixaAtencao").visible, marcado)
            compare(findChild(texto, "iconeAtencao").visible, marcado)
            if (marcado) {
                compare(texto.font.weight, Font.Bold)
                verify(Qt.colorEqual(texto.color, AppTheme.attentionForeground))
                verify(Qt.colorEqual(findChild(texto, "faixaAtencao").color, AppTheme.attentionBackground))
                verify(texto.leftPadding >= AppTheme.attentionIconSize)
            } else {
                verify(texto.font.weight !== Font.Bold)
                compare(texto.leftPadding, 0)
                compare(texto.topPadding, 0)
            }
        }

        // Each kind takes the colour of its group; the header and items move right of the edge.
        function test_borda_por_tipo_data() {
            return [
                { tag: "mesa", tipo: 0, grupo: 0 },
                { tag: "comanda", tipo: 1, grupo: 1 },
                { tag: "avulso", tipo: 2, grupo: 2 },
                { tag: "delivery entrega", tipo: 3, grupo: 3 },
                { tag: "delivery retirada", tipo: 4, grupo: 4 },
                { tag: "delivery no local", tipo: 5, grupo: 2 },
                { tag: "autoatendimento retirada", tipo: 6, grupo: 4 },
                { tag: "autoatendimento no local", tipo: 7, grupo: 2 }
            ]
        }

        function test_borda_por_tipo(dado) {
            OpcoesQuadro.coresTipoPedido = raiz.coresTeste
            const card = criarCard({ tipo: dado.tipo, itens: [{}] })
            const faixa = findChild(card, "faixaTipo")
            verify(faixa.visible)
            compare(faixa.width, AppTheme.typeEdgeWidth)
            compare(faixa.height, card.cartao.height)
            verify(Qt.colorEqual(card.corTipo, raiz.coresTeste[dado.grupo]))
            verify(Qt.colorEqual(faixa.children[0].color, raiz.coresTeste[dado.grupo]))
            const cabecalho = findChild(card, "informacoes")
            compare(cabecalho.mapToItem(card.cartao, 0, 0).x, AppTheme.typeEdgeWidth)
            compare(cabecalho.width, card.cartao.width - AppTheme.typeEdgeWidth)
        }

        // Off, the card is laid out as it always was; switched on, an open card shows the edge.
        function test_borda_desligada() {
            OpcoesQuadro.coresTipo = false
            const card = criarCard({ tipo: 3, itens: [{}] })
            const cabecalho = findChild(card, "informacoes")
            verify(!findChild(card, "faixaTipo").visible)
            compare(cabecalho.mapToItem(card.cartao, 0, 0).x, 0)
            compare(cabecalho.width, card.cartao.width)
            OpcoesQuadro.coresTipo = true
            verify(findChild(card, "faixaTipo").visible)
            compare(cabecalho.mapToItem(card.cartao, 0, 0).x, AppTheme.typeEdgeWidth)
        }

        readonly property var pedidoComAvisos: ({
            observacao: "Cliente com ALERGIA a camarão",
            itens: [
                { descricao: "Pizza vegana", observacao: "Sem lactose, por favor",
                  complementos: ["Borda sem glúten", "Catupiry"] },
                { descricao: "X-Bacon", observacao: "sem cebola", sabores: ["Metade veganas", "Calabresa"] },
                { descricao: "Hambúrguer vegano", deletado: true, observacao: "alérgico a ovo" }
            ]
        })

        // The order's note and each item text with a word are marked; the others, and whatever
        // belongs to a cancelled item, are not.
        function test_faixa_no_card() {
            const card = criarCard(pedidoComAvisos)
            conferirMarca(findChild(findChild(card, "observacaoPedido"), "observacaoTexto"), true)
            conferirMarca(porTexto(card, "linhaItem", "Pizza vegana"), true)
            conferirMarca(porTexto(card, "observacaoTexto", "Sem lactose"), true)
            conferirMarca(porTexto(card, "linhaComplemento", "Borda sem glúten"), true)
            conferirMarca(porTexto(card, "linhaComplemento", "Catupiry"), false)
            conferirMarca(porTexto(card, "linhaItem", "X-Bacon"), false)
            conferirMarca(porTexto(card, "observacaoTexto", "sem cebola"), false)
            conferirMarca(porTexto(card, "linhaSabor", "Metade veganas"), true)
            conferirMarca(porTexto(card, "linhaSabor", "Calabresa"), false)
            // Cancelled: struck through in red as always, never on the band.
            const cancelado = porTexto(card, "linhaItem", "Hambúrguer vegano")
            conferirMarca(cancelado, false)
            verify(Qt.colorEqual(cancelado.color, AppTheme.red))
            conferirMarca(porTexto(card, "observacaoTexto", "alérgico a ovo"), false)
        }

        // An empty list marks nothing; a new list applies to an open card at once.
        function test_lista_de_palavras() {
            OpcoesQuadro.palavrasAtencao = []
            const card = criarCard(pedidoComAvisos)
            const nota = findChild(findChild(card, "observacaoPedido"), "observacaoTexto")
            conferirMarca(nota, false)
            compare(nota.font.weight, Font.Normal)
            verify(Qt.colorEqual(nota.color, AppTheme.surfaceForeground))
            conferirMarca(porTexto(card, "linhaItem", "Pizza vegana"), false)
            conferirMarca(porTexto(card, "linhaComplemento", "Borda sem glúten"), false)
            compare(porTexto(card, "linhaComplemento", "Borda sem glúten").font.weight, Font.Light)

            OpcoesQuadro.palavrasAtencao = ["cebola"]
            conferirMarca(porTexto(card, "observacaoTexto", "sem cebola"), true)
            conferirMarca(nota, false)
        }

        // The dialog shows the item's note only when it must not be missed, and marks the title.
        function test_dialogo_data() {
            return [
                { tag: "com palavra", observacao: "alergia a camarão", nota: true, titulo: true },
                { tag: "sem palavra", observacao: "sem cebola", nota: false, titulo: true },
                { tag: "desligado", observacao: "alergia a camarão", nota: false, titulo: false, palavras: [] }
            ]
        }

        function test_dialogo(dado) {
            if (dado.palavras !== undefined)
                OpcoesQuadro.palavrasAtencao = dado.palavras
            const pedido = Fixtures.fonte.adicionar({
                itens: [{ descricao: "Pizza vegana", observacao: dado.observacao, status: 1 }] })
            const dialogo = createTemporaryObject(dialogoComponent, raiz, {
                item: pedido.itensAguardando.get(0).clone() })
            dialogo.open()
            tryCompare(dialogo, "opened", true)
            const nota = findChild(dialogo.contentItem, "observacaoAtencao")
            compare(nota.visible, dado.nota)
            if (dado.nota)
                conferirMarca(nota.texto, true)
            conferirMarca(findChild(dialogo.header, "tituloItem"), dado.titulo)
            dialogo.close()
        }

        // The key map explains the colours in force; off, it shows none of it.
        function test_legenda() {
            OpcoesQuadro.coresTipoPedido = raiz.coresTeste
            const pagina = createTemporaryObject(atalhosComponent, raiz)
            const legenda = findChild(pagina, "legendaTipos")
            verify(legenda.visible)
            const amostras = todos(legenda, "amostraTipo")
            compare(amostras.length, 5)
            for (let i = 0; i < 5; ++i)
                verify(Qt.colorEqual(amostras[i].color, raiz.coresTeste[i]))
            conferirMarca(findChild(pagina, "legendaAtencao"), true)

            OpcoesQuadro.coresTipo = false
            OpcoesQuadro.palavrasAtencao = []
            verify(!legenda.visible)
            verify(!findChild(pagina, "legendaAtencao").visible)
        }
    }
}
