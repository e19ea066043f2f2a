import QtQuick
import QtQuick.Shapes
import Tavrik

// Indeterminate 16 × 16 spinner with a 2-pixel stroke: an arc that turns while it grows and
// shrinks, as Material's spinner does.
Item {
    id: root

    property color color: AppTheme.progress

    implicitWidth: 16
    implicitHeight: 16

    Shape {
        id: shape
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        property real sweep: 30
        property real base: 0
        property real tail: 0

        function nextCycle() {
            base = (base + 250) % 360
            tail = 0
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - 1
                radiusY: root.height / 2 - 1
                startAngle: shape.base + shape.tail
                sweepAngle: shape.sweep
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1568
            loops: Animation.Infinite
            running: root.visible
        }

        // Each cycle the head runs ahead to a long arc, then the tail catches up.
        SequentialAnimation {
            loops: Animation.Infinite
            running: root.visible

            NumberAnimation { target: shape; property: "sweep"; from: 30; to: 270; duration: 666; easing.type: Easing.InOutCubic }
            ParallelAnimation {
                NumberAnimation { target: shape; property: "sweep"; from: 270; to: 30; duration: 666; easing.type: Easing.InOutCubic }
                NumberAnimation { target: shape; property: "tail"; from: 0; to: 250; duration: 666; easing.type: Easing.InOutCubic }
            }
            ScriptAction { script: shape.nextCycle() }
        }
    }
}
