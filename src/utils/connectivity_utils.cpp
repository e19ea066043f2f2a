#include "connectivity_utils.h"

#include "utils/core/app_exception.h"
#include "utils/core/clock.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace {
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

FalhaHttp FalhaHttp::de(QNetworkReply &reply, bool tempoExcedido) {
    FalhaHttp falha;
    falha.erro = reply.error();
    falha.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    falha.motivo = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (reply.isOpen())
        falha.corpo = reply.readAll();
    falha.descricao = reply.errorString();
    falha.tempoExcedido = tempoExcedido;
    return falha;
}

bool FalhaHttp::falhaDeConexao() const {
    if (status != 0 || tempoEsgotado())
        return false;
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    // Qt's kind for socket errors it has no name of its own for (network or host unreachable,
    // address not available).
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

bool FalhaHttp::redeInalcancavel() const {
    // The socket layer's text for ENETUNREACH (WSAENETUNREACH on Windows), as Qt words it.
    static const QString texto =
        QCoreApplication::translate("QNativeSocketEngine", "Network unreachable");
    return falhaDeConexao() && erro == QNetworkReply::UnknownNetworkError &&
           descricao.compare(texto, Qt::CaseInsensitive) == 0;
}

bool FalhaHttp::tempoEsgotado() const {
    return tempoExcedido || erro == QNetworkReply::TimeoutError ||
           erro == QNetworkReply::ProxyTimeoutError;
}

namespace ConnectivityUtils {

QString hostEmUrl(const QString &host) {
    const QString limpo = host.trimmed();
    if (limpo.contains(u':') && !limpo.startsWith(u'['))
        return u'[' + limpo + u']';
    return limpo;
}

QString mensagemFalha(const FalhaHttp &falha) {
    if (falha.status != 0) {
        const QString motivo = falha.motivo.trimmed();
        // An answer without a reason text (HTTP/2 has none) still says which status it was.
        return motivo.isEmpty() ? QStringLiteral("Erro HTTP %1").arg(falha.status) : motivo;
    }
    if (falha.tempoEsgotado())
        return QStringLiteral("Tempo limite de conexão excedido.");
    if (!falha.falhaDeConexao())
        return QStringLiteral("Não foi possível se conectar com o servidor: ") + falha.descricao;
    if (falha.redeInalcancavel())
        return QStringLiteral("Conexão com a internet indisponível.");
    return QStringLiteral("Não foi possível se conectar com o servidor");
}

QCoro::Task<> testarConexaoIp(QString url) {
    const QUrl endereco(url, QUrl::StrictMode);
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.isValid() || endereco.host().isEmpty() ||
        (esquema != QStringLiteral("http") && esquema != QStringLiteral("https")))
        throw AppException(QStringLiteral("Endereço inválido: ") + url);

    // Both go with deleteLater: this coroutine resumes inside the reply's "finished".
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> rede(new QNetworkAccessManager);
    const QNetworkRequest requisicao(endereco);
    const std::unique_ptr<QNetworkReply, DeleteLater> resposta(rede->get(requisicao));
    bool excedido = false;
    const QPointer<QNetworkReply> alvo = resposta.get();
    const std::unique_ptr<ClockTicker> limite = Clock::instance()->after(prazoTeste);
    QObject::connect(limite.get(), &ClockTicker::tick, limite.get(), [alvo, &excedido] {
        excedido = true;
        // Queued: aborting finishes the reply at once, inside this tick.
        if (alvo)
            QMetaObject::invokeMethod(alvo.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    });
    co_await resposta.get();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A success status is the answer sought, whatever happens to the body afterwards.
    if (status >= 200 && status <= 299)
        co_return;
    throw AppException(mensagemFalha(FalhaHttp::de(*resposta, excedido)));
}

} // namespace ConnectivityUtils
