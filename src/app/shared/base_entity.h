#pragma once

#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>

// Identity and time stamps of a stored record. A record with `dataHoraDeletado` is deleted.
struct BaseEntity {
    QString id;
    std::optional<QDateTime> dataHoraCriado;
    std::optional<QDateTime> dataHoraUltimaAlteracao;
    std::optional<QDateTime> dataHoraDeletado;

    // A fresh version-1 UUID and no time stamps.
    static BaseEntity novo();
    // Stamps the creation time with now, unless it is already set.
    void setDataHoraCriado();

    bool operator==(const BaseEntity &other) const = default;
};

// What every stored record is: a value with a `base`.
template <typename T>
concept IBaseEntity = requires(T record) {
    { record.base } -> std::convertible_to<BaseEntity>;
};
