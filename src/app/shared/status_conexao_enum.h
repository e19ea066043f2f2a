#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// Connection status of the order source in use. A C++ enumeration (not a table value type like the
// order's): sources, controller and QML pass it around as a plain number.
namespace StatusConexaoEnum {
Q_NAMESPACE
QML_ELEMENT

enum Value { conectado = 0, desconectado = 1, conectando = 2 };
Q_ENUM_NS(Value)

QString descricao(Value status);
QColor cor(Value status);
// Throws NoSuchElementError for a value no member has.
Value getByValue(int value);
} // namespace StatusConexaoEnum
