import QtQuick
import QtQuick.Layouts
import Tavrik

// Empty state: the picture and the message, growing once from 0.8 to 1.2 when first shown.
ColumnLayout {
    id: root

    property string message

    spacing: 16
    scale: 0.8
    Component.onCompleted: grow.start()

    NumberAnimation {
        id: grow
        target: root
        property: "scale"
        from: 0.8
        to: 1.2
        duration: 500
        // Linear start, eased end.
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.35, 0.91, 0.33, 0.97, 1, 1]
    }

    Image {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        Layout.preferredHeight: 200
        source: "qrc:/assets/images/svg/no_data.svg"
        sourceSize.width: 200
        sourceSize.height: 200
        fillMode: Image.PreserveAspectFit
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: root.message
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.titleMediumSize
        font.weight: Font.Normal
        color: AppTheme.surfaceForeground
    }
}
