/*
 * Sends REST requests to the cloud or to a local server, after one background read of the stored
 * pairing. The constructor starts lerVinculacao(), which completes the headers, possibly changes
 * the address, and settles a shared ProntidaoZelmo; getAll() and post() wait for that before
 * building a request. enviar() then sends it under a PrazoEnvio, which aborts it when a deadline
 * passes, and turns a network error into an AppException. Coroutines hold the readiness and the
 * network manager by shared pointer, because the client may be destroyed while they wait.
 */
#include "zelmo_cloud_api.h"

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "utils/connectivity_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/extensions/string_extension.h"
#include "zelmo_erro.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {
// Shared by the whole process and unlocked, so clients belong on one thread. A client built after
// it is set starts with the local address; an existing one keeps its m_baseUrl until its own read
// ends.
std::optional<QString> g_raizApiLocal;

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// A header goes out also when its value is empty; a null value would drop it.
AppException requisicaoCancelada() {
    return AppException(QStringLiteral("Requisição cancelada."));
}

// Bounds a request: it must be on its way within tempoConexao, a body must keep going out, each
// part within tempoEnvio of the one before, and once all is sent the answer must come within
// `prazoResposta`.
class PrazoEnvio : public QObject {
public:
    PrazoEnvio(QNetworkReply *resposta, bool comCorpo, std::chrono::milliseconds prazoResposta)
        : m_resposta(resposta), m_comCorpo(comCorpo), m_prazoResposta(prazoResposta) {
        armar(ZelmoCloudApi::tempoConexao);
        connect(resposta, &QNetworkReply::requestSent, this, [this] {
            m_cabecalhoEnviado = true;
            avancar();
        });
        connect(resposta, &QNetworkReply::uploadProgress, this,
                [this](qint64 enviados, qint64 total) {
                    // 0 of 0 comes once the reply has finished.
                    if (total <= 0 || enviados <= 0)
                        return;
                    m_corpoEnviado = enviados >= total;
                    avancar();
                });
    }

    // An abort looks like any other cancelled reply; this flag is what lets enviar() report a
    // timeout instead.
    bool excedido() const { return m_excedido; }

private:
    void avancar() {
        // Later progress signals must not prolong the answer's deadline once it runs.
        if (m_concluido)
            return;
        // Without a body, requestSent alone completes the send; with one, the last uploadProgress
        // must have come too, in either order. For a body of 1000 bytes whose headers are out, 400
        // of 1000 renews tempoEnvio, and 1000 of 1000 starts the answer's deadline.
        if (m_cabecalhoEnviado && (!m_comCorpo || m_corpoEnviado)) {
            // Sent: now the answer has its own deadline.
            m_concluido = true;
            armar(m_prazoResposta);
            return;
        }
        // Connected and sending: each step forward gives the send a new deadline.
        armar(ZelmoCloudApi::tempoEnvio);
    }

    void armar(std::chrono::milliseconds prazo) {
        // Replacing the ticker destroys the previous one together with its connection, so only the
        // newest deadline can fire.
        m_prazo = Clock::instance()->after(prazo);
        connect(m_prazo.get(), &ClockTicker::tick, this, [this] {
            m_excedido = true;
            // Queued: aborting finishes the reply at once, and its waiting coroutine would go on
            // (and destroy this object) inside the tick.
            if (m_resposta)
                QMetaObject::invokeMethod(m_resposta.data(), &QNetworkReply::abort,
                                          Qt::QueuedConnection);
        });
    }

    QPointer<QNetworkReply> m_resposta;
    bool m_comCorpo;
    std::chrono::milliseconds m_prazoResposta;
    bool m_cabecalhoEnviado = false;
    bool m_corpoEnviado = false;
    bool m_concluido = false;
    bool m_excedido = false;
    std::unique_ptr<ClockTicker> m_prazo;
};

