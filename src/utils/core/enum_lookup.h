#pragma once

#include "app_exception.h"

#include <QJSEngine>
#include <QObject>
#include <QVariant>

// For the enumeration classes whose members carry a stored `value()` and are listed by `values()`.

// The first member whose value is `value`; NoSuchElementError with `unknown` (which takes the value
// as %1) when there is none.
template <typename Enum, typename Value> Enum enumByValue(Value value, const QString &unknown) {
    for (const Enum &member : Enum::values()) {
        if (member.value() == value)
            return member;
    }
    throw NoSuchElementError(unknown.arg(value));
}

// Enum::getByValue for a QML singleton `context`: an unknown value becomes a JavaScript error
// instead of a C++ exception.
template <typename Enum> QVariant enumByValueForQml(const QObject *context, int value) {
    try {
        return QVariant::fromValue(Enum::getByValue(value));
    } catch (const NoSuchElementError &error) {
        if (QJSEngine *engine = qjsEngine(context))
            engine->throwError(error.message());
        return {};
    }
}
