import QtQuick
import QtTest
import Tavrik
import PedidoScreensTest

Item {
    id: raiz

    width: 600
    height: 300

    Component {
        id: cabecalhoComponent
        InformacoesPedidoWidget {
            width: 450
        }
    }

    TestCase {
        name: "SeloEspera"
        when: windowShown

        function init() {
            Fixtures.reiniciar()
            OpcoesQuadro.minutosAtencao = 10
            OpcoesQuadro.minutosAtraso = 20
        }

        function cleanup() {
            OpcoesQuadro.minutosAtencao = 10
            OpcoesQuadro.minutosAtraso = 20
        }

        function criar(minutos, status) {
            const pedido = Fixtures.pedido({ itens: [{ minutos: minutos, status: status || 0 }] })
            const cabecalho = createTemporaryObject(cabecalhoComponent, raiz, { pedido: pedido })
            verify(cabecalho)
            return cabecalho
        }

        // What each level looks like; "hoje" is the look the badge always had.
        function conferir(cabecalho, aspecto) {
            const selo = findChild(cabecalho, "relogio")
            const tempo = findChild(cabecalho, "tempo")
            const icone = findChild(cabecalho, "iconeTempo")
            verify(Qt.colorEqual(tempo.color, "white"))
            verify(Qt.colorEqual(icone.color, "white"))
            if (aspecto === "hoje") {
                verify(Qt.colorEqual(selo.color, Qt.rgba(1, 1, 1, 0.2)))
                compare(tempo.font.weight, Font.Normal)
                compare(selo.border.width, 0)
                compare(icone.name, "schedule")
            } else {
                compare(tempo.font.bold, true)
                compare(selo.color.a, 1)
                verify(selo.color.hslLightness < 0.35)
                compare(selo.border.width, aspecto === "atrasado" ? 2 : 0)
                compare(icone.name, aspecto === "atrasado" ? "alarm" : "schedule")
            }
        }

        function test_aspecto_por_nivel_data() {
            return [
                { tag: "recente", minutos: 5, atencao: 10, atraso: 20, nivel: PedidoStore.Normal, aspecto: "hoje" },
                { tag: "atenção", minutos: 12, atencao: 10, atraso: 20, nivel: PedidoStore.Atencao, aspecto: "atencao" },
                { tag: "atrasado", minutos: 25, atencao: 10, atraso: 20, nivel: PedidoStore.Atrasado, aspecto: "atrasado" },
                { tag: "desligados", minutos: 600, atencao: 0, atraso: 0, nivel: PedidoStore.Normal, aspecto: "hoje" },
                { tag: "finalizado", minutos: 600, atencao: 10, atraso: 20, status: 2, nivel: PedidoStore.Normal, aspecto: "hoje" }
            ]
        }

        function test_aspecto_por_nivel(dado) {
            OpcoesQuadro.minutosAtencao = dado.atencao
            OpcoesQuadro.minutosAtraso = dado.atraso
            const cabecalho = criar(dado.minutos, dado.status)
            compare(cabecalho.pedido.nivelEspera, dado.nivel)
            conferir(cabecalho, dado.aspecto)
        }

        // The late badge breathes in colour only: nothing around it moves.
        function test_atrasado_pulsa_sem_mover() {
            const cabecalho = criar(25)
            const selo = findChild(cabecalho, "relogio")
            const x = selo.x, largura = selo.width, altura = cabecalho.height
            const inicial = selo.color.toString()
            tryVerify(function () { return selo.pulso > 0.5 }, 10000)
            verify(!Qt.colorEqual(selo.color, inicial))
            compare(selo.x, x)
            compare(selo.width, largura)
            compare(cabecalho.height, altura)
            compare(selo.scale, 1)
        }

        // A change of the options shows at once on an open card.
        function test_opcoes_mudam_o_aspecto() {
            const cabecalho = criar(25)
            conferir(cabecalho, "atrasado")
            OpcoesQuadro.minutosAtraso = 0
            conferir(cabecalho, "atencao")
            OpcoesQuadro.minutosAtencao = 0
            conferir(cabecalho, "hoje")
        }
    }
}
