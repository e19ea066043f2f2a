#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// The text helpers screens need, so QML formats nothing itself.
class TextUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString useCorrectEllipsis(const QString &text);
    Q_INVOKABLE static QString numberFormat(double value, int decimals);
};
