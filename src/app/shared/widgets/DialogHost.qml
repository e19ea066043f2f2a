import QtQuick
import QtQuick.Controls
import Tavrik

// Place once in the main window. Shows every dialog asked through DialogService, hands the
// answer back when the dialog closes, and hosts the toast overlay.
Item {
    id: host

    // Dialogs on screen, most recent last, and the requests they answer.
    property var openDialogs: []
    property var pendingRequests: []

    function present(request) {
        let component = request.kind === DialogRequest.Error ? errorDialog
                      : request.kind === DialogRequest.Success ? successDialog
                      : confirmSheet
        let properties = { message: request.message }
        if (request.kind === DialogRequest.Confirm)
            properties.confirmText = request.confirmText
        let popup = component.createObject(host, properties)
        if (!popup) {
            request.finish(false)
            return
        }
        popup.closed.connect(function () {
            host.openDialogs = host.openDialogs.filter(p => p !== popup)
            host.pendingRequests = host.pendingRequests.filter(r => r !== request)
            if (request)
                request.finish(request.kind === DialogRequest.Confirm ? popup.result : false)
            popup.destroy()
        })
        host.openDialogs = host.openDialogs.concat([popup])
        host.pendingRequests = host.pendingRequests.concat([request])
        popup.open()
    }

    Connections {
        target: DialogService
        function onRequested(request) { host.present(request) }
    }

    Component {
        id: errorDialog
        ErrorDialog {}
    }

    Component {
        id: successDialog
        SuccessDialog {}
    }

    Component {
        id: confirmSheet
        ConfirmBottomSheet {}
    }

    ToastOverlay {}

    // A dialog still open when the window goes away answers no, so its caller is not left waiting.
    Component.onDestruction: {
        for (let i = 0; i < pendingRequests.length; ++i) {
            if (pendingRequests[i])
                pendingRequests[i].finish(false)
        }
    }
}
