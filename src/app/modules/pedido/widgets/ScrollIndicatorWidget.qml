import QtQuick
import Tavrik

// Round button over the bottom-right corner of a vertical scroll area, shown while there is more
// below the visible part; pressing it scrolls to the end.
Item {
    id: root

    // The area watched; owned by that area.
    property Flickable scrollController: null
    // Outer space around the button.
    property real insetLeft: 0
    property real insetTop: 0
    property real insetRight: 0
    property real insetBottom: 0

    // The area's scroll range and position, from its top edge.
    readonly property real maxScrollExtent: scrollController
        ? Math.max(0, scrollController.contentHeight + scrollController.topMargin
                   + scrollController.bottomMargin - scrollController.height)
        : 0
    readonly property real offset: scrollController
        ? scrollController.contentY - scrollController.originY + scrollController.topMargin
        : 0
    // Sub-pixel positions count as the end, so a view resting at its end never shows the button.
    readonly property bool mostrar: maxScrollExtent > 0 && Math.abs(maxScrollExtent - offset) >= 0.5

    visible: mostrar
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: mostrar ? botao.width + insetLeft + insetRight : 0
    height: mostrar ? botao.height + insetTop + insetBottom : 0

    function rolarAteOFim() {
        if (!scrollController)
            return
        rolagem.to = scrollController.originY - scrollController.topMargin + maxScrollExtent
        rolagem.restart()
    }

    NumberAnimation {
        id: rolagem
        target: root.scrollController
        property: "contentY"
        duration: 300
        // Ease in and out, as cubic-bezier(0.42, 0, 0.58, 1).
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Rectangle {
        id: botao
        objectName: "scrollIndicatorButton"
        x: root.insetLeft
        y: root.insetTop
        width: seta.width + 4
        height: seta.height + 4
        radius: 100
        color: AppTheme.primaryTint

        Icon {
            id: seta
            anchors.centerIn: parent
            name: "keyboard_double_arrow_down"
            color: AppTheme.primaryContainerForeground
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.rolarAteOFim()
        }
    }
}
