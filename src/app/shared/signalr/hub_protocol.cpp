/*
 * Cuts received text at the record separator and parses each piece as a JSON object. readHandshake
 * takes the first piece as the server's answer and hands back the text behind it, which
 * readRecords can then take as a frame of its own. Neither keeps state between calls, and a
 * refusal travels in the result's error field.
 */
#include "hub_protocol.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace HubProtocol {

Handshake readHandshake(const QString &text) {
    const qsizetype end = text.indexOf(recordSeparator);
    if (end < 0)
        return {QStringLiteral("Error parsing handshake response: Message is incomplete."), {}};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.left(end).toUtf8(), &parseError);
    const QJsonObject answer = document.object();
    // An answer has no "type", which tells it from a hub message arriving in its place. Valid JSON
    // that is not an object, such as [1], leaves parseError at NoError and so gets the fixed text.
    if (!document.isObject() || answer.contains(QStringLiteral("type")))
        return {QStringLiteral("Error parsing handshake response: ") +
                    (parseError.error != QJsonParseError::NoError
                         ? parseError.errorString()
                         : QStringLiteral("Expected a handshake response from the server.")),
                {}};
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (!error.isEmpty())
        return {QStringLiteral("Server returned handshake error: ") + error, {}};
    // With "{}" before the separator, end is 2 and rest starts at index 3; it is empty when
    // nothing follows.
    return {std::nullopt, text.mid(end + 1)};
}

Records readRecords(const QString &data) {
    Records result;
    // Empty data is refused here too.
    if (!data.endsWith(recordSeparator)) {
        result.error = QStringLiteral("Message is incomplete.");
        return result;
    }
    const QStringList records = data.split(recordSeparator);
    // The last element is the empty text after the final separator.
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(records.at(i).toUtf8(), &parseError);
        const QJsonObject message = document.object();
        if (!document.isObject() || !message.value(QStringLiteral("type")).isDouble()) {
            // Messages already appended stay in the result beside the error; records after this
            // one are not looked at.
            result.error = QStringLiteral("Invalid payload") +
                           (parseError.error != QJsonParseError::NoError
                                ? QStringLiteral(": ") + parseError.errorString()
                                : QString()) +
                           u'.';
            return result;
        }
        result.messages.append(message);
    }
    return result;
}

} // namespace HubProtocol
