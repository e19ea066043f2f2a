import QtQuick
import QtQuick.Controls
import QtTest
import Tavrik

Item {
    id: window
    width: 800
    height: 600

    Component {
        id: errorMessage
        ErrorMessageWidget {}
    }

    Component {
        id: noData
        NoDataWidget {}
    }

    Component {
        id: defaultDialog
        DefaultDialog {
            width: 500
            title: "Detalhes"
            content: Rectangle { implicitWidth: 100; implicitHeight: 80 }
        }
    }

    Component {
        id: dialogWithAction
        DefaultDialog {
            width: 500
            title: "Detalhes"
            content: Rectangle { implicitWidth: 100; implicitHeight: 80 }
            actions: [
                DialogAction {
                    objectName: "action"
                    Button { text: "Ação" }
                }
            ]
        }
    }

    Component {
        id: titleAction
        ToolButton { text: "x" }
    }

    MouseArea {
        id: underToast
        property int clicks: 0
        anchors.fill: parent
        onClicked: clicks++
    }

    ToastOverlay {
        id: toasts
    }

    TestCase {
        name: "Widgets"
        when: windowShown

        function test_errorMessageButtons_data() {
            return [
                { tag: "no callbacks", retry: null, settings: null, retryShown: false, settingsShown: false },
                { tag: "only settings", retry: null, settings: () => {}, retryShown: false, settingsShown: true },
                { tag: "both", retry: () => {}, settings: () => {}, retryShown: true, settingsShown: true },
            ]
        }

        function test_errorMessageButtons(data) {
            const widget = createTemporaryObject(errorMessage, window,
                { message: "Exception: Servidor é obrigatório", retry: data.retry, settings: data.settings })
            compare(findChild(widget, "retryButton").visible, data.retryShown)
            compare(findChild(widget, "settingsButton").visible, data.settingsShown)
        }

        function test_errorMessageCleansText() {
            const widget = createTemporaryObject(errorMessage, window,
                { message: "Exception: Falha ao carregar: Exception: Tempo de conexão excedido." })
            let found = false
            for (let i = 0; i < widget.children.length; ++i)
                found = found || widget.children[i].text === "Falha ao carregar: Tempo de conexão excedido."
            verify(found)
        }

        function test_errorMessageCallbacks() {
            let retried = 0
            let settingsOpened = 0
            const widget = createTemporaryObject(errorMessage, window,
                { message: "falha", retry: () => { retried++ }, settings: () => { settingsOpened++ } })
            mouseClick(findChild(widget, "retryButton"))
            mouseClick(findChild(widget, "settingsButton"))
            compare(retried, 1)
            compare(settingsOpened, 1)
        }

        // A retry still running keeps the button from starting a second one.
        function test_errorMessageWaitsForRetry() {
            let finish = null
            let calls = 0
            const pending = { then: (done) => { finish = done } }
            const widget = createTemporaryObject(errorMessage, window,
                { message: "falha", retry: () => { calls++; return pending } })
            const button = findChild(widget, "retryButton")
            mouseClick(button)
            verify(!button.enabled)
            mouseClick(button)
            compare(calls, 1)
            finish()
            verify(button.enabled)
        }

        function test_noDataGrowsOnceTo120Percent() {
            const widget = createTemporaryObject(noData, window, { message: "Nenhum pedido encontrado" })
            tryCompare(widget, "scale", 1.2)
            const texts = []
            for (let i = 0; i < widget.children.length; ++i) {
                if (widget.children[i].text !== undefined)
                    texts.push(widget.children[i].text)
            }
            compare(texts, ["Nenhum pedido encontrado"])
        }

        function test_defaultDialogTitleLine() {
            const alone = createTemporaryObject(defaultDialog, window)
            alone.open()
            tryCompare(alone, "opened", true)
            verify(!findChild(alone.header, "titleActionsRow").visible)

            const withActions = createTemporaryObject(defaultDialog, window,
                { titleActions: [titleAction.createObject(null)] })
            withActions.open()
            tryCompare(withActions, "opened", true)
            verify(findChild(withActions.header, "titleActionsRow").visible)
        }

        function test_defaultDialogActionRow() {
            const empty = createTemporaryObject(defaultDialog, window)
            empty.open()
            tryCompare(empty, "opened", true)
            // The (empty) action row keeps its outer space.
            compare(empty.footer.height, 32)

            const withAction = createTemporaryObject(dialogWithAction, window)
            const one = withAction.actions[0]
            withAction.open()
            tryCompare(withAction, "opened", true)
            verify(withAction.footer.height > 32)
            // Centred in the row.
            const center = one.mapToItem(withAction.footer, one.width / 2, 0).x
            fuzzyCompare(center, withAction.footer.width / 2, 1)
        }

        function test_toastShowsAgain() {
            toasts.duration = 600
            DialogService.showToast()
            tryCompare(toasts, "showing", true)
            compare(toasts.currentText, "Pressione F11 para sair do modo tela cheia")
            tryCompare(toasts, "showing", false)
            DialogService.showToast()
            tryCompare(toasts, "showing", true)
            tryCompare(findChild(toasts, "toast"), "opacity", 1)
            tryCompare(toasts, "showing", false)
        }

        function test_toastLetsClicksThrough() {
            toasts.duration = 4000
            DialogService.showToast()
            const toast = findChild(toasts, "toast")
            tryCompare(toast, "opacity", 1)
            underToast.clicks = 0
            const center = toast.mapToItem(window, toast.width / 2, toast.height / 2)
            // Bottom centre of the window.
            fuzzyCompare(center.x, window.width / 2, 1)
            verify(center.y > window.height / 2 && center.y < window.height)
            mouseClick(window, center.x, center.y)
            mouseClick(window, 10, 10)
            compare(underToast.clicks, 2)
        }
    }
}
