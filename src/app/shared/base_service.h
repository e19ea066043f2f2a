#pragma once

#include "i_service.h"
#include "utils/core/clock.h"

#include <memory>

// A service over one repository; `Interface` is the interface the service is bound under.
template <IBaseEntity T, typename Repository, typename Interface = IService<T>>
class BaseService : public Interface {
public:
    explicit BaseService(std::shared_ptr<Repository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<std::optional<T>> getFirst() override {
        co_return co_await m_repository->getFirst();
    }

    QCoro::Task<T> saveOrUpdate(T record) override {
        if (!record.base.dataHoraCriado) {
            record.base.setDataHoraCriado();
            co_await m_repository->save(record);
        } else {
            co_await m_repository->update(record);
        }
        co_return record;
    }

    QCoro::Task<T> remove(T record) override {
        record.base.dataHoraDeletado = Clock::instance()->now();
        co_await m_repository->remove(record);
        co_return record;
    }

protected:
    std::shared_ptr<Repository> m_repository;
};
