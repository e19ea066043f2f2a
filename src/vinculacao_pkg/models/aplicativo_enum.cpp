/*
 * Lists the products by hand, so a new constant must be added to values() too, and leaves the
 * search by number to enumByValue.
 */
#include "aplicativo_enum.h"

#include "utils/core/enum_lookup.h"

QList<AplicativoEnum> AplicativoEnum::values() {
    return {quastel, zelmo, lojaTeste, pindra};
}

AplicativoEnum AplicativoEnum::getByValue(qint64 value) {
    return enumByValue<AplicativoEnum>(value, QStringLiteral("AplicativoEnum sem o value %1"));
}
