import QtQuick
import Tavrik

// The label of an item row while the order's edit is marked: "Novo" for an item added after the
// card appeared, "Cancelado" for one cancelled since. Takes no space without a mark.
Rectangle {
    id: root

    property int alteracao: ItemPedidoStore.SemAlteracao
    readonly property bool novo: alteracao === ItemPedidoStore.Novo
    readonly property alias texto: rotulo.text

    visible: alteracao !== ItemPedidoStore.SemAlteracao
    implicitWidth: visible ? rotulo.implicitWidth + 16 : 0
    implicitHeight: visible ? rotulo.implicitHeight + 6 : 0
    radius: 4
    color: novo ? AppTheme.itemMarkNewBackground : AppTheme.itemMarkCancelledBackground

    Text {
        id: rotulo
        anchors.centerIn: parent
        text: root.novo ? "Novo" : "Cancelado"
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.itemMarkTextSize
        font.weight: Font.Bold
        color: root.novo ? AppTheme.itemMarkNewForeground : AppTheme.itemMarkCancelledForeground
    }
}
