#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Font families that draw Material icons from their ligature names ("menu", "refresh").
// The outlined set is an optional download; without it the filled set of the system package
// stands in, so an icon never turns into its name spelled out.
class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString outlinedFamily READ outlinedFamily CONSTANT)
    Q_PROPERTY(QString filledFamily READ filledFamily CONSTANT)

public:
    static IconFont *instance();
    static IconFont *create(QQmlEngine *, QJSEngine *);

    // The family for outlined icons: the outlined font when it is available, else the filled one.
    QString outlinedFamily() const { return m_outlined; }
    QString filledFamily() const { return m_filled; }

    static QString outlinedFontFile();
    static QString filledFontFile();

private:
    IconFont();

    QString m_outlined;
    QString m_filled;
};
