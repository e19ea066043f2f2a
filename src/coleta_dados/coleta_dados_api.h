#pragma once

#include "coleta_dados/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace ColetaDados::Api {

struct Response {
    int status = 0;
    QByteArray body;
};

inline QString path() {
    return QStringLiteral("/Main/Inserir");
}

// Posts a report to the telemetry service configured in AppSettings (telemetryUrl,
// telemetryKey). Any HTTP answer, whatever its status, is returned; only a post that gets no
// answer at all (refused, unreachable, broken off) throws AppException. There is no time-out.
QCoro::Task<Response> post(OrderedJsonObject body);
QCoro::Task<Response> post(OrderedJsonObject body, QString baseUrl, QString key);

} // namespace ColetaDados::Api
