#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// Connection status of the order source in use.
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
