import QtQuick
import QtQuick.Layouts
import Tavrik

// Stands in for a screen that is still being built.
Rectangle {
    id: page

    property RouteContext route
    color: AppTheme.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: page.route ? page.route.argument("titulo", "") : ""
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.titleLargeSize
            color: AppTheme.surfaceForeground
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Esta tela estará disponível em breve."
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.bodyMediumSize
            color: AppTheme.surfaceVariantForeground
        }
    }
}
