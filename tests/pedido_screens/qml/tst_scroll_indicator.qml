import QtQuick
import QtTest
import Tavrik

Item {
    id: raiz

    width: 400
    height: 400

    Flickable {
        id: area
        width: 300
        height: 200
        contentWidth: width
        contentHeight: 1000
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            width: area.width
            height: area.contentHeight
            color: "lightgrey"
        }
    }

    ScrollIndicatorWidget {
        id: indicador
        scrollController: area
        anchors.right: area.right
        anchors.bottom: area.bottom
        insetRight: 6
    }

    TestCase {
        name: "ScrollIndicator"
        when: windowShown

        function init() {
            area.contentHeight = 1000
            area.contentY = 0
        }

        function test_lista_que_cabe_nao_mostra() {
            area.contentHeight = 150
            verify(!indicador.visible)
            compare(indicador.width, 0)
            area.contentHeight = 200
            verify(!indicador.visible)
        }

        function test_no_fim_some_e_um_pixel_acima_aparece() {
            verify(indicador.visible)
            area.contentY = 800
            verify(!indicador.visible)
            area.contentY = 799
            verify(indicador.visible)
        }

        function test_conteudo_que_cresce_mostra() {
            area.contentHeight = 100
            verify(!indicador.visible)
            area.contentHeight = 600
            verify(indicador.visible)
        }

        function test_botao_rola_ate_o_fim() {
            const botao = findChild(indicador, "scrollIndicatorButton")
            compare(indicador.width, botao.width + 6)
            mouseClick(botao)
            tryCompare(area, "contentY", 800)
            verify(!indicador.visible)
        }
    }
}
