#include "aplicativo_enum.h"

#include "utils/core/app_exception.h"

QList<AplicativoEnum> AplicativoEnum::values() {
    return {quastel, zelmo, lojaTeste, pindra};
}

AplicativoEnum AplicativoEnum::getByValue(qint64 value) {
    for (const AplicativoEnum &aplicativo : values()) {
        if (aplicativo.value() == value)
            return aplicativo;
    }
    throw NoSuchElementError(QStringLiteral("AplicativoEnum sem o value %1").arg(value));
}
