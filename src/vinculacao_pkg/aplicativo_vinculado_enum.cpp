/*
 * Converts a raw integer to an enumeration member only when a declared one has that value.
 */
#include "aplicativo_vinculado_enum.h"

#include "utils/core/app_exception.h"

#include <QMetaEnum>

AplicativoVinculadoEnum::Valor AplicativoVinculadoEnum::getByValue(int value) {
    // Q_ENUM registers the keys, so a member added to Valor is accepted without a change here.
    const QMetaEnum valores = QMetaEnum::fromType<Valor>();
    for (int i = 0; i < valores.keyCount(); ++i) {
        if (valores.value(i) == value)
            return Valor(value);
    }
    throw NoSuchElementError(QStringLiteral("AplicativoVinculadoEnum sem o value %1").arg(value));
}
