#include "base_entity.h"

#include "utils/core/clock.h"
#include "utils/core/uuid_utils.h"

BaseEntity BaseEntity::novo() {
    return BaseEntity{UuidUtils::v1(), {}, {}, {}};
}

void BaseEntity::setDataHoraCriado() {
    if (!dataHoraCriado)
        dataHoraCriado = Clock::instance()->now();
}
