#pragma once

#include "app/shared/base_entity.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// Data access for one record type. Reads skip deleted records; nothing is removed physically.
template <IBaseEntity T> class IRepository {
public:
    virtual ~IRepository() = default;

    virtual QCoro::Task<QList<T>> getAll() = 0;
    virtual QCoro::Task<std::optional<T>> getFirst() = 0;
    // Inserts a new record; returns its rowid.
    virtual QCoro::Task<qint64> save(T record) = 0;
    // Rewrites a stored record; returns the number of rows changed.
    virtual QCoro::Task<qint64> update(T record) = 0;
    // Stamps the record deleted; returns the number of rows changed. (`delete` is a C++ keyword.)
    virtual QCoro::Task<qint64> remove(T record) = 0;
};
