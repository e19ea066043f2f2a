import QtQuick
import QtQuick.Layouts
import Tavrik

// The frame of every screen: the drawer on the left, the inner outlet on the right.
Rectangle {
    id: page

    required property HomeController controller

    color: AppTheme.pageBackground

    // After the first frame: open the board, show the F11 hint, load the pairing.
    Timer {
        id: firstFrame
        interval: 0
        onTriggered: {
            if (page.controller)
                page.controller.navegarFromQml("pedido/")
            DialogService.showToast()
            if (page.controller)
                page.controller.loadFromQml()
        }
    }
    Component.onCompleted: firstFrame.start()

    ColumnLayout {
        anchors.centerIn: parent
        visible: page.controller !== null && page.controller.loading
        spacing: 16

        CircularProgressIndicatorWidget {
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: page.controller ? page.controller.loadingMessage : ""
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.bodyMediumSize
            color: AppTheme.surfaceForeground
        }
    }

    ErrorMessageWidget {
        objectName: "erroHome"
        anchors.centerIn: parent
        visible: page.controller !== null && !page.controller.loading
                 && page.controller.errorMessage !== ""
        message: page.controller ? page.controller.errorMessage : ""
        retry: function () { return page.controller.loadFromQml() }
        settings: function () { page.controller.navegarFromQml("../config_error/", { "routerBack": "/" }) }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        // The board is selected before the first load ends; the frame stays but is hidden while
        // loading or failed, so the inner outlet keeps its page.
        visible: page.controller !== null && !page.controller.loading
                 && page.controller.errorMessage === ""

        HomeDrawerWidget {
            objectName: "homeDrawer"
            Layout.fillHeight: true
            nomeEmpresa: page.controller && page.controller.vinculacao
                         ? page.controller.vinculacao.nomeEmpresa : ""
            homeController: page.controller
        }

        RouterOutlet {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
