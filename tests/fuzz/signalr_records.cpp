// The SignalR text framing (HubProtocol), fed one WebSocket text frame decoded from UTF-8, read
// both as the handshake answer and as records. Checks: an accepted handshake keeps exactly what
// followed its separator; a frame not ending in a separator is refused whole; an accepted frame
// gives one message per record, each with a numeric "type", and written again reads the same.
#include "app/shared/signalr/hub_protocol.h"
#include "fuzz_support.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString frame = Fuzz::text(data, size);
    const qsizetype separator = frame.indexOf(HubProtocol::recordSeparator);

    const HubProtocol::Handshake handshake = HubProtocol::readHandshake(frame);
    if (handshake.error) {
        Fuzz::check(!handshake.error->isEmpty() && handshake.rest.isEmpty(),
                    "a refused answer says why and keeps nothing", frame);
    } else {
        Fuzz::check(separator >= 0 && handshake.rest == frame.mid(separator + 1),
                    "an accepted answer keeps what followed it", frame);
    }

    const HubProtocol::Records records = HubProtocol::readRecords(frame);
    if (!frame.endsWith(HubProtocol::recordSeparator))
        Fuzz::check(records.error && records.messages.isEmpty(),
                    "an incomplete frame is refused whole", frame);
    for (const QJsonObject &message : records.messages)
        Fuzz::check(message.value(u"type").isDouble(), "every message has a numeric type", frame);
    if (records.error)
        return 0;
    Fuzz::check(records.messages.size() == frame.count(HubProtocol::recordSeparator),
                "one message per record", frame);

    QString written;
    for (const QJsonObject &message : records.messages)
        written += QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) +
                   HubProtocol::recordSeparator;
    const HubProtocol::Records again = HubProtocol::readRecords(written);
    Fuzz::check(!again.error && again.messages == records.messages,
                "written again, the same messages", frame + QStringLiteral("\n-> ") + written);
    return 0;
}
