/*
 * Builds a pairing code from JSON; a failed read of either key throws.
 */
#include "vinculacao.h"

#include "json_fields.h"

Vinculacao Vinculacao::fromMap(const QJsonObject &map) {
    return {JsonFields::texto(map, QStringLiteral("codigo")),
            JsonFields::dataHora(map, QStringLiteral("dataExpiracao"))};
}
