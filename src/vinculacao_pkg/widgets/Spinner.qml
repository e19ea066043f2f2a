import QtQuick
import QtQuick.Shapes
import Tavrik.Vinculacao

// An endless spinning arc.
Item {
    id: root

    property color color: VinculacaoTema.sobrePrimaria
    property real lineWidth: 2

    implicitWidth: VinculacaoTema.icone
    implicitHeight: VinculacaoTema.icone

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.lineWidth
            fillColor: VinculacaoTema.transparente
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - root.lineWidth / 2
                radiusY: root.height / 2 - root.lineWidth / 2
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
