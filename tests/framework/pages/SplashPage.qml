import QtQuick

Item {
    objectName: "SplashPage"
}