// Accepts all or nothing: "[]" gives an empty list, while "[{}, 2]" throws because of the 2.
// Malformed or empty text parses to a null document, which is no array, and throws as well.
QList<QJsonObject> listaDeObjetos(const QByteArray &corpo) {
    const auto invalida = [] {
        return AppException(
            QStringLiteral("Resposta inválida do servidor: era esperada uma lista de objetos."));
    };
    const QJsonDocument documento = QJsonDocument::fromJson(corpo);
    if (!documento.isArray())
        throw invalida();
    QList<QJsonObject> objetos;
    for (const QJsonValue &valor : documento.array()) {
        if (!valor.isObject())
            throw invalida();
        objetos << valor.toObject();
    }
    return objetos;
}
} // namespace

// The readiness of one client, shared with the requests waiting for it so that they can still
// learn the outcome when the client is gone.
class ProntidaoZelmo : public QObject {
    Q_OBJECT
public:
    // Aguardando is the only state that can be left; the other three are final.
    enum class Estado { Aguardando, Pronta, Falhou, Encerrada };

    Estado estado() const { return m_estado; }

    // The first outcome wins: the destructor's Encerrada changes nothing after Pronta or Falhou,
    // and a read that fails after the client's end does not replace Encerrada.
    void concluir(Estado estado, std::exception_ptr falha = {}) {
        if (m_estado != Estado::Aguardando)
            return;
        // State and failure are stored before the signal, so that a waiter woken by it finds both.
        m_estado = estado;
        m_falha = std::move(falha);
        emit concluida();
    }

    // Returns once ready; throws the read's failure, or a cancellation when the client went away
    // before it was ready. Bounded by the pairing read, or by the client's destruction.
    static QCoro::Task<> aguardar(std::shared_ptr<ProntidaoZelmo> prontidao) {
        // Waits only while pending: a signal emitted earlier would not come again, and the request
        // would hang.
        if (prontidao->estado() == Estado::Aguardando)
            co_await qCoro(prontidao.get(), &ProntidaoZelmo::concluida);
        switch (prontidao->estado()) {
        case Estado::Pronta:
            co_return;
        case Estado::Falhou:
            std::rethrow_exception(prontidao->m_falha);
        case Estado::Aguardando:
        case Estado::Encerrada:
            break;
        }
        throw requisicaoCancelada();
    }

signals:
    void concluida();

private:
    Estado m_estado = Estado::Aguardando;
    // Set together with Falhou, and rethrown to each request that waits or arrives later.
    std::exception_ptr m_falha;
};

