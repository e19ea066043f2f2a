import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

Item {
    id: raiz

    width: 1000
    height: 900

    property var erros: []
    // What the details dialog gave back for the row after closing, as { descricao, status }.
    property var atualizacoes: []

    Connections {
        target: DialogService
        function onRequested(request) {
            raiz.erros = raiz.erros.concat([request.message])
            request.finish(false)
        }
    }

    // The list stands alone here: the test does what the board does with a details dialog,
    // from here, which outlives the list.
    function ligarDetalhes(dialogo) {
        dialogo.itemStatusChangeRequested.connect(function (item, status) {
            Fixtures.controlador.solicitarStatusItem(raiz, item, status)
        })
        dialogo.itemStatusUpdateRequested.connect(function (item, status) {
            raiz.atualizacoes = raiz.atualizacoes.concat([{ descricao: item.descricao, status: status.value }])
            Fixtures.controlador.atualizarStatusItem(item, status)
        })
    }

    Component {
        id: itensComponent
        ItensWidget {
            width: 450
            height: 800
            onItemDetailsOpened: (dialogo) => raiz.ligarDetalhes(dialogo)
        }
    }

    Connections {
        target: Fixtures.controlador
        function onFalhaAlteracao(solicitante, mensagem, pilha) {
            if (solicitante === raiz)
                DialogService.errorDialog(mensagem, pilha)
        }
    }

    Component {
        id: observacaoComponent
        ObservacaoWidget {
            width: 450
        }
    }

    TestCase {
        name: "ItensPedido"
        when: windowShown

        property var dialogos: []

        function init() {
            Fixtures.reiniciar()
            raiz.erros = []
            raiz.atualizacoes = []
        }

        // A dialog left open by a failed test would take the next test's clicks.
        function cleanup() {
            for (let i = 0; i < dialogos.length; ++i) {
                if (dialogos[i] && typeof dialogos[i].close === "function")
                    dialogos[i].close()
            }
            dialogos = []
        }

        function abrirDetalhes(lista) {
            mouseClick(findChild(linha(lista, 0), "botaoDetalhes"))
            const dialogo = lista.dialogoAberto
            verify(dialogo)
            dialogos.push(dialogo)
            tryCompare(dialogo, "opened", true)
            return dialogo
        }

        function semEspacos(texto) {
            return texto.replace(/\u200B/g, "")
        }

        // Every descendant with that objectName, in tree order.
        function todos(item, nome) {
            let achados = []
            for (let i = 0; i < item.children.length; ++i) {
                const filho = item.children[i]
                if (filho.objectName === nome)
                    achados.push(filho)
                achados = achados.concat(todos(filho, nome))
            }
            return achados
        }

        function criarLista(dados) {
            const pedido = Fixtures.fonte.adicionar(dados)
            const lista = createTemporaryObject(itensComponent, raiz, { pedido: pedido })
            verify(lista)
            tryVerify(function () { return lista.lista.itemAtIndex(0) !== null })
            return lista
        }

        function linha(lista, indice) {
            return lista.lista.itemAtIndex(indice)
        }

        function test_formato_da_quantidade_data() {
            return [
                { tag: "inteiro", quantidade: 2, casas: 0, inicio: "2x " },
                { tag: "duas casas", quantidade: 2, casas: 2, inicio: "2,00x " },
                { tag: "milhar", quantidade: 1000, casas: 0, inicio: "1.000x " },
                { tag: "tres casas", quantidade: 1.5, casas: 3, inicio: "1,500x " }
            ]
        }

        function test_formato_da_quantidade(dado) {
            const lista = criarLista({ itens: [{ descricao: "Carne", quantidade: dado.quantidade,
                                                 casas: dado.casas }] })
            const texto = findChild(linha(lista, 0), "linhaItem")
            compare(semEspacos(texto.text), dado.inicio + "Carne")
            compare(texto.maximumLineCount, 3)
            compare(texto.elide, Text.ElideRight)
        }

        function test_itens_iguais_numa_linha_somada() {
            const lista = criarLista({ itens: [{ descricao: "X-Bacon" }, { descricao: "X-Bacon" },
                                               { descricao: "X-Bacon" }] })
            compare(lista.lista.count, 1)
            compare(semEspacos(findChild(linha(lista, 0), "linhaItem").text), "3x X-Bacon")
        }

        function test_linhas_de_sabores_data() {
            return [
                { tag: "dois sabores", combo: false, sabores: ["Calabresa", "Atum"],
                  linhas: ["1/2x Calabresa", "1/2x Atum"] },
                { tag: "tres sabores", combo: false, sabores: ["A", "B", "C"],
                  linhas: ["1/3x A", "1/3x B", "1/3x C"] },
                { tag: "combo", combo: true, sabores: ["Hambúrguer", "Suco"],
                  linhas: ["1x Hambúrguer", "1x Suco"] }
            ]
        }

        function test_linhas_de_sabores(dado) {
            const lista = criarLista({ itens: [{ descricao: "Pizza", sabores: dado.sabores,
                                                 combo: dado.combo }] })
            const linhas = todos(linha(lista, 0), "linhaSabor").map(t => t.text)
            compare(linhas, dado.linhas)
        }

        function test_limite_de_linhas_da_observacao_data() {
            return [
                { tag: "20", tamanho: 20, linhas: 1 },
                { tag: "21", tamanho: 21, linhas: 2 },
                { tag: "30", tamanho: 30, linhas: 2 },
                { tag: "31", tamanho: 31, linhas: 3 }
            ]
        }

        function test_limite_de_linhas_da_observacao(dado) {
            const observacao = createTemporaryObject(observacaoComponent, raiz,
                                                     { observacao: "a".repeat(dado.tamanho) })
            verify(observacao.visible)
            compare(observacao.texto.maximumLineCount, dado.linhas)
            compare(observacao.texto.elide, Text.ElideRight)
            // On a narrow card the note would need more lines; it stops at the limit.
            observacao.width = 90
            compare(observacao.texto.lineCount, dado.linhas)
            verify(observacao.texto.truncated)
        }

        function test_observacao_em_branco_nao_ocupa_espaco() {
            const observacao = createTemporaryObject(observacaoComponent, raiz, { observacao: "   " })
            verify(!observacao.visible)
            compare(observacao.implicitHeight, 0)
        }

        function test_observacao_destacada_tem_fundo_e_espaco() {
            const observacao = createTemporaryObject(observacaoComponent, raiz,
                                                     { observacao: "Sem sal", destacar: true })
            compare(observacao.implicitHeight, observacao.texto.implicitHeight + 16)
            compare(observacao.texto.x, 8)
        }

        function test_item_excluido_riscado_em_vermelho() {
            const lista = criarLista({ itens: [{ descricao: "Salada", deletado: true, status: 1,
                                                 observacao: "Molho à parte" }] })
            const texto = findChild(linha(lista, 0), "linhaItem")
            verify(texto.font.strikeout)
            verify(Qt.colorEqual(texto.color, "#F44336"))
            const observacao = findChild(linha(lista, 0), "observacaoItem")
            verify(observacao.visible)
            verify(observacao.texto.font.strikeout)
            verify(Qt.colorEqual(observacao.texto.color, "#F44336"))
        }

        // The point of sale edits an order on the board: the rows show what changed.
        function test_alteracoes_marcadas_nas_linhas() {
            const lista = criarLista({ itens: [
                { descricao: "X-Bacon", quantidade: 2, externalId: "a" },
                { descricao: "Coca-Cola", externalId: "b" },
                { descricao: "Suco", externalId: "c" }] })
            Fixtures.fonte.adicionar({ itens: [
                { descricao: "X-Bacon", quantidade: 3, externalId: "a" },
                { descricao: "Coca-Cola", externalId: "b", deletado: true },
                { descricao: "Água", externalId: "d" }] })
            tryCompare(lista.lista, "count", 4)
            tryVerify(function () { return linha(lista, 3) !== null })

            const trocada = linha(lista, 0)
            const anterior = findChild(trocada, "quantidadeAnterior")
            verify(anterior.visible)
            compare(semEspacos(anterior.text), "2x")
            verify(anterior.font.strikeout)
            const texto = findChild(trocada, "linhaItem")
            compare(semEspacos(texto.text), "3x X-Bacon")
            verify(!texto.font.strikeout)
            verify(anterior.x + anterior.width <= 0, "beside the new quantity, before it")
            verify(!findChild(trocada, "marcaAlteracao").visible)

            // Deleted at the source, and dropped by it: both struck through and marked.
            for (const indice of [1, 2]) {
                const cancelada = linha(lista, indice)
                verify(findChild(cancelada, "linhaItem").font.strikeout)
                const marca = findChild(cancelada, "marcaAlteracao")
                verify(marca.visible)
                compare(marca.texto, "Cancelado")
                verify(Qt.colorEqual(marca.color, AppTheme.itemMarkCancelledBackground))
                verify(!findChild(cancelada, "quantidadeAnterior").visible)
            }
            compare(semEspacos(findChild(linha(lista, 2), "linhaItem").text), "1x Suco")

            const nova = linha(lista, 3)
            compare(semEspacos(findChild(nova, "linhaItem").text), "1x Água")
            const marcaNova = findChild(nova, "marcaAlteracao")
            verify(marcaNova.visible)
            compare(marcaNova.texto, "Novo")
            verify(Qt.colorEqual(marcaNova.color, AppTheme.itemMarkNewBackground))
            verify(marcaNova.height >= AppTheme.itemMarkTextSize)
        }

        function test_item_finalizado_em_cinza_com_marca() {
            const lista = criarLista({ itens: [{ descricao: "Suco", status: 2 }, { descricao: "Pão", status: 1 }] })
            const pronto = linha(lista, 0)
            verify(Qt.colorEqual(findChild(pronto, "linhaItem").color, "#757575"))
            verify(findChild(pronto, "itemFinalizado").visible)
            verify(!findChild(linha(lista, 1), "itemFinalizado").visible)
            verify(findChild(linha(lista, 1), "botaoDetalhes").visible)
        }

        function test_pedido_finalizado_sem_marcas_nem_detalhes() {
            const lista = criarLista({ itens: [{ descricao: "Suco", status: 2 }] })
            verify(lista.pedido.finalizado)
            verify(!findChild(linha(lista, 0), "acoesItem").visible)
        }

        function test_detalhes_aplicam_o_status_depois_de_fechar() {
            const lista = criarLista({ itens: [{ descricao: "Pão", status: 1 }] })
            const item = lista.pedido.itensAguardando.get(0)
            const dialogo = abrirDetalhes(lista)
            // The dialog works on a copy.
            verify(dialogo.item !== item)
            mouseClick(findChild(dialogo, "botaoFinalizarItem"))
            tryCompare(Fixtures.fonte.escritasItens, "length", 1)
            tryCompare(dialogo.item, "finalizado", true)
            verify(!item.finalizado)
            compare(raiz.atualizacoes.length, 0)

            mouseClick(findChild(dialogo, "botaoFechar"))
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
            compare(raiz.atualizacoes[0].status, StatusPedidoEnum.finalizado.value)
            compare(lista.dialogoAberto, null)
        }

        function test_dialogo_continua_se_o_cartao_sai() {
            const lista = criarLista({ itens: [{ descricao: "Pão", status: 1 }] })
            const dialogo = abrirDetalhes(lista)
            lista.destroy()
            tryVerify(function () { return findChild(raiz, "listaItens") === null })
            verify(dialogo.opened)
            mouseClick(findChild(dialogo, "botaoFinalizarItem"))
            tryCompare(dialogo.item, "finalizado", true)
            mouseClick(findChild(dialogo, "botaoFechar"))
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
        }

        // Closing the dialog while its write runs loses nothing: the write ends on its own and the
        // row gets its outcome.
        function test_fechar_durante_a_escrita_aplica_o_resultado() {
            const lista = criarLista({ itens: [{ descricao: "Pão", status: 1 }] })
            const dialogo = abrirDetalhes(lista)
            Fixtures.fonte.segurar = true
            mouseClick(findChild(dialogo, "botaoFinalizarItem"))
            tryCompare(Fixtures.fonte.escritasItens, "length", 1)
            mouseClick(findChild(dialogo, "botaoFechar"))
            tryCompare(dialogo, "opened", false)
            wait(300)
            compare(raiz.atualizacoes.length, 0)

            Fixtures.fonte.liberar()
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
            compare(raiz.atualizacoes[0].status, StatusPedidoEnum.finalizado.value)
            compare(raiz.erros, [])
            compare(lista.dialogoAberto, null)
        }

        function test_fechar_durante_uma_escrita_que_falha_mostra_a_falha() {
            const lista = criarLista({ itens: [{ descricao: "Pão", status: 1 }] })
            const dialogo = abrirDetalhes(lista)
            Fixtures.fonte.segurar = true
            Fixtures.fonte.falha = "Sem conexão"
            mouseClick(findChild(dialogo, "botaoFinalizarItem"))
            mouseClick(findChild(dialogo, "botaoFechar"))
            Fixtures.fonte.liberar()
            tryCompare(raiz, "erros", ["Sem conexão"])
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
            compare(raiz.atualizacoes[0].status, StatusPedidoEnum.emAndamento.value)
        }

        function test_fechar_sem_alterar_aplica_o_mesmo_status() {
            const lista = criarLista({ itens: [{ descricao: "Pão", status: 1 }] })
            const dialogo = abrirDetalhes(lista)
            mouseClick(findChild(dialogo, "botaoFechar"))
            tryVerify(function () { return raiz.atualizacoes.length === 1 })
            compare(raiz.atualizacoes[0].status, StatusPedidoEnum.emAndamento.value)
            compare(Fixtures.fonte.escritasItens.length, 0)
        }

        // An order replaced by a newer read is discarded before its card's delegates go; its
        // add-ons die first and the lines that showed them must not fail on the way out.
        function test_pedido_descartado_com_a_lista_na_tela() {
            failOnWarning(/TypeError/)
            const lista = criarLista({ itens: [{ descricao: "Pizza", complementos: ["Borda"],
                                                 sabores: ["Calabresa", "Marguerita"] }] })
            Fixtures.fonte.remover(lista.pedido)
            wait(0)
            verify(lista.pedido === null)
        }
    }
}
