import QtQuick

// One entry of a DefaultDialog's action row. Its content is whatever it holds; the action is its
// own focus scope, so the content can take keyboard focus through it.
FocusScope {
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
