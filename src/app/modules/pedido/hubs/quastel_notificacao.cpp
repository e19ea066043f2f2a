#include "quastel_notificacao.h"

#include "utils/core/app_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// The "id" of a notification payload, as text: a number or a text.
QString textoJson(const QJsonValue &valor) {
    if (valor.isDouble())
        return QString::number(qint64(valor.toDouble()));
    return valor.toString();
}

QJsonObject payloadJson(const QString &payload) {
    QJsonParseError erro{};
    const QJsonDocument json = QJsonDocument::fromJson(payload.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !json.isObject())
        throw AppException(QStringLiteral("Notificação inválida: %1").arg(payload.left(200)));
    return json.object();
}

} // namespace

namespace QuastelNotificacao {

AtendimentoModificado atendimentoModificado(const QString &payload) {
    const QJsonObject json = payloadJson(payload);
    const QJsonValue id = json.value(QStringLiteral("id_atendimento"));
    if (!id.isDouble() && !id.isString())
        throw AppException(
            QStringLiteral("Notificação sem id_atendimento: %1").arg(payload.left(200)));
    const QString idTexto = textoJson(id);
    return {idTexto, id.isDouble() ? QVariant(qint64(id.toDouble())) : QVariant(idTexto)};
}

bool desvinculado(const QString &payload, const QString &idVinculacao,
                  const QString &idPontoImpressao) {
    const QJsonObject json = payloadJson(payload);
    const QJsonValue vinculo = json.value(QStringLiteral("tavrik_id_vinculacao"));
    const bool outroVinculo = !vinculo.isString() || vinculo.toString() != idVinculacao;
    const bool estePonto =
        textoJson(json.value(QStringLiteral("id_ponto_impressao"))) == idPontoImpressao;
    return outroVinculo && estePonto;
}

} // namespace QuastelNotificacao
