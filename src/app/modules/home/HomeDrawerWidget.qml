import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrik

// The side menu: slides open to 300 wide; its content appears once it is fully open.
Rectangle {
    id: drawer

    property string nomeEmpresa
    property HomeController homeController: null

    readonly property HomeDrawerController controller: HomeDrawerController {
        homeController: drawer.homeController
        appController: AppController
    }

    color: AppTheme.drawerBackground
    clip: true
    implicitWidth: AppController.drawerOpened ? AppTheme.drawerWidth : 0
    width: implicitWidth

    Behavior on implicitWidth {
        NumberAnimation {
            id: slide
            duration: 100
            onRunningChanged: {
                if (!running)
                    AppController.setMostrarConteudoDrawer(AppController.drawerOpened)
            }
        }
    }

    // F1 opens the key map from any screen of the frame, Esc leaves it for the board: both as if
    // the entry were tapped. A modal dialog blocks them.
    function _entrada(rota) {
        const itens = drawer.controller.itens
        for (let i = 0; i < itens.length; ++i) {
            if (itens[i].rota === rota)
                return itens[i]
        }
        return null
    }
    readonly property HomeDrawerItem _atalhos: OpcoesQuadro.teclado ? _entrada("../atalhos/") : null
    Shortcut {
        sequence: "F1"
        enabled: drawer._atalhos !== null && drawer.visible
        onActivated: drawer.controller.escolherFromQml(drawer._atalhos)
    }
    Shortcut {
        sequence: "Esc"
        enabled: drawer._atalhos !== null && drawer._atalhos.selecionado && drawer.visible
        onActivated: drawer.controller.escolherFromQml(drawer._entrada("../pedido/"))
    }

    // The list builds its header and tiles in this item's context, where `list` and `drawer` are
    // known.
    // qmllint disable unqualified
    ListView {
        id: list
        objectName: "drawerContent"
        width: AppTheme.drawerWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: AppController.mostrarConteudoDrawer
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: visible ? drawer.controller.itens : []

        header: ColumnLayout {
            width: list.width
            spacing: 0

            ToolButton {
                objectName: "fecharDrawer"
                Layout.alignment: Qt.AlignLeft
                // Hidden with the drawer's content, the button would keep its hover (and the
                // tip) until the mouse moved again.
                ToolTip.visible: hovered && list.visible
                ToolTip.text: "Fechar"
                contentItem: Icon { name: "close" }
                onClicked: AppController.setDrawerOpened(false)
            }
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                sourceSize.width: 64
                sourceSize.height: 64
                source: "qrc:/assets/images/svg/logo_app.svg"
            }
            Item { Layout.preferredHeight: 4 }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: list.width - 16
                implicitWidth: empresa.implicitWidth + 16
                implicitHeight: empresa.implicitHeight + 4
                width: Math.min(implicitWidth, list.width - 16)
                radius: 8
                color: AppTheme.primaryTint

                Text {
                    id: empresa
                    objectName: "nomeEmpresa"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 2
                    anchors.bottomMargin: 2
                    text: TextUtils.useCorrectEllipsis(drawer.nomeEmpresa)
                    color: AppTheme.primary
                    font.family: AppTheme.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: AppTheme.bodyMediumSize
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    wrapMode: Text.WrapAnywhere
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Item { Layout.preferredHeight: 8 }
        }

        delegate: ItemDelegate {
            id: tile
            required property HomeDrawerItem modelData
            objectName: "drawerItem_" + modelData.title
            width: list.width
            height: 56
            // Material's delegate keeps a vertical padding of its own: the bar's 8 above and
            // below count from the tile's edges.
            padding: 0
            verticalPadding: 0
            highlighted: modelData.selecionado
            onClicked: drawer.controller.escolherFromQml(modelData)

            contentItem: RowLayout { // qmllint disable deferred-property-id
                spacing: 0
                Item {
                    Layout.preferredWidth: 48
                    Layout.fillHeight: true
                    // Only the right-hand corners are round: the left half of a rounded
                    // rectangle sits outside the clip.
                    Item {
                        id: bar
                        objectName: "barraSelecao"
                        y: 8
                        height: parent.height - 16
                        width: tile.modelData.selecionado ? 8 : 0
                        clip: true
                        Behavior on width { NumberAnimation { duration: 150 } }
                        Rectangle {
                            x: -16
                            width: parent.width + 16
                            height: parent.height
                            radius: 16
                            color: AppTheme.primary
                        }
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        x: bar.width + (tile.modelData.selecionado ? 8 : 16)
                        name: tile.modelData.icon
                        color: tile.modelData.selecionado ? AppTheme.primary
                                                          : AppTheme.surfaceVariantForeground
                    }
                }
                Item { Layout.preferredWidth: 16 }
                Text {
                    Layout.fillWidth: true
                    text: tile.modelData.title
                    color: tile.modelData.selecionado ? AppTheme.primary : AppTheme.surfaceForeground
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.bodyLargeSize
                    elide: Text.ElideRight
                }
            }
            background: Rectangle {
                color: tile.down ? AppTheme.pressedOverlay : "transparent"
            }
        }
    }
    // qmllint enable unqualified
}
