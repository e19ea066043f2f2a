import QtQuick
import QtTest
import Tavrik.Vinculacao
import VinculacaoTest

Item {
    id: window

    width: 1280
    height: 800

    Component {
        id: pageComponent

        VinculacaoPage {
            anchors.fill: parent
            title: "Tavrik"
            logo: ""
            background: ""
        }
    }

    Item {
        id: lowWindow

        width: 800
        height: 300
    }

    Component {
        id: handlerComponent

        RecordingHandler {}
    }

    TestCase {
        id: test

        name: "VinculacaoPage"
        when: windowShown

        property int errorCount: 0
        property string lastError: ""
        property var handler: null

        function init() {
            errorCount = 0
            lastError = ""
            handler = createTemporaryObject(handlerComponent, test)
        }

        function createPage(parentItem) {
            const page = createTemporaryObject(pageComponent, parentItem || window, {
                vinculacaoHandler: handler,
                errorHandler: function (message, stackTrace) {
                    test.errorCount += 1
                    test.lastError = message
                }
            })
            verify(page)
            const field = findChild(page, "documentoField")
            field.forceActiveFocus()
            return page
        }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // Delete before a separator takes the digit after it, as Backspace after one takes the
        // digit before it; the caret stays where the key left it.
        function test_deletingAcrossASeparator_data() {
            return [
                { tag: "Delete before .", key: Qt.Key_Delete, caret: 3, text: "529.822.472-5", after: 3 },
                { tag: "Backspace after .", key: Qt.Key_Backspace, caret: 4, text: "529.822.472-5", after: 2 },
                { tag: "Delete before -", key: Qt.Key_Delete, caret: 11, text: "529.982.247-5", after: 11 }
            ]
        }
        function test_deletingAcrossASeparator(data) {
            const page = createPage()
            const field = findChild(page, "documentoField")
            type("52998224725")
            compare(field.text, "529.982.247-25")
            field.cursorPosition = data.caret
            keyClick(data.key)
            compare(field.text, data.text)
            compare(field.cursorPosition, data.after)
        }

        // One way into the field: keys (as fast as the test sends them), a selection, the
        // clipboard, an input method, a value set by the program, undo.
        function perform(field, step) {
            if (step.keys !== undefined) {
                type(step.keys)
            } else if (step.key !== undefined) {
                keyClick(step.key, step.modifiers || Qt.NoModifier)
            } else if (step.select !== undefined) {
                // From the first position to the second: the caret ends on the second.
                field.select(step.select[0], step.select[1])
            } else if (step.caret !== undefined) {
                field.cursorPosition = step.caret
            } else if (step.paste !== undefined) {
                InputHelper.setClipboard(step.paste)
                keyClick(Qt.Key_V, Qt.ControlModifier)
            } else if (step.commit !== undefined) {
                InputHelper.commit(field, step.commit, step.replaceFrom || 0, step.replaceLength || 0)
            } else if (step.set !== undefined) {
                field.text = step.set
            } else {
                fail("unknown step " + JSON.stringify(step))
            }
        }

        // Every way in gives the same masked document, whatever was there before.
        function test_everyWayInIsMasked_data() {
            const cpf = "529.982.247-25"
            const cnpj = "11.222.333/0001-81"
            const backspace = { key: Qt.Key_Backspace }
            return [
                { tag: "cpf typed", steps: [{ keys: "52998224725" }], text: cpf, cursor: 14 },
                { tag: "cnpj typed", steps: [{ keys: "11222333000181" }], text: cnpj, cursor: 18 },
                { tag: "cpf typed with its separators", steps: [{ keys: cpf }], text: cpf, cursor: 14 },
                { tag: "cnpj typed with its separators", steps: [{ keys: cnpj }], text: cnpj, cursor: 18 },
                { tag: "cnpj typed over a selected cpf",
                  steps: [{ keys: "52998224725" }, { select: [0, 14] }, { keys: "11222333000181" }],
                  text: cnpj, cursor: 18 },
                { tag: "cnpj pasted", steps: [{ paste: cnpj }], text: cnpj, cursor: 18 },
                { tag: "cnpj's digits pasted", steps: [{ paste: "11222333000181" }], text: cnpj, cursor: 18 },
                { tag: "cpf pasted with spaces around", steps: [{ paste: " " + cpf + " " }], text: cpf, cursor: 14 },
                { tag: "cpf pasted over a selected cnpj",
                  steps: [{ keys: "11222333000181" }, { select: [18, 0] }, { paste: cpf }],
                  text: cpf, cursor: 14 },
                { tag: "digits pasted in the middle",
                  steps: [{ keys: "52925" }, { caret: 3 }, { paste: "982247" }], text: cpf, cursor: 11 },
                { tag: "a digit typed over itself and the dot after it",
                  steps: [{ keys: "52998" }, { select: [2, 4] }, { keys: "9" }], text: "529.98", cursor: 3 },
                { tag: "digits pasted over themselves and the dot after them",
                  steps: [{ keys: "52998224725" }, { select: [0, 4] }, { paste: "529" }], text: cpf, cursor: 3 },
                { tag: "an input method's digit over itself and the dot after it",
                  steps: [{ keys: "52998" }, { caret: 4 }, { commit: "9", replaceFrom: -2, replaceLength: 2 }],
                  text: "529.98", cursor: 3 },
                { tag: "an input method's cnpj", steps: [{ commit: "11222333000181" }], text: cnpj, cursor: 18 },
                { tag: "Backspace after the dash of a document set by the program",
                  steps: [{ set: "529.982.247-24" }, { caret: 12 }, backspace],
                  text: "529.982.242-4", cursor: 10 },
                { tag: "Delete before the dash of a document set by the program",
                  steps: [{ set: "529.982.247-24" }, { caret: 11 }, { key: Qt.Key_Delete }],
                  text: "529.982.247-4", cursor: 11 },
                { tag: "Backspace after a dot once Ctrl+Z has put a digit back",
                  steps: [{ keys: "52998" }, backspace, { key: Qt.Key_Z, modifiers: Qt.ControlModifier },
                          { caret: 4 }, backspace],
                  text: "529.8", cursor: 2 }
            ]
        }
        function test_everyWayInIsMasked(data) {
            const page = createPage()
            const field = findChild(page, "documentoField")
            for (const step of data.steps)
                perform(field, step)
            compare(field.text, data.text)
            compare(field.cursorPosition, data.cursor)
        }

        function test_emptyFieldShowsRequired_data() {
            return [{ tag: "Enter", key: Qt.Key_Enter }, { tag: "Return", key: Qt.Key_Return }]
        }
        function test_emptyFieldShowsRequired(data) {
            const page = createPage()
            const erro = findChild(page, "documentoErro")
            verify(!erro.visible)

            keyClick(data.key)

            tryCompare(erro, "visible", true)
            compare(erro.text, "Campo obrigatório")
            compare(page.controller.etapa, 1)
            compare(page.controller.cpfCnpj, "")
        }

        function test_typingIsMasked() {
            const page = createPage()
            type("52998224725")
            compare(findChild(page, "documentoField").text, "529.982.247-25")
            type("0")
            compare(findChild(page, "documentoField").text, "52.998.224/7250")
        }

        function test_buttonShowsInvalidDocument() {
            const page = createPage()
            type("52998224724")
            mouseClick(findChild(page, "vincularButton"))
            const erro = findChild(page, "documentoErro")
            tryCompare(erro, "text", "CPF/CNPJ inválido")
            compare(page.controller.etapa, 1)
            compare(errorCount, 0)
        }

        function test_refusedConnectionShowsTheErrorAndStepOne() {
            const page = createPage()
            type("52998224725")
            keyClick(Qt.Key_Return)
            tryCompare(test, "errorCount", 1)
            compare(lastError, "Exception: Não foi possível conectar ao servidor.")
            compare(page.controller.etapa, 1)
            compare(page.controller.loading, false)
            verify(findChild(page, "primeiraEtapa").visible)
            compare(findChild(page, "documentoField").text, "529.982.247-25")
            verify(!findChild(page, "documentoErro").visible)
            // Still listening: Enter tries again.
            keyClick(Qt.Key_Return)
            tryCompare(test, "errorCount", 2)
        }

        function test_testCompanyReachesStepTwo() {
            const page = createPage()
            type("11222333000181")
            keyClick(Qt.Key_Return)
            tryCompare(page.controller, "etapa", 2)
            compare(handler.count, 1)
            compare(handler.cpfCnpj, "11222333000181")
            verify(!findChild(page, "primeiraEtapa").visible)
            verify(findChild(page, "segundaEtapa").visible)
            compare(findChild(page, "codigoText").text, "")
            const qr = findChild(page, "qrCode")
            compare(qr.width, 120)
            compare(qr.height, 120)
            verify(qr.modules > 0)
            // Enter on step 2 starts nothing.
            keyClick(Qt.Key_Return)
            compare(handler.count, 1)
            compare(errorCount, 0)
        }

        function test_asksAsThisApplication() {
            const page = createPage()
            compare(page.aplicativo, 1)
            compare(page.controller.aplicativo, AplicativoVinculadoEnum.tavrik)
        }

        function test_panelSpansTheWidth() {
            const page = createPage()
            const panel = findChild(page, "vinculacaoPanel")
            compare(panel.width, window.width)
            verify(panel.height < window.height)
            compare(panel.y, (window.height - panel.height) / 2)
        }

        function test_lowWindowScrollsInsideThePanel() {
            const page = createPage(lowWindow)
            const panel = findChild(page, "vinculacaoPanel")
            compare(panel.height, lowWindow.height)
            const scroller = findChild(page, "vinculacaoScroller")
            compare(scroller.height, lowWindow.height - 80)
            verify(scroller.contentHeight > scroller.height)
        }
    }
}
