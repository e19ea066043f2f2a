/*
 * Feeds the order board from two sides: a REST client reads orders and writes statuses, and a
 * SignalR connection pushes new orders, removals and the end of the pairing. The constructor
 * launches construir, which reads the pairing, creates the connection, attaches its handlers and
 * then settles a shared readiness object. Reads, writes and monitoring pass through aguardarPronto
 * first, so they either find everything in place or fail with the missing pairing. The connection
 * is created idle and started by monitorarPedidos.
 */
#include "pedido_hub_zelmo.h"

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "app/shared/log_utils.h"
#include "app/shared/signalr/hub_connection.h"
#include "utils/connectivity_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/extensions/string_extension.h"
#include "zelmo_json.h"

#include <QCoroSignal>
#include <QDebug>

namespace {
const QString semVinculo = QStringLiteral("Vinculação não encontrada");
} // namespace

// A latch that leaves lendo once, for pronto or semVinculo. Waiters resume on concluida and then
// read estado to learn which outcome it was.
class ProntidaoFonteZelmo : public QObject {
    Q_OBJECT
public:
    enum class Estado { lendo, pronto, semVinculo };

    Estado estado() const { return m_estado; }
    // Once: the first outcome stands.
    void concluir(Estado estado) {
        // The destructor and dispose also conclude: after pronto their semVinculo is ignored, and
        // concluida is not emitted twice.
        if (m_estado != Estado::lendo)
            return;
        // Set before the signal, because a waiter resumed by it reads estado at once and would
        // take lendo for a missing pairing.
        m_estado = estado;
        emit concluida();
    }

signals:
    void concluida();

private:
    Estado m_estado = Estado::lendo;
};

// A QCoro task runs at once up to its first suspension, so the members construir uses are set in
// the initializer list, before the body calls it.
PedidoHubZelmo::PedidoHubZelmo(std::shared_ptr<IVinculacaoService> vinculacaoService,
                               std::shared_ptr<ZelmoCloudApi> api, QString idPontoImpressao)
    : m_api(std::move(api)), m_prontidao(std::make_shared<ProntidaoFonteZelmo>()),
      m_idPontoImpressao(std::move(idPontoImpressao)) {
    fireAndForget(construir(std::move(vinculacaoService)), QStringLiteral("Fonte de pedidos"));
}

PedidoHubZelmo::~PedidoHubZelmo() {
    // Operations still waiting for the pairing end with its absence.
    m_prontidao->concluir(ProntidaoFonteZelmo::Estado::semVinculo);
    // Its callbacks reach this object: it goes while all of this is still here.
    delete m_connection;
}

// The service is taken by value: the coroutine frame keeps it alive while the read is suspended. A
// failed read is logged and then ends like an absent pairing.
QCoro::Task<> PedidoHubZelmo::construir(std::shared_ptr<IVinculacaoService> vinculacaoService) {
    const LifeGuard alive(this);
    std::optional<VinculacaoEntity> vinculacao;
    try {
        vinculacao = co_await vinculacaoService->getFirst();
    } catch (...) {
        qWarning().noquote() << "Fonte de pedidos:" << errorText(std::current_exception());
    }
    // During the wait this object may have been destroyed, or dispose may have settled the
    // readiness; going on would create a connection for a finished source. `alive` is tested first
    // because m_prontidao is a member.
    if (!alive || m_prontidao->estado() != ProntidaoFonteZelmo::Estado::lendo)
        co_return;
    if (!vinculacao) {
        qWarning().noquote() << semVinculo;
        m_prontidao->concluir(ProntidaoFonteZelmo::Estado::semVinculo);
        co_return;
    }
    // As the REST client sends them: a blank value goes as an empty header.
    const QByteArray digitos = ZelmoCloudApi::valorCabecalho(
        StringExtension::extractNumbers(vinculacao->dadosAplicativo.cpfCnpj));
    // With digits 123 and station 7, userId is "group_123_7". A station given to the constructor
    // takes the place of the pairing's.
    const HubConnection::Headers headers{
        {QByteArrayLiteral("Chave"),
         ZelmoCloudApi::valorCabecalho(AppSettings::current().cloudKey)},
        {QByteArrayLiteral("CPFCNPJ"), digitos},
        {QByteArrayLiteral("userId"),
         "group_" + digitos + '_' +
             (m_idPontoImpressao.isEmpty() ? vinculacao->idPontoImpressao : m_idPontoImpressao)
                 .toUtf8()},
    };
    // The client applies a local server's address once its own read is done; its failure is
    // its requests' business.
    try {
        co_await m_api->aguardarProntidao();
    } catch (...) {
    }
    // A second suspension, so the same two conditions are checked again before any member is used.
    if (!alive || m_prontidao->estado() != ProntidaoFonteZelmo::Estado::lendo)
        co_return;
    const QUrl endereco(m_api->webSocketZelmoCloudUrl() + QStringLiteral("/tavrik"));
    m_connection = new HubConnection(endereco, headers, HubConnection::defaultRequestTimeout,
                                     HubConnection::defaultReconnectDelays(), this);
    // Handlers first, readiness last: concluding resumes waiters that dereference m_connection and
    // may start it.
    ouvir();
    m_prontidao->concluir(ProntidaoFonteZelmo::Estado::pronto);
}

