#pragma once

#include <QGuiApplication>

// The guarded error zone around the whole program: an exception that escapes an event handler,
// a slot or a timer is printed with its stack and the program carries on.
class GuardedApplication : public QGuiApplication {
    Q_OBJECT
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
