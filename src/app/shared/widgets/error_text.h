#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text form of our errors starts with "Exception: "; screens show the message without it.
class ErrorText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Removes every "Exception: ", wherever it stands: wrapped errors repeat the prefix inside
    // the text.
    Q_INVOKABLE static QString clean(const QString &message);
};