// Before the hub starts: what it sends with the handshake answer, or right after it, finds the
// handlers in place.
void PedidoHubZelmo::ouvir() {
    // One argument that does not fit drops the whole message: nothing is emitted and the error is
    // logged.
    m_connection->on(QStringLiteral("NovoPedido"), [this](QJsonArray args) {
        try {
            const QList<PedidoEntity> pedidos = pedidosDosArgumentos(args);
            // The board takes changes, never an empty list.
            if (!pedidos.isEmpty())
                emit pedidosAlterados(pedidos);
        } catch (...) {
            saveLog(errorText(std::current_exception()), stackOf(std::current_exception()),
                    QStringLiteral("NovoPedido"));
        }
    });
    // The argument is parsed as a full order although only its externalId is used, so one lacking
    // a required key is logged and removes nothing.
    m_connection->on(QStringLiteral("RemoverPedido"), [this](QJsonArray args) {
        try {
            const QList<PedidoEntity> pedidos = pedidosDosArgumentos(args);
            // first() below needs a non-empty list; a message without arguments is logged instead.
            if (pedidos.isEmpty())
                throw AppException(QStringLiteral("RemoverPedido sem pedido."));
            emit pedidoRemovido(pedidos.first().externalId);
        } catch (...) {
            saveLog(errorText(std::current_exception()), stackOf(std::current_exception()),
                    QStringLiteral("RemoverPedido"));
        }
    });
    m_connection->on(QStringLiteral("Desvincular"), [this](QJsonArray) { emit desvinculado(); });
    // A close without an error only changes the status; nothing is logged.
    connect(m_connection, &HubConnection::closed, this, [this](std::optional<QString> erro) {
        reportarStatusConexao(StatusConexaoEnum::desconectado);
        if (erro)
            saveLog(*erro, {}, QStringLiteral("onclose"));
    });
    connect(m_connection, &HubConnection::reconnecting, this,
            [this] { reportarStatusConexao(StatusConexaoEnum::conectando); });
    // reconectado marks a recovery only: the first successful start reports conectado from
    // monitorarPedidos without it.
    connect(m_connection, &HubConnection::reconnected, this, [this] {
        reportarStatusConexao(StatusConexaoEnum::conectado);
        emit reconectado();
    });
}

// Waits on the shared readiness, not on this object: a source destroyed meanwhile still ends the
// wait, with the pairing's absence.
QCoro::Task<> PedidoHubZelmo::aguardarPronto() {
    // This copy lives in the coroutine frame, and after the wait only it is read, no member.
    const std::shared_ptr<ProntidaoFonteZelmo> prontidao = m_prontidao;
    // The state is tested before waiting because concluida is emitted once: a wait begun after it
    // would never end.
    if (prontidao->estado() == ProntidaoFonteZelmo::Estado::lendo)
        co_await qCoro(prontidao.get(), &ProntidaoFonteZelmo::concluida);
    // Past this point the pairing was read and m_connection has been created.
    if (prontidao->estado() != ProntidaoFonteZelmo::Estado::pronto)
        throw AppException(semVinculo);
}

QList<PedidoEntity> PedidoHubZelmo::pedidosDosArgumentos(const QJsonArray &argumentos) {
    QList<PedidoEntity> pedidos;
    for (const QJsonValue &argumento : argumentos)
        pedidos.append(ZelmoJson::pedido(argumento));
    return ordenarPedidos(pedidos);
}

