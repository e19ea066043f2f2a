import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

Item {
    id: raiz

    width: 1500
    height: 1000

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

    // What the dialog gave back after closing, as { item, status }.
    property var atualizacoes: []

    Component {
        id: dialogoComponent
        DetalhesItemPedidoDialog {
            onItemStatusChangeRequested: (item, status) => Fixtures.controlador.solicitarStatusItem(raiz, item, status)
            onItemStatusUpdateRequested: (item, status) => {
                raiz.atualizacoes = raiz.atualizacoes.concat([{ item: item, status: status.value }])
            }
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
        name: "DetalhesItemPedido"
        when: windowShown

        function init() {
            Fixtures.reiniciar()
            raiz.erros = []
            raiz.quantidadeErros = 0
            raiz.atualizacoes = []
        }

        // Opens the details of the first line of an order made of one item.
        function abrir(item) {
            const pedido = Fixtures.fonte.adicionar({ itens: [item] })
            const linha = pedido.itensAguardando.get(0)
            const dialogo = createTemporaryObject(dialogoComponent, raiz, { item: linha.clone(), origem: linha })
            dialogo.open()
            tryCompare(dialogo, "opened", true)
            return dialogo
        }

        function test_acoes_por_status_data() {
            return [
                { tag: "aguardando", item: { status: 0 }, acoes: false },
                { tag: "em preparo", item: { status: 1 }, acoes: true, finalizar: true, voltar: false },
                { tag: "finalizado", item: { status: 2 }, acoes: true, finalizar: false, voltar: true },
                { tag: "excluido", item: { status: 0, deletado: true }, acoes: true, linha: false }
            ]
        }

        function test_acoes_por_status(dado) {
            const dialogo = abrir(dado.item)
            compare(dialogo.actions.length, dado.acoes ? 1 : 0)
            if (!dado.acoes)
                return
            const linha = findChild(dialogo.acao, "acoesDetalhes")
            if (dado.linha === false) {
                verify(!linha.visible)
                return
            }
            verify(linha.visible)
            compare(findChild(linha, "botaoFinalizarItem").visible, dado.finalizar)
            compare(findChild(linha, "botaoVoltarItem").visible, dado.voltar)
            if (dado.voltar)
                verify(Qt.colorEqual(findChild(linha, "botaoVoltarItem").cor, StatusPedidoEnum.emAndamento.cor))
            if (dado.finalizar)
                verify(Qt.colorEqual(findChild(linha, "botaoFinalizarItem").cor, "#36AB4E"))
        }

        function test_finalizar_e_voltar_mudam_a_copia() {
            const dialogo = abrir({ status: 1 })
            mouseClick(findChild(dialogo.acao, "botaoFinalizarItem"))
            tryCompare(dialogo.item, "finalizado", true)
            verify(findChild(dialogo.acao, "botaoVoltarItem").visible)
            verify(!findChild(dialogo.acao, "botaoFinalizarItem").visible)
            mouseClick(findChild(dialogo.acao, "botaoVoltarItem"))
            tryCompare(dialogo.item, "emAndamento", true)
            compare(Fixtures.fonte.escritasItens.map(e => e.status),
                    [StatusPedidoEnum.finalizado.value, StatusPedidoEnum.emAndamento.value])
        }

        function test_escrita_em_curso_bloqueia_com_spinner() {
            const dialogo = abrir({ status: 1 })
            Fixtures.fonte.segurar = true
            const finalizar = findChild(dialogo.acao, "botaoFinalizarItem")
            mouseClick(finalizar)
            verify(dialogo.item.alterandoStatus)
            verify(finalizar.carregando)
            verify(finalizar.bloqueado)
            mouseClick(finalizar)
            compare(Fixtures.fonte.escritasItens.length, 1)
            Fixtures.fonte.liberar()
            tryCompare(dialogo.item, "finalizado", true)
        }

        function test_falha_mantem_finalizar_disponivel() {
            const dialogo = abrir({ status: 1 })
            Fixtures.fonte.falha = "Sem conexão"
            mouseClick(findChild(dialogo.acao, "botaoFinalizarItem"))
            tryCompare(raiz, "quantidadeErros", 1)
            compare(raiz.erros[0], "Sem conexão")
            verify(dialogo.opened)
            verify(!dialogo.item.finalizado)
            const finalizar = findChild(dialogo.acao, "botaoFinalizarItem")
            verify(finalizar.visible)
            verify(!finalizar.bloqueado)
        }

        function test_titulo_do_item_excluido() {
            const dialogo = abrir({ descricao: "Salada", quantidade: 2, deletado: true })
            const titulo = findChild(dialogo, "tituloItem")
            compare(titulo.text.replace(/\u200B/g, ""), "2x Salada")
            verify(titulo.font.strikeout)
            verify(Qt.colorEqual(titulo.color, "#F44336"))
            compare(titulo.maximumLineCount, 1)
        }

        function test_imagem_data() {
            return [
                { tag: "sem imagem", item: {}, imagem: false, icone: true },
                { tag: "bytes e endereco", item: { imagemPng: true, imagemUrl: "http://127.0.0.1:9/x.png" },
                  imagem: true, icone: false },
                { tag: "endereco vazio", item: { imagemUrl: "" }, imagem: false, icone: true }
            ]
        }

        function test_imagem(dado) {
            const dialogo = abrir(dado.item)
            const imagem = findChild(dialogo, "imagem")
            if (dado.imagem) {
                // The bytes are shown; the address is never loaded.
                verify(String(imagem.source).startsWith("data:image/png;base64,"))
                tryCompare(imagem, "status", Image.Ready)
            }
            compare(imagem.visible, dado.imagem)
            compare(findChild(dialogo, "semImagem").visible, dado.icone)
            verify(!findChild(dialogo, "carregandoImagem").visible)
        }

        function test_endereco_que_falha_mostra_o_icone() {
            const dialogo = abrir({ imagemUrl: "file:///nao/existe.png" })
            tryVerify(function () { return findChild(dialogo, "semImagem").visible })
            verify(!findChild(dialogo, "imagem").visible)
        }

        function test_secoes_data() {
            return [
                { tag: "vazias", item: { ingredientes: "  ", modoPreparo: null, descricaoDetalhada: " " },
                  sabores: false, complementos: false, ingredientes: "Nenhum ingrediente informado.",
                  modo: "Nenhum modo de preparo informado.",
                  descricao: "Nenhuma descrição detalhada informada." },
                { tag: "preenchidas", item: { ingredientes: "Pão", modoPreparo: "Assar", sabores: ["A", "B"],
                                              complementos: ["Ovo"], descricaoDetalhada: "Grande" },
                  sabores: true, complementos: true, ingredientes: "Pão", modo: "Assar", descricao: "Grande" }
            ]
        }

        function test_secoes(dado) {
            const dialogo = abrir(dado.item)
            compare(findChild(dialogo, "secaoSabores").visible, dado.sabores)
            compare(findChild(dialogo, "secaoComplementos").visible, dado.complementos)
            verify(findChild(dialogo, "secaoIngredientes").visible)
            verify(findChild(dialogo, "secaoModoPreparo").visible)
            compare(findChild(dialogo, "ingredientes").text, dado.ingredientes)
            compare(findChild(dialogo, "modoPreparo").text, dado.modo)
            compare(findChild(dialogo, "descricaoDetalhada").text.replace(/\u200B/g, ""), dado.descricao)
            compare(findChild(dialogo, "descricaoDetalhada").maximumLineCount, 3)
        }

        // Closed, it gives the row's item the status its copy ended with.
        function test_fechar_devolve_o_status_da_copia() {
            const dialogo = abrir({ status: 1 })
            mouseClick(findChild(dialogo.acao, "botaoFinalizarItem"))
            tryCompare(dialogo.item, "finalizado", true)
            mouseClick(findChild(dialogo, "botaoFechar"))
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
            compare(raiz.atualizacoes[0].item, dialogo.origem)
            compare(raiz.atualizacoes[0].status, StatusPedidoEnum.finalizado.value)
            verify(!dialogo.origem.finalizado)
        }

        function test_largura_e_toque_fora() {
            const dialogo = abrir({ status: 1 })
            compare(dialogo.width, dialogo.parent.width / 1.5)
            mouseClick(raiz, 5, 5)
            verify(dialogo.opened)
        }
    }
}
