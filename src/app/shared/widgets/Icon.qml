import QtQuick
import Tavrik

// A Material icon drawn from its ligature name ("menu", "refresh", "error_outline").
// Outlined by default; `filled` picks the filled set for the icons the screens want solid.
Item {
    id: root

    property string name
    property real size: AppTheme.iconSize
    property color color: AppTheme.surfaceForeground
    property bool filled: false

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        text: root.name
        textFormat: Text.PlainText
        color: root.color
        font.family: root.filled ? IconFont.filledFamily : IconFont.outlinedFamily
        font.pixelSize: root.size
        font.weight: Font.Normal
        // Ligature glyphs must not be hinted apart or reshaped by the rich-text path.
        renderType: Text.QtRendering
    }
}