// The filter and its parameters have no effect here; the request carries only the pairing's id and
// the station.
QCoro::Task<QList<PedidoEntity>> PedidoHubZelmo::getAll(VinculacaoEntity vinculacao, QString,
                                                        std::optional<QVariantMap>) {
    const LifeGuard alive(this);
    co_await aguardarPronto();
    QVariantMap query;
    query.insert(QStringLiteral("idVinculacao"), vinculacao.dadosAplicativo.idVinculacaoAplicativo);
    // The station's id is one path segment, whatever it holds.
    const QString path = QStringLiteral("/Tavrik/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(vinculacao.idPontoImpressao));
    // A station "a/b" goes out as "/Tavrik/a%2Fb".
    const QList<QJsonObject> resposta = co_await m_api->getAll(std::move(query), path);
    // Ends with an error, since an empty list would read as a station without open orders.
    if (!alive)
        throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
    QList<PedidoEntity> pedidos;
    for (const QJsonObject &elemento : resposta)
        pedidos.append(ZelmoJson::pedido(elemento));
    co_return ordenarPedidos(pedidos);
}

QCoro::Task<> PedidoHubZelmo::monitorarPedidos(VinculacaoEntity) {
    const LifeGuard alive(this);
    reportarStatusConexao(StatusConexaoEnum::conectando);
    // The null test serves the last catch below: aguardarPronto can throw before any connection
    // exists.
    const auto conectada = [this] {
        return m_connection && m_connection->state() == HubConnection::State::Connected;
    };
    try {
        co_await aguardarPronto();
        if (!alive)
            co_return;
        // A reload while the connection is up leaves it as it is.
        if (m_connection->state() == HubConnection::State::Disconnected)
            co_await m_connection->start();
        if (!alive)
            co_return;
        // The state is read again, which also covers the case where start was skipped because the
        // connection was already up.
        reportarStatusConexao(conectada() ? StatusConexaoEnum::conectado
                                          : StatusConexaoEnum::desconectado);
    } catch (const TransportUnavailable &) {
        if (alive)
            reportarStatusConexao(StatusConexaoEnum::desconectado);
        const QString mensagem = QStringLiteral(
            "O servidor do ponto de venda não oferece conexão WebSocket: o quadro não consegue "
            "receber os pedidos em tempo real. Verifique a configuração do servidor.");
        // saveLog is static, so the failure is recorded even when this object is gone.
        saveLog(mensagem + QStringLiteral("\n") + errorText(std::current_exception()),
                stackOf(std::current_exception()), QStringLiteral("start"));
        // A separate type lets the caller tell a server without WebSocket from the other failures,
        // which are rethrown unchanged below.
        throw EscutaImpossivel(mensagem);
    } catch (...) {
        // Replaces the conectando reported at the beginning, which would otherwise stay after a
        // failure.
        if (alive)
            reportarStatusConexao(conectada() ? StatusConexaoEnum::conectado
                                              : StatusConexaoEnum::desconectado);
        throw;
    }
}

// "Desvincular" is handled from the moment the pairing is read (see construir).
QCoro::Task<> PedidoHubZelmo::monitorarVinculo(VinculacaoEntity) {
    // This does not start the hub; it returns once the handlers are attached, or throws when there
    // is no pairing.
    co_await aguardarPronto();
}

QCoro::Task<> PedidoHubZelmo::alterarStatusProducao(QString codigoPedido,
                                                    std::optional<QDateTime> dataHoraFinalizacao,
                                                    QString, QString idPontoImpressao,
                                                    StatusPedidoEnum status) {
    co_await aguardarPronto();
    // A null station becomes nullopt, while an empty but non-null one is passed on as a value.
    ColetaDados::OrderedJsonObject corpo = ZelmoJson::corpoStatusProducao(
        status.value(), dataHoraFinalizacao, codigoPedido,
        idPontoImpressao.isNull() ? std::nullopt : std::optional(idPontoImpressao));
    const QString path = QStringLiteral("/Tavrik/alterarStatusProducao");
    co_await m_api->post(std::move(corpo), path);
}

// The finishing time is not sent: the body holds the item ids and the status.
QCoro::Task<> PedidoHubZelmo::alterarStatusItens(std::optional<QDateTime>,
                                                 QList<ItemPedidoEntity> itens,
                                                 StatusPedidoEnum status) {
    co_await aguardarPronto();
    // A composed item is one line for the service: its flavours are not listed.
    QStringList ids;
    for (const ItemPedidoEntity &item : std::as_const(itens))
        ids << item.externalId;
    ColetaDados::OrderedJsonObject corpo = ZelmoJson::corpoStatusItens(ids, status.value());
    const QString path = QStringLiteral("/Tavrik/AlterarStatusItens");
    co_await m_api->post(std::move(corpo), path);
}

// Tests the address in the argument, not the stored pairing's, and so does not wait for the
// readiness. It never returns false: a failure is thrown.
QCoro::Task<bool> PedidoHubZelmo::testarConexao(VinculacaoEntity vinculacao) {
    const QString endereco =
        QStringLiteral("http://") +
        ConnectivityUtils::hostEmUrl(vinculacao.dadosAplicativo.host.value_or(QString())) + u':' +
        vinculacao.dadosAplicativo.porta.value_or(QString());
    try {
        co_await ConnectivityUtils::testarConexaoIp(endereco);
    } catch (...) {
        throw AppException(QStringLiteral("Falha ao realizar conexão com o servidor, verifique a "
                                          "configuração e tente novamente."));
    }
    co_return true;
}

// Concluding first makes a construir still suspended stop before it creates a connection, and
// fails the operations waiting on it. The connection is stopped here but deleted by the
// destructor.
QCoro::Task<> PedidoHubZelmo::dispose() {
    m_prontidao->concluir(ProntidaoFonteZelmo::Estado::semVinculo);
    if (m_connection)
        co_await m_connection->stop();
}

// An empty stack, as the closed handler passes, is replaced by the one captured here.
void PedidoHubZelmo::saveLog(const QString &erro, const QString &stack, const QString &evento) {
    LogUtils::saveLogOrPrint(QStringLiteral("Evento: ") + evento + QStringLiteral(".\n") + erro,
                             stack.isEmpty() ? captureStackTrace() : stack);
}

#include "pedido_hub_zelmo.moc"
