import QtQuick
import QtQuick.Controls
import QtTest
import Tavrik

Item {
    id: window
    width: 800
    height: 600

    DialogHost {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        property var answers: []

        function init() {
            answers = []
        }

        function cleanup() {
            for (let popup of host.openDialogs)
                popup.close()
            tryVerify(() => host.openDialogs.length === 0)
        }

        function record(answer) {
            answers = answers.concat([answer])
        }

        function openedDialog() {
            tryVerify(() => host.openDialogs.length === 1)
            const popup = host.openDialogs[0]
            tryCompare(popup, "opened", true)
            return popup
        }

        function confirm() {
            DialogService.confirmBottomSheet("Deseja desvincular o aplicativo?", "Desvincular").then(record)
            return openedDialog()
        }

        function test_sheetTexts() {
            const sheet = confirm()
            compare(sheet.message, "Deseja desvincular o aplicativo?")
            compare(findChild(sheet.contentItem, "cancelButton").text, "Voltar")
            compare(findChild(sheet.contentItem, "confirmButton").text, "Desvincular")
        }

        function test_sheetAnswer_data() {
            return [
                { tag: "confirm button", button: "confirmButton", expected: true },
                { tag: "Voltar", button: "cancelButton", expected: false },
            ]
        }

        function test_sheetAnswer(data) {
            const sheet = confirm()
            mouseClick(findChild(sheet.contentItem, data.button))
            tryVerify(() => host.openDialogs.length === 0)
            tryCompare(this, "answers", [data.expected])
        }

        function test_sheetDismissedAnswersNo_data() {
            return [
                { tag: "tap outside", dismiss: () => mouseClick(window, 10, 10) },
                { tag: "escape", dismiss: () => keyClick(Qt.Key_Escape) },
                { tag: "dragged down", dismiss: function (sheet) {
                    const panel = sheet.panel
                    mouseDrag(panel, panel.width / 2, 10, 0, panel.height * 0.75, Qt.LeftButton, Qt.NoModifier, 20)
                } },
            ]
        }

        function test_sheetDismissedAnswersNo(data) {
            const sheet = confirm()
            data.dismiss(sheet)
            tryVerify(() => host.openDialogs.length === 0)
            tryCompare(this, "answers", [false])
        }

        function test_sheetTapOnSheetStays() {
            const sheet = confirm()
            mouseClick(sheet.panel, 5, sheet.panel.height / 2)
            verify(sheet.opened)
            compare(answers, [])
        }

        function test_sheetSmallDragStays() {
            const sheet = confirm()
            const panel = sheet.panel
            mouseDrag(panel, panel.width / 2, 10, 0, 20, Qt.LeftButton, Qt.NoModifier, 20)
            tryCompare(sheet, "dragOffset", 0)
            verify(sheet.opened)
            compare(answers, [])
        }

        function test_errorDialog() {
            DialogService.errorDialog("Falha: Exception: Tempo de conexão excedido.", "").then(() => record("closed"))
            const dialog = openedDialog()
            verify(dialog instanceof ErrorDialog)
            const texts = []
            for (const item of [dialog.header, dialog.contentItem])
                collectTexts(item, texts)
            verify(texts.includes("Ops!"), texts)
            verify(texts.includes("Falha: Tempo de conexão excedido."), texts)
            mouseClick(findChild(dialog.footer, "okButton"))
            tryVerify(() => host.openDialogs.length === 0)
            tryCompare(this, "answers", ["closed"])
        }

        function test_successDialog() {
            DialogService.successDialog("Configurações salvas").then(() => record("closed"))
            const dialog = openedDialog()
            verify(dialog instanceof SuccessDialog)
            mouseClick(findChild(dialog.footer, "okButton"))
            tryVerify(() => host.openDialogs.length === 0)
            tryCompare(this, "answers", ["closed"])
        }

        function test_dialogsClosedByTapOutside_data() {
            return [
                { tag: "error", open: () => DialogService.errorDialog("Exception: falha", "") },
                { tag: "success", open: () => DialogService.successDialog("ok") },
            ]
        }

        function test_dialogsClosedByTapOutside(data) {
            data.open().then(() => record("closed"))
            openedDialog()
            mouseClick(window, 5, 5)
            tryVerify(() => host.openDialogs.length === 0)
            tryCompare(this, "answers", ["closed"])
        }

        function test_twoRequestsTwoAnswers() {
            DialogService.confirmBottomSheet("Primeira?", "Sim").then(record)
            DialogService.confirmBottomSheet("Segunda?", "Sim").then(record)
            tryVerify(() => host.openDialogs.length === 2)
            const [first, second] = host.openDialogs
            tryCompare(second, "opened", true)
            second.answer(true)
            tryVerify(() => host.openDialogs.length === 1)
            first.answer(false)
            tryCompare(this, "answers", [true, false])
        }

        function collectTexts(item, out) {
            if (!item)
                return
            if (item.text !== undefined && typeof item.text === "string" && item.visible)
                out.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                collectTexts(item.children[i], out)
        }
    }
}
