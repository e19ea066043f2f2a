#include "coleta_dados_api.h"

#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace ColetaDados::Api {

QCoro::Task<Response> post(OrderedJsonObject body) {
    const AppSettings &settings = AppSettings::current();
    co_return co_await post(std::move(body), settings.telemetryUrl, settings.telemetryKey);
}

QCoro::Task<Response> post(OrderedJsonObject body, QString baseUrl, QString key) {
    while (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    QNetworkRequest request(QUrl(baseUrl + path()));
    request.setRawHeader("accept", "*");
    request.setRawHeader("Chave", key.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.post(request, body.toJson()));
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The message names the address only: the key travels in a header and is never shown.
    if (!status.isValid())
        throw AppException(
            QStringLiteral("Falha ao enviar os dados de uso para %1: %2")
                .arg(request.url().toString(QUrl::RemoveUserInfo), reply->errorString()));
    co_return Response{status.toInt(), reply->readAll()};
}

} // namespace ColetaDados::Api
