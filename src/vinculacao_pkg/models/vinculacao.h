#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A pairing code as the pairing service sends it.
struct Vinculacao {
    QString codigo;
    // When the code stops being valid, in local time.
    QDateTime dataExpiracao;

    // From the "data" object of a "codigo" message; throws AppException when it is malformed.
    static Vinculacao fromMap(const QJsonObject &map);

    bool operator==(const Vinculacao &other) const = default;
};
