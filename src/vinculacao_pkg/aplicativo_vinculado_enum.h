#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application that asks to be paired; its value is the query parameter "aplicativo" of the
// pairing service. QML reads the values from the singleton of the same name
// (`AplicativoVinculadoEnum.tavrik`), since it finds enumeration keys only when they start with a
// capital letter.
class AplicativoVinculadoEnum : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int tavrik READ valorTavrik CONSTANT)

public:
    enum Valor {
        tavrik = 1,
    };
    Q_ENUM(Valor)

    using QObject::QObject;

    static constexpr int value(Valor valor) { return int(valor); }
    // NoSuchElementError when no application has this value.
    static Valor getByValue(int value);

private:
    int valorTavrik() const { return tavrik; }
};
