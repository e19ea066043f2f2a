#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The fixed colours that C++ needs as well as the screens (the connection tag's): written only
// here, and AppTheme reads them from this singleton.
class PaletaFixa : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor red READ corRed CONSTANT)
    Q_PROPERTY(QColor green READ corGreen CONSTANT)
    Q_PROPERTY(QColor orange READ corOrange CONSTANT)

public:
    static constexpr QRgb red = 0xFFF44336;
    static constexpr QRgb green = 0xFF4CAF50;
    static constexpr QRgb orange = 0xFFE99A01;

    using QObject::QObject;

private:
    QColor corRed() const { return QColor::fromRgba(red); }
    QColor corGreen() const { return QColor::fromRgba(green); }
    QColor corOrange() const { return QColor::fromRgba(orange); }
};
