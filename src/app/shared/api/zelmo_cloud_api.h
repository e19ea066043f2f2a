#pragma once

#include "coleta_dados/ordered_json.h"
#include "utils/connectivity_utils.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

class IVinculacaoService;
class QNetworkAccessManager;
class ProntidaoZelmo;

// The REST interface of the cloud point of sale, or of its server on the local network when the
// pairing names one. Construction reads the stored pairing in the background; every request waits
// for that read (the identification headers and the address come from it). A client whose read
// found no pairing, or failed, fails its requests at once with the read's error.
class ZelmoCloudApi : public QObject {
    Q_OBJECT
public:
    // The connection must be up and the request on its way within tempoConexao; each part of a
    // body must go out within tempoEnvio of the one before. Once sent, a read's answer must come
    // within [cloud] request_timeout_s (30 s unless set), a write's within tempoRespostaEscrita;
    // otherwise the request is aborted and fails as timed out.
    static constexpr std::chrono::seconds tempoConexao{18};
    static constexpr std::chrono::seconds tempoEnvio{18};
    static constexpr std::chrono::seconds tempoRespostaEscrita{18};

    explicit ZelmoCloudApi(std::shared_ptr<IVinculacaoService> vinculacaoService,
                           QObject *parent = nullptr);
    ~ZelmoCloudApi() override;

    // GET `path` with `queryParameters`; the answer's body must be a JSON array of objects.
    QCoro::Task<QList<QJsonObject>> getAll(QVariantMap queryParameters, QString path);
    // POST `path` with `body` as a JSON object, keys in the order given. The answer's body is not
    // read.
    QCoro::Task<> post(ColetaDados::OrderedJsonObject body, QString path);

    // Completes once the identification headers are in place; fails as the requests do when the
    // pairing read found nothing or failed, or when this client is destroyed first.
    QCoro::Task<> aguardarProntidao();
    bool pronto() const;

    // The hub's root: baseUrl() without "/api/v1".
    QString webSocketZelmoCloudUrl() const;
    // Where a request of this client to `path` goes.
    QUrl urlDe(const QString &path, const QVariantMap &queryParameters = {}) const;

    // The REST base address of the process: the local API root, once a client has set one, or
    // else the configured cloud API root; then "/v1".
    static QString baseUrl();
    // "http://" + host + ":" + porta + "/api" of the latest local-server pairing a client read in
    // this process; never cleared while the application runs.
    static std::optional<QString> raizApiLocal();
    // Only for tests, which need a process without a local root again.
    static void esquecerRaizApiLocal();

    // A header's value as sent: an empty text is sent as an empty header, never left out.
    static QByteArray valorCabecalho(const QString &texto);
    // The user-facing message for a failed request (ZelmoErro::mensagem).
    static QString mensagemDeErro(const FalhaHttp &falha);

private:
    QCoro::Task<> lerVinculacao();
    QNetworkRequest requisicao(const QString &path, const QVariantMap &queryParameters) const;
    // Sends one request and returns the answer's body; a failure becomes mensagemDeErro().
    // Touches nothing of the client, which may be gone when the answer comes.
    static QCoro::Task<QByteArray> enviar(std::shared_ptr<QNetworkAccessManager> rede,
                                          QNetworkRequest pedido, QByteArray corpo, bool post);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<ProntidaoZelmo> m_prontidao;
    // Shared with the requests in flight, which may outlive this client.
    std::shared_ptr<QNetworkAccessManager> m_rede;
    QString m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_cabecalhos;
};
