#pragma once

#include "app/shared/base_entity.h"

#include <QCoroTask>
#include <optional>

// What screens and controllers use to read and keep records of one type.
template <IBaseEntity T> class IService {
public:
    virtual ~IService() = default;

    virtual QCoro::Task<std::optional<T>> getFirst() = 0;
    // Inserts a record without a creation time (stamping it), updates any other; returns the
    // record as stored.
    virtual QCoro::Task<T> saveOrUpdate(T record) = 0;
    // Stamps the deletion time and keeps the row; returns the stamped record.
    virtual QCoro::Task<T> remove(T record) = 0;
};
