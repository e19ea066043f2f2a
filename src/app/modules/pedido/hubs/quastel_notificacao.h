#pragma once

#include <QString>
#include <QVariant>

// The payloads of the two notification channels of the on-premises database: JSON objects sent by
// its triggers. A payload that is not a JSON object throws AppException.
namespace QuastelNotificacao {

// "atendimento_modificado_tavrik": the service whose orders changed.
struct AtendimentoModificado {
    // The id as text: the key of the service's reads and of a removal.
    QString idTexto;
    // The id as the order statement compares it: a number stays a number.
    QVariant idValor;
};
// Throws AppException also when "id_atendimento" is neither a whole number (of 64 bits) nor a
// text.
AtendimentoModificado atendimentoModificado(const QString &payload);

// "ponto_impressao_modificado_tavrik": whether the change took the station `idPontoImpressao`
// from the pairing `idVinculacao` (the station now names another pairing, or none).
bool desvinculado(const QString &payload, const QString &idVinculacao,
                  const QString &idPontoImpressao);

} // namespace QuastelNotificacao
