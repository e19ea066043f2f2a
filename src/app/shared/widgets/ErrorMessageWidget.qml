import QtQuick
import QtQuick.Layouts
import Tavrik

// Inline failure: badge, the cleaned text, and the buttons for the callbacks that were given.
// `retry` may return a QmlTask (or any object with then()); the button waits for it.
ColumnLayout {
    id: root

    property string message
    property var retry: null
    property var settings: null
    property bool retrying: false

    spacing: 0

    function runRetry() {
        const pending = root.retry() // qmllint disable
        if (pending && typeof pending.then === "function") {
            root.retrying = true
            pending.then(function () { root.retrying = false })
        }
    }

    ErrorBadge {
        Layout.alignment: Qt.AlignHCenter
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        // As wide as the text needs, up to the space around the widget: the column's own width
        // follows its widest child, so it cannot bound the text.
        Layout.maximumWidth: root.parent && root.parent.width > 32 ? root.parent.width - 32
                                                                   : Infinity
        text: ErrorText.clean(root.message)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.bodyMediumSize
        color: AppTheme.surfaceForeground
    }

    TextButton {
        objectName: "retryButton"
        Layout.alignment: Qt.AlignHCenter
        visible: typeof root.retry === "function"
        enabled: !root.retrying
        iconName: "refresh"
        text: "Tentar novamente"
        onClicked: root.runRetry()
    }

    TextButton {
        objectName: "settingsButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        visible: typeof root.settings === "function"
        color: AppTheme.secondary
        iconName: "settings"
        text: "Configurações"
        onClicked: root.settings() // qmllint disable
    }
}