ZelmoCloudApi::ZelmoCloudApi(std::shared_ptr<IVinculacaoService> vinculacaoService, QObject *parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_prontidao(std::make_shared<ProntidaoZelmo>()),
      m_rede(new QNetworkAccessManager, DeleteLater{}), m_baseUrl(baseUrl()) {
    // This header does not depend on the pairing; lerVinculacao() appends the other two.
    m_cabecalhos.append(
        {QByteArrayLiteral("Chave"), valorCabecalho(AppSettings::current().cloudKey)});
    // The task runs at once up to its first real wait, so the members it uses must be set before
    // this call.
    fireAndForget(lerVinculacao(), QStringLiteral("ZelmoCloudApi"));
}

QByteArray ZelmoCloudApi::valorCabecalho(const QString &texto) {
    const QByteArray valor = texto.toUtf8();
    return valor.isNull() ? QByteArrayLiteral("") : valor;
}

ZelmoCloudApi::~ZelmoCloudApi() {
    // Requests still waiting for the pairing read end as cancelled.
    m_prontidao->concluir(ProntidaoZelmo::Estado::Encerrada);
}

QCoro::Task<> ZelmoCloudApi::lerVinculacao() {
    // The guard and the copies are taken before the first co_await, after which `this` may be
    // gone.
    const LifeGuard guard(this);
    const std::shared_ptr<IVinculacaoService> service = m_vinculacaoService;
    const std::shared_ptr<ProntidaoZelmo> prontidao = m_prontidao;
    std::optional<VinculacaoEntity> vinculacao;
    try {
        vinculacao = co_await service->getFirst();
    } catch (...) {
        // The failure goes two ways: to the waiting requests through `prontidao`, and out of this
        // task to fireAndForget().
        prontidao->concluir(ProntidaoZelmo::Estado::Falhou, std::current_exception());
        throw;
    }
    // If the client is gone, its destructor has already settled the readiness, and the code below
    // would touch dead members.
    if (!guard)
        co_return;
    if (!vinculacao) {
        const AppException naoVinculado(QStringLiteral("Dispositivo não vinculado."));
        prontidao->concluir(ProntidaoZelmo::Estado::Falhou, std::make_exception_ptr(naoVinculado));
        throw naoVinculado;
    }

    const DadosAplicativo &dados = vinculacao->dadosAplicativo;
    // When any of the three conditions fails, m_baseUrl stays as the constructor set it.
    if (vinculacao->servidorLocal && notIsNullOrWhiteSpace(dados.host) &&
        notIsNullOrWhiteSpace(dados.porta)) {
        // A porta of " 8080 " gives a root ending in ":8080/api", to which baseUrl() adds "/v1".
        // The root must therefore be set before m_baseUrl is refreshed.
        g_raizApiLocal = QStringLiteral("http://") + ConnectivityUtils::hostEmUrl(*dados.host) +
                         u':' + dados.porta->trimmed() + QStringLiteral("/api");
        m_baseUrl = baseUrl();
    }
    m_cabecalhos.append({QByteArrayLiteral("CPFCNPJ"),
                         valorCabecalho(StringExtension::extractNumbers(dados.cpfCnpj))});
    m_cabecalhos.append({QByteArrayLiteral("ISTAVRIK"), QByteArrayLiteral("true")});
    // Must come last: requests released here read m_baseUrl and m_cabecalhos, and would go out
    // without a header appended later.
    prontidao->concluir(ProntidaoZelmo::Estado::Pronta);
}

QCoro::Task<> ZelmoCloudApi::aguardarProntidao() {
    const std::shared_ptr<ProntidaoZelmo> prontidao = m_prontidao;
    co_await ProntidaoZelmo::aguardar(prontidao);
}

bool ZelmoCloudApi::pronto() const {
    // False while the read is pending, and also for good once it has failed.
    return m_prontidao->estado() == ProntidaoZelmo::Estado::Pronta;
}

// The parameters are taken by value because they are used after a suspension, when a caller's own
// objects may be gone.
QCoro::Task<QList<QJsonObject>> ZelmoCloudApi::getAll(QVariantMap queryParameters, QString path) {
    const LifeGuard guard(this);
    const std::shared_ptr<ProntidaoZelmo> prontidao = m_prontidao;
    co_await ProntidaoZelmo::aguardar(prontidao);
    // Readiness may have been reached and the client destroyed before this resumes, so Pronta
    // alone does not prove that requisicao() can still be called.
    if (!guard)
        throw requisicaoCancelada();
    const std::shared_ptr<QNetworkAccessManager> rede = m_rede;
    const QNetworkRequest pedido = requisicao(path, queryParameters);
    const QByteArray semCorpo;
    const QByteArray resposta = co_await enviar(rede, pedido, semCorpo, false);
    co_return listaDeObjetos(resposta);
}

QCoro::Task<> ZelmoCloudApi::post(ColetaDados::OrderedJsonObject body, QString path) {
    const LifeGuard guard(this);
    const std::shared_ptr<ProntidaoZelmo> prontidao = m_prontidao;
    co_await ProntidaoZelmo::aguardar(prontidao);
    if (!guard)
        throw requisicaoCancelada();
    // The manager is copied and the request built while the client is known to be alive; the send
    // then depends on neither.
    const std::shared_ptr<QNetworkAccessManager> rede = m_rede;
    QNetworkRequest pedido = requisicao(path, {});
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray corpo = body.toJson();
    co_await enviar(rede, pedido, corpo, true);
}

QString ZelmoCloudApi::webSocketZelmoCloudUrl() const {
    // Uses the process's current address rather than this client's m_baseUrl: a root ending in
    // ":8080/api/v1" becomes one ending in ":8080".
    return baseUrl().remove(QStringLiteral("/api/v1"));
}

QUrl ZelmoCloudApi::urlDe(const QString &path, const QVariantMap &queryParameters) const {
    // The path follows the base address as given: "/Tavrik/1" gives ".../api/v1/Tavrik/1".
    QUrl url(m_baseUrl + path);
    if (!queryParameters.isEmpty()) {
        QStringList pares;
        for (auto it = queryParameters.cbegin(); it != queryParameters.cend(); ++it) {
            const QByteArray chave = QUrl::toPercentEncoding(it.key());
            // A list becomes one pair per element: {"a": [1, 2], "b": "x y"} gives
            // "a=1&a=2&b=x%20y", and an empty list gives no pair. Names and values are encoded
            // separately, so an "&" or "=" inside a value cannot split it.
            const QVariantList valores = it.value().typeId() == QMetaType::QVariantList
                                             ? it.value().toList()
                                             : QVariantList{it.value()};
            for (const QVariant &valor : valores)
                pares << QString::fromLatin1(chave + '=' +
                                             QUrl::toPercentEncoding(valor.toString()));
        }
        url.setQuery(pares.join(u'&'), QUrl::StrictMode);
    }
    return url;
}

QString ZelmoCloudApi::baseUrl() {
    if (g_raizApiLocal)
        return *g_raizApiLocal + QStringLiteral("/v1");
    QString raiz = AppSettings::current().cloudApiUrl.trimmed();
    // Removes all trailing slashes, so a root ending in "/api//" yields "/api/v1" without a double
    // slash.
    while (raiz.endsWith(u'/'))
        raiz.chop(1);
    return raiz + QStringLiteral("/v1");
}

std::optional<QString> ZelmoCloudApi::raizApiLocal() {
    return g_raizApiLocal;
}

void ZelmoCloudApi::esquecerRaizApiLocal() {
    g_raizApiLocal.reset();
}

QNetworkRequest ZelmoCloudApi::requisicao(const QString &path,
                                          const QVariantMap &queryParameters) const {
    QNetworkRequest pedido(urlDe(path, queryParameters));
    for (const auto &[nome, valor] : m_cabecalhos)
        pedido.setRawHeader(nome, valor);
    return pedido;
}

QCoro::Task<QByteArray> ZelmoCloudApi::enviar(std::shared_ptr<QNetworkAccessManager> rede,
                                              QNetworkRequest pedido, QByteArray corpo, bool post) {
    // The reply and the manager go with deleteLater: this coroutine resumes inside the reply's
    // "finished", and may hold the last reference to the manager.
    const std::unique_ptr<QNetworkReply, DeleteLater> resposta(post ? rede->post(pedido, corpo)
                                                                    : rede->get(pedido));
    const std::chrono::milliseconds prazoResposta =
        post ? std::chrono::milliseconds(tempoRespostaEscrita)
             : std::chrono::seconds(AppSettings::current().cloudRequestTimeoutSeconds());
    // Declared after `resposta`, so it is destroyed first and its deadline cannot outlast the
    // reply's owner.
    const PrazoEnvio prazo(resposta.get(), !corpo.isEmpty(), prazoResposta);
    co_await resposta.get();
    // The wait ends for failed and aborted replies too, without throwing, so the error must be
    // checked before the body is read.
    if (resposta->error() != QNetworkReply::NoError)
        throw AppException(mensagemDeErro(FalhaHttp::de(*resposta, prazo.excedido())));
    co_return resposta->readAll();
}

QString ZelmoCloudApi::mensagemDeErro(const FalhaHttp &falha) {
    return ZelmoErro::mensagem(falha);
}

#include "zelmo_cloud_api.moc"
