#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The text framing of the JSON hub protocol: every message is a JSON text ended by the record
// separator 0x1E. Kept apart from the connection so that any text can be checked against it.
namespace HubProtocol {

inline constexpr QChar recordSeparator(0x1e);

// The server's answer to the handshake, at the start of the first frame.
struct Handshake {
    // Why the answer is refused, worded as the official clients word it; absent when accepted.
    std::optional<QString> error;
    // What followed the answer's separator in the same frame: records for once connected.
    QString rest;
};
Handshake readHandshake(const QString &text);

// The messages of one frame, in order.
struct Records {
    // Every record before the first that is not a message (a JSON object with a numeric "type").
    QList<QJsonObject> messages;
    // Why the rest of the frame is refused; absent when every record is a message. A frame that
    // does not end with a separator is refused whole: a record split across frames is not
    // supported, as with the official clients.
    std::optional<QString> error;
};
Records readRecords(const QString &data);

} // namespace HubProtocol
