#pragma once

#include <QApplication>

// The guarded error zone around the whole program: an exception that escapes an event handler,
// a slot or a timer is printed with its stack and the program carries on. A QApplication, not a
// QGuiApplication: Qt Charts draws its QML charts with the graphics-view classes, which need one.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
