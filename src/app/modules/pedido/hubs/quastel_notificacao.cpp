/*
 * Reads notification payloads into the service that changed, or into the answer whether a station
 * has left its pairing. Both functions parse the payload to an object first and compare ids as
 * text, so a number and its decimal text name the same row.
 */
#include "quastel_notificacao.h"

#include "utils/core/app_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <optional>

namespace {

// A whole number that fits 64 bits, exactly as JSON carries it; none for anything else.
std::optional<qint64> inteiroJson(const QJsonValue &valor) {
    // An integer is taken without passing through a double, which would turn 9007199254740993 into
    // 9007199254740992.
    const QVariant numero = valor.toVariant();
    if (numero.typeId() == QMetaType::LongLong)
        return numero.toLongLong();
    const double d = valor.toDouble();
    // Only [-2^63, 2^63) converts to qint64; a fraction or more names no row.
    if (!valor.isDouble() || std::trunc(d) != d || d < -0x1p63 || d >= 0x1p63)
        return std::nullopt;
    return qint64(d);
}

// The "id" of a notification payload, as text: a text, or a whole number in decimal.
std::optional<QString> textoJson(const QJsonValue &valor) {
    if (valor.isString())
        return valor.toString();
    if (const std::optional<qint64> numero = inteiroJson(valor))
        return QString::number(*numero);
    return std::nullopt;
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
    const std::optional<qint64> numero = inteiroJson(id);
    if (id.isDouble() && !numero)
        throw AppException(
            QStringLiteral("Notificação com id_atendimento inválido: %1").arg(payload.left(200)));
    // Always has a value: the checks above leave a text or a whole number.
    const QString idTexto = *textoJson(id);
    // The number 15 gives "15" and 15; the text "A15" gives "A15" twice.
    return {idTexto, numero ? QVariant(*numero) : QVariant(idTexto)};
}

bool desvinculado(const QString &payload, const QString &idVinculacao,
                  const QString &idPontoImpressao) {
    const QJsonObject json = payloadJson(payload);
    const QJsonValue vinculo = json.value(QStringLiteral("tavrik_id_vinculacao"));
    // A null or missing pairing counts as another one.
    const bool outroVinculo = !vinculo.isString() || vinculo.toString() != idVinculacao;
    // A missing station id gives no text and so matches no station.
    const bool estePonto =
        textoJson(json.value(QStringLiteral("id_ponto_impressao"))) == idPontoImpressao;
    return outroVinculo && estePonto;
}

} // namespace QuastelNotificacao
