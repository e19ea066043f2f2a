import QtQuick
import Tavrik.Vinculacao

// A bar that starts full and empties linearly over `duration` seconds, from the moment
// `generation` changes (or the bar is created).
Rectangle {
    id: bar

    property color barColor: VinculacaoTema.texto
    property int duration: 1
    property int generation: 0
    property real progress: 1

    implicitWidth: 180
    implicitHeight: 10
    radius: Math.min(8, height / 2)
    color: Qt.rgba(barColor.r, barColor.g, barColor.b, VinculacaoTema.opacidadeTrilha)

    function restart() {
        animation.stop()
        progress = 1
        animation.duration = Math.max(1, duration) * 1000
        animation.start()
    }

    onGenerationChanged: restart()
    Component.onCompleted: restart()

    NumberAnimation {
        id: animation
        target: bar
        property: "progress"
        from: 1
        to: 0
    }

    Rectangle {
        objectName: "countdownFill"
        height: parent.height
        width: parent.width * bar.progress
        radius: parent.radius
        color: bar.barColor
    }
}
