import QtQuick
import QtQuick.Shapes
import Tavrik.Vinculacao

// Two chevrons pointing right (the "keyboard double arrow right" glyph), drawn so the package needs
// no icon font.
Item {
    id: root

    property color color: VinculacaoTema.sobrePrimaria

    implicitWidth: VinculacaoTema.icone
    implicitHeight: VinculacaoTema.icone

    Shape {
        width: 24
        height: 24
        anchors.centerIn: parent
        scale: root.width / 24
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            fillColor: root.color
            strokeColor: VinculacaoTema.transparente
            PathSvg {
                path: "M6.41 6 5 7.41 9.58 12 5 16.59 6.41 18l6-6z M13 6l-1.41 1.41L16.17 12l-4.58 4.59L13 18l6-6z"
            }
        }
    }
}
