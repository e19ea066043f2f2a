#include "base_store.h"

#include "utils/core/binding_reserve.h"

namespace {
QDateTime orInvalid(const std::optional<QDateTime> &dateTime) {
    return dateTime.value_or(QDateTime());
}

std::optional<QDateTime> absentIfInvalid(const QDateTime &dateTime) {
    return dateTime.isValid() ? std::optional(dateTime) : std::nullopt;
}
} // namespace

BaseStore::BaseStore(const BaseEntity &entity, QObject *parent) : QObject(parent) {
    m_id.setValueBypassingBindings(entity.id);
    m_dataHoraCriado.setValueBypassingBindings(orInvalid(entity.dataHoraCriado));
    m_dataHoraUltimaAlteracao.setValueBypassingBindings(orInvalid(entity.dataHoraUltimaAlteracao));
    m_dataHoraDeletado.setValueBypassingBindings(orInvalid(entity.dataHoraDeletado));
    reserveBindings(this);
}

BaseEntity BaseStore::toEntity() const {
    return BaseEntity{m_id.value(), absentIfInvalid(m_dataHoraCriado.value()),
                      absentIfInvalid(m_dataHoraUltimaAlteracao.value()),
                      absentIfInvalid(m_dataHoraDeletado.value())};
}

BaseStore *BaseStoreFactory::novo(QObject *parent) {
    return new BaseStore(BaseEntity::novo(), parent);
}

BaseStore *BaseStoreFactory::fromEntity(const BaseEntity &entity, QObject *parent) {
    return new BaseStore(entity, parent);
}
