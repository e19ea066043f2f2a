import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrik

// The root view: window, theme, the route outlet, and the layer for dialogs and toasts.
ApplicationWindow {
    id: window
    objectName: "appWidget"

    width: 1280
    height: 800
    visible: true
    title: "Tavrik"
    color: AppTheme.pageBackground
    font.family: AppTheme.fontFamily

    Material.theme: Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.background: AppTheme.pageBackground

    RouterOutlet {
        objectName: "rootOutlet"
        anchors.fill: parent
    }

    DialogHost {
        anchors.fill: parent
    }
}
