// The payloads of the on-premises database's notifications (QuastelNotificacao), fed as libpq
// hands them over: a C string decoded as UTF-8. Checks: only AppException for a payload it
// refuses; the service id's text and value agree, and a whole number is kept exactly; a change
// that names this device's pairing never unpairs it.
#include "app/modules/pedido/hubs/quastel_notificacao.h"
#include "fuzz_support.h"
#include "utils/core/app_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The payload ends at the first NUL, as PGnotify's "extra" does.
    const size_t length = strnlen(reinterpret_cast<const char *>(data), size);
    const QString payload = Fuzz::text(data, length);

    try {
        const QuastelNotificacao::AtendimentoModificado atendimento =
            QuastelNotificacao::atendimentoModificado(payload);
        const QJsonValue id =
            QJsonDocument::fromJson(payload.toUtf8()).object().value(u"id_atendimento");
        if (atendimento.idValor.typeId() == QMetaType::LongLong) {
            Fuzz::check(id.isDouble(), "a number only from a JSON number", payload);
            Fuzz::check(atendimento.idTexto == QString::number(atendimento.idValor.toLongLong()),
                        "text and value name the same service", payload);
            const double numero = id.toDouble();
            if (std::trunc(numero) == numero && std::abs(numero) <= 9.0e15)
                Fuzz::check(double(atendimento.idValor.toLongLong()) == numero,
                            "a whole number is kept", payload);
        } else {
            Fuzz::check(id.isString() && atendimento.idValor.toString() == atendimento.idTexto &&
                            atendimento.idTexto == id.toString(),
                        "a text id is kept as it came", payload);
        }
    } catch (const AppException &) {
    }

    try {
        const QJsonObject json = QJsonDocument::fromJson(payload.toUtf8()).object();
        const bool desvinculado = QuastelNotificacao::desvinculado(payload, u"7"_qs, u"1"_qs);
        if (json.value(u"tavrik_id_vinculacao") == QJsonValue(u"7"_qs))
            Fuzz::check(!desvinculado, "this device's pairing is kept", payload);
        if (desvinculado)
            Fuzz::check(json.value(u"id_ponto_impressao") == QJsonValue(1) ||
                            json.value(u"id_ponto_impressao") == QJsonValue(u"1"_qs),
                        "only this station is unpaired", payload);
    } catch (const AppException &) {
    }
    return 0;
}
