#pragma once

#include <QVariant>
#include <optional>

// An absent value reaches QML as `undefined`.
template <typename T> QVariant optionalToVariant(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
