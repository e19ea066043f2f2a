/*
 * Serves a small HTTP API and a SignalR hub on the local host, both working on orders kept in
 * memory by station. Plain requests go through answer() to handle(), which picks the endpoint,
 * checks access and builds the reply. A device reaches the hub in three steps: negotiate() issues
 * a token, acceptUpgrade() spends it on a WebSocket, and receive() completes the handshake, after
 * which messages to its group are delivered. Orders changed by a device and orders published or
 * removed through the class's own methods are both announced to the station's group, so the
 * devices of one station follow each other's work. Devices and time are driven by the event loop,
 * and delays and pings come from Clock::instance().
 */
#include "cloud_test_server.h"

#include "signalr_test_hub.h"
#include "utils/core/clock.h"

#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRouterRule>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

namespace {
// The quoted T is literal and no zone suffix is written, so the text is the clock's own time to
// the millisecond.
const QString kFinishedFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");
// Also the highest status statusOf() accepts, so a status added after it needs that check and
// nomeStatus() changed.
constexpr int kFinalizado = 2;

bool isUpgrade(const RecordedRequest &request) {
    return request.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

bool samePath(const QString &path, QLatin1StringView expected) {
    return path.compare(expected, Qt::CaseInsensitive) == 0;
}

bool isHubPath(const QString &path) {
    return samePath(path, QLatin1StringView("/tavrik")) ||
           samePath(path, QLatin1StringView("/tavrik/"));
}

// The real service decides by the first item's code which order the device means.
QString codigoPedido(const QJsonObject &pedido) {
    // An order without items passes through undefined and empty values to an empty text. It
    // matches no request, because alterarStatusProducao() refuses an empty idPedido.
    return pedido.value(QStringLiteral("itens"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("codigoPedido"))
        .toString();
}

// A missing key gives an undefined value, which is neither text nor null, so the fields checked
// with this must be present even when they hold nothing.
bool isTextOrNull(const QJsonValue &value) {
    return value.isString() || value.isNull();
}

// "status" must be a whole number among the production statuses.
std::optional<int> statusOf(const QJsonObject &body) {
    // toInt() gives 0 for a number with a fraction, so 1.5 differs from its own integer form and
    // is refused, while 1.0 passes as 1. The text "1" is refused because it is not a number.
    const QJsonValue value = body.value(QStringLiteral("status"));
    if (!value.isDouble() || value.toDouble() != double(value.toInt()) || value.toInt() < 0 ||
        value.toInt() > kFinalizado)
        return std::nullopt;
    return value.toInt();
}

// Works on its own copy of the item, which the caller must store back. Moving an item back from
// finished also clears its finishing time, so a time is present only with the finished status.
QJsonObject withStatus(QJsonObject item, int status, const QJsonValue &finished) {
    item.insert(QStringLiteral("status"), status);
    item.insert(QStringLiteral("dataHoraFinalizadoPreparo"),
                status == kFinalizado ? finished : QJsonValue(QJsonValue::Null));
    return item;
}

// The default stands for 2, the one value left once statusOf() has limited the range.
QString nomeStatus(int status) {
    switch (status) {
    case 0:
        return QStringLiteral("Aguardando");
    case 1:
        return QStringLiteral("Em preparo");
    default:
        return QStringLiteral("Finalizado");
    }
}

} // namespace

// Routes and handlers are in place before listen(), so the first request already finds them.
CloudTestServer::CloudTestServer(QByteArray key, QString cpfCnpj, quint16 port, QObject *parent)
    : QObject(parent), m_key(std::move(key)), m_cpfCnpj(std::move(cpfCnpj)) {
    // The upgrade proceeds once the route has run; it writes nothing.
    m_server.route<UpgradeRule<CloudTestServer>>(
        QStringLiteral("/"), this, [](const QHttpServerRequest &, QHttpServerResponder &&) {});
    // The only route above is for upgrades, so every plain request arrives here, and so does an
    // upgrade that acceptUpgrade() turned down.
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            answer(request, std::move(responder));
        });
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this,
            &CloudTestServer::takeConnections);
    // Keeps the port actually in use rather than the one asked for; with 0 the system chooses it.
    m_port = m_server.listen(QHostAddress::LocalHost, port);
}

// Closing a socket on destruction can emit disconnected, and connectionEnded() would then search a
// list that is being torn down.
CloudTestServer::~CloudTestServer() {
    for (const Connection &connection : m_connections)
        connection.socket->disconnect(this);
}

QString CloudTestServer::rootUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString CloudTestServer::grupo(const QString &idPontoImpressao) const {
    return QStringLiteral("group_%1_%2").arg(m_cpfCnpj, idPontoImpressao);
}

// Replaces the list without telling any device; publicarPedido() is the one that announces.
void CloudTestServer::setPedidos(const QString &idPontoImpressao, const QJsonArray &pedidos) {
    m_pedidos.insert(idPontoImpressao, pedidos);
}

QJsonArray CloudTestServer::pedidos(const QString &idPontoImpressao) const {
    return m_pedidos.value(idPontoImpressao);
}

// Looks through all stations and returns a copy of the first match, or an empty object when the id
// is unknown.
QJsonObject CloudTestServer::pedido(const QString &externalId) const {
    for (const QJsonArray &pedidos : m_pedidos) {
        for (const QJsonValue &pedido : pedidos) {
            if (pedido[QStringLiteral("externalId")].toString() == externalId)
                return pedido.toObject();
        }
    }
    return {};
}

// Until a station is given a value here, getPedidos() accepts any non-empty idVinculacao for it.
void CloudTestServer::setIdVinculacao(const QString &idPontoImpressao,
                                      const QString &idVinculacao) {
    m_idVinculacao.insert(idPontoImpressao, idVinculacao);
}

// Adds the order or, when the station already holds its externalId, replaces it in place, so
// publishing twice leaves one entry. Either way the devices get the same NovoPedido message with
// the complete order. A station not seen before is created.
void CloudTestServer::publicarPedido(const QString &idPontoImpressao, const QJsonObject &pedido) {
    QJsonArray &pedidos = m_pedidos[idPontoImpressao];
    const QString id = pedido.value(QStringLiteral("externalId")).toString();
    const auto existing = std::find_if(pedidos.begin(), pedidos.end(), [&](const QJsonValue &p) {
        return p[QStringLiteral("externalId")].toString() == id;
    });
    if (existing != pedidos.end())
        *existing = pedido;
    else
        pedidos.append(pedido);
    sendToGroup(grupo(idPontoImpressao), QStringLiteral("NovoPedido"), QJsonArray{pedido});
}

// Removes the first order with this id and stops there. An unknown id returns false and sends
// nothing.
bool CloudTestServer::removerPedido(const QString &externalId) {
    for (auto station = m_pedidos.begin(); station != m_pedidos.end(); ++station) {
        QJsonArray &pedidos = station.value();
        for (qsizetype i = 0; i < pedidos.size(); ++i) {
            if (pedidos.at(i)[QStringLiteral("externalId")].toString() != externalId)
                continue;
            // Taken out before the message goes, so a device that reads the list again on
            // receiving it no longer finds the order.
            const QJsonObject pedido = pedidos.takeAt(i).toObject();
            sendToGroup(grupo(station.key()), QStringLiteral("RemoverPedido"), QJsonArray{pedido});
            return true;
        }
    }
    return false;
}

// Files are answered before any endpoint or access check, to GET only, and the path must match in
// case as well.
void CloudTestServer::setFile(const QString &path, QByteArray content, QByteArray contentType) {
    m_files.insert(path, Reply{200, std::move(content), std::move(contentType)});
}

// The failure stays until clearFailure() and replaces the endpoint's work, so a failing status
// change alters no order. A null title gives a reply with no body at all.
void CloudTestServer::setFailure(Endpoint endpoint, int status, const QString &title,
                                 const QStringList &messages) {
    m_failures.insert(endpoint, Failure{status, title, messages});
}

void CloudTestServer::clearFailure(Endpoint endpoint) {
    m_failures.remove(endpoint);
}

// Holds back only the answer: the request takes effect when it arrives. Zero or less answers at
// once.
void CloudTestServer::setDelay(Endpoint endpoint, std::chrono::milliseconds delay) {
    m_delays.insert(endpoint, delay);
}

QList<RecordedRequest> CloudTestServer::requestsTo(const QString &path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.path.compare(path, Qt::CaseInsensitive) == 0)
            matching << request;
    }
    return matching;
}

// Runs the event loop while waiting, which the server needs to receive anything in this same
// thread. Upgrade attempts count as requests too.
bool CloudTestServer::waitForRequests(qsizetype count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

// Returns the outer keys in the order they were written, which QJsonObject cannot tell because it
// sorts them. {"b":1,"a":{"c":2}} gives b, a.
QStringList CloudTestServer::jsonKeys(const QByteArray &json) {
    if (!QJsonDocument::fromJson(json).isObject())
        return {};
    // The text is a valid object: at depth 1 the string after "{" or "," is a key.
    QStringList keys;
    int depth = 0;
    bool keyNext = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const qsizetype start = i;
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // No bounds check is needed, because the text has already parsed as valid JSON.
            for (++i; json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            if (depth == 1 && keyNext) {
                const QByteArray quoted = json.mid(start, i - start + 1);
                // Wrapped in an array because the parser expects an array or object at the top;
                // parsing resolves escapes in the key.
                keys << QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
                keyNext = false;
            }
        } else if (c == '{' || c == '[') {
            // True only for the outermost brace. A nested one makes it false, and just a comma
            // back at depth 1 sets it again, so nested keys and plain values are passed over.
            keyNext = ++depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return keys;
}

// The messages go in errors.messages, and the status is repeated in the body beside the title.
CloudTestServer::Reply CloudTestServer::error(int status, const QString &title,
                                              const QStringList &messages) {
    const QJsonObject body{
        {QStringLiteral("title"), title},
        {QStringLiteral("status"), status},
        {QStringLiteral("errors"),
         QJsonObject{{QStringLiteral("messages"), QJsonArray::fromStringList(messages)}}},
    };
    return Reply{status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

// Returns nothing when access is granted, otherwise the refusal to send. The key is checked first,
// so a request wrong in both key and company gets 401 rather than 403.
std::optional<CloudTestServer::Reply>
CloudTestServer::checkAccess(const RecordedRequest &request) const {
    // With an empty key configured every request is refused, instead of an empty header counting
    // as a match.
    if (m_key.isEmpty() || request.header("Chave") != m_key)
        return error(401, QStringLiteral("Não autorizado."),
                     {QStringLiteral("Chave de acesso ausente ou inválida.")});
    const QByteArray cpfCnpj = request.header("CPFCNPJ");
    if (cpfCnpj.isEmpty())
        return error(403, QStringLiteral("Acesso negado."),
                     {QStringLiteral("CPF/CNPJ não informado.")});
    if (cpfCnpj != m_cpfCnpj.toUtf8())
        return error(403, QStringLiteral("Acesso negado."),
                     {QStringLiteral("Empresa %1 sem acesso.").arg(QString::fromUtf8(cpfCnpj))});
    return std::nullopt;
}

void CloudTestServer::answer(const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    RecordedRequest received = RecordedRequest::from(request);
    // An upgrade the route refused, already recorded.
    if (isUpgrade(received)) {
        // Only explains the refusal: a bad key or company gets its own error, and anything else,
        // such as a used token or a wrong path, gets 404.
        const std::optional<Reply> refused = checkAccess(received);
        const Reply reply = refused ? *refused
                                    : error(404, QStringLiteral("Conexão desconhecida."),
                                            {QStringLiteral("Negocie a conexão antes.")});
        responder.write(reply.body, reply.contentType,
                        QHttpServerResponder::StatusCode(reply.status));
        return;
    }
    std::optional<Endpoint> endpoint;
    // The orders change and the hub messages go out here, before any delay. With a delayed write,
    // a device can therefore see its own change on the hub before the HTTP answer.
    const Reply reply = handle(received, endpoint);
    // Stored before the signal, so a slot can already look the request up by the index it
    // receives.
    m_requests.append(std::move(received));
    emit requestReceived(int(m_requests.size() - 1));

    // handle() sets the endpoint before checking access, so refusals by a known endpoint are
    // delayed as well. Files and unknown paths have no endpoint and are answered at once.
    const auto delay = endpoint ? m_delays.value(*endpoint) : std::chrono::milliseconds(0);
    if (delay <= std::chrono::milliseconds(0)) {
        responder.write(reply.body, reply.contentType,
                        QHttpServerResponder::StatusCode(reply.status));
        return;
    }
    // Taken before the responder is moved away; the pointer turns null if the socket is destroyed
    // during the wait.
    QPointer<QTcpSocket> socket(responder.socket());
    m_pending.push_back(
        Pending{Clock::instance()->after(delay), std::move(responder), socket, reply});
    // The ticker's address identifies this entry later, since other answers may be added or
    // removed before it fires and shift its position.
    ClockTicker *ticker = m_pending.back().ticker.get();
    connect(ticker, &ClockTicker::tick, this, [this, ticker] {
        const auto pending =
            std::find_if(m_pending.begin(), m_pending.end(),
                         [&](const Pending &p) { return p.ticker.get() == ticker; });
        if (pending == m_pending.end())
            return;
        // The client may have given up meanwhile; writing to its socket then would crash.
        if (pending->socket)
            pending->responder.write(pending->reply.body, pending->reply.contentType,
                                     QHttpServerResponder::StatusCode(pending->reply.status));
        // Its ticker is emitting this signal.
        pending->ticker.release()->deleteLater();
        // Comes last because it ends the entry's responder and reply, and it also runs when the
        // client has gone.
        m_pending.erase(pending);
    });
}

// The checks run in a fixed order: file, endpoint, access, unknown path, method, configured
// failure, then the work. A GET to a status endpoint with a wrong key thus gets 401, not 405.
CloudTestServer::Reply CloudTestServer::handle(const RecordedRequest &request,
                                               std::optional<Endpoint> &endpoint) {
    const QString &path = request.path;
    if (const auto file = m_files.constFind(path); file != m_files.cend())
        return request.method == "GET" ? *file
                                       : error(405, QStringLiteral("Método não permitido."), {});

    // Matched against the encoded path, where an id holding "/" is still one segment: "a%2Fb"
    // matches here and is decoded to "a/b" afterwards.
    static const QRegularExpression pedidosPath(QStringLiteral("^/api/v1/tavrik/([^/]+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString idPontoImpressao;
    QByteArray method;
    // The fixed names must be tried before pedidosPath, which would take "alterarStatusProducao"
    // for a station id.
    if (samePath(path, QLatin1StringView("/api/v1/Tavrik/alterarStatusProducao"))) {
        endpoint = Endpoint::StatusProducao;
        method = "POST";
    } else if (samePath(path, QLatin1StringView("/api/v1/Tavrik/AlterarStatusItens"))) {
        endpoint = Endpoint::StatusItens;
        method = "POST";
    } else if (const auto match = pedidosPath.match(request.encodedPath); match.hasMatch()) {
        endpoint = Endpoint::Pedidos;
        method = "GET";
        // One path segment, decoded: an id may hold "/", "?" or "#".
        idPontoImpressao = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
    } else if (samePath(path, QLatin1StringView("/tavrik/negotiate"))) {
        endpoint = Endpoint::Negotiate;
        method = "POST";
    } else if (!path.startsWith(QStringLiteral("/api/"), Qt::CaseInsensitive)) {
        // Outside /api/ an unknown path is 404 for anyone; inside it the key is checked first, so
        // a caller without access learns nothing about which paths exist.
        return error(404, QStringLiteral("Recurso não encontrado."), {path});
    }

    if (const std::optional<Reply> refused = checkAccess(request))
        return *refused;
    if (!endpoint)
        return error(404, QStringLiteral("Recurso não encontrado."), {path});
    if (request.method != method)
        return error(405, QStringLiteral("Método não permitido."),
                     {QStringLiteral("Use %1 em %2.").arg(QString::fromLatin1(method), path)});
    // Comes after access and method, so a configured failure never hides a wrong key or a wrong
    // verb.
    if (const auto failure = m_failures.constFind(*endpoint); failure != m_failures.cend()) {
        if (failure->title.isNull())
            return Reply{failure->status, {}, {}};
        return error(failure->status, failure->title, failure->messages);
    }

    // The read endpoints return from here; both status endpoints leave the switch to share the
    // body check below.
    switch (*endpoint) {
    case Endpoint::Pedidos:
        return getPedidos(request, idPontoImpressao);
    case Endpoint::Negotiate:
        return negotiate(request);
    case Endpoint::StatusProducao:
    case Endpoint::StatusItens:
        break;
    }
    QJsonParseError parseError;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !body.isObject())
        return error(400, QStringLiteral("Requisição inválida."),
                     {QStringLiteral("O corpo deve ser um objeto JSON.")});
    return *endpoint == Endpoint::StatusProducao ? alterarStatusProducao(body.object())
                                                 : alterarStatusItens(body.object());
}

CloudTestServer::Reply CloudTestServer::getPedidos(const RecordedRequest &request,
                                                   const QString &idPontoImpressao) {
    const QString idVinculacao = request.query.queryItemValue(QStringLiteral("idVinculacao"));
    if (idVinculacao.isEmpty())
        return error(400, QStringLiteral("Requisição inválida."),
                     {QStringLiteral("idVinculacao não informado.")});
    // A station with no registered value skips this comparison; one without orders is answered 200
    // with an empty list.
    const auto expected = m_idVinculacao.constFind(idPontoImpressao);
    if (expected != m_idVinculacao.cend() && *expected != idVinculacao)
        return error(400, QStringLiteral("Requisição inválida."),
                     {QStringLiteral("Vinculação %1 não pertence ao ponto de impressão %2.")
                          .arg(idVinculacao, idPontoImpressao)});
    return Reply{200,
                 QJsonDocument(m_pedidos.value(idPontoImpressao)).toJson(QJsonDocument::Compact)};
}

// Gathers all problems before answering, so one 400 lists everything wrong with the body. Nothing
// is changed until the whole body has passed.
CloudTestServer::Reply CloudTestServer::alterarStatusProducao(const QJsonObject &body) {
    QStringList problems;
    const std::optional<int> status = statusOf(body);
    if (!status)
        problems << QStringLiteral("status deve ser 0, 1 ou 2.");
    const QJsonValue finished = body.value(QStringLiteral("dataHoraFinalizacao"));
    if (!isTextOrNull(finished))
        problems << QStringLiteral("dataHoraFinalizacao deve ser texto ou nulo.");
    else if (finished.isString() &&
             !QDateTime::fromString(finished.toString(), Qt::ISODateWithMs).isValid())
        problems << QStringLiteral("dataHoraFinalizacao não é uma data ISO 8601.");
    const QJsonValue idPedido = body.value(QStringLiteral("idPedido"));
    if (!idPedido.isString() || idPedido.toString().isEmpty())
        problems << QStringLiteral("idPedido deve ser um texto.");
    // Null means all stations, while a text limits the change to the station with exactly that id.
    const QJsonValue idPonto = body.value(QStringLiteral("idPontoImpressao"));
    if (!isTextOrNull(idPonto))
        problems << QStringLiteral("idPontoImpressao deve ser texto ou nulo.");
    if (!problems.isEmpty())
        return error(400, QStringLiteral("Requisição inválida."), problems);

    // Finishing without a time takes the server's.
    const QJsonValue finishedAt =
        finished.isString() ? finished
                            : QJsonValue(Clock::instance()->now().toString(kFinishedFormat));
    // Kept by station because each station has its own hub group and must hear only of its own
    // orders.
    QMap<QString, QJsonArray> changed;
    for (auto station = m_pedidos.begin(); station != m_pedidos.end(); ++station) {
        if (idPonto.isString() && station.key() != idPonto.toString())
            continue;
        for (auto pedido = station->begin(); pedido != station->end(); ++pedido) {
            // The JSON values are copies, so the changed items have to be put back in the order,
            // and the order back in the list, for the change to last.
            QJsonObject object = pedido->toObject();
            // The search goes on after a match: all orders whose first item carries this code
            // change together.
            if (codigoPedido(object) != idPedido.toString())
                continue;
            QJsonArray itens;
            // Every item takes the new status, whatever it had before.
            for (const QJsonValue &item : object.value(QStringLiteral("itens")).toArray())
                itens.append(withStatus(item.toObject(), *status, finishedAt));
            object.insert(QStringLiteral("itens"), itens);
            *pedido = object;
            changed[station.key()].append(object);
        }
    }
    if (changed.isEmpty())
        return error(404, QStringLiteral("Pedido não encontrado."),
                     {QStringLiteral("Nenhum pedido com o código %1.").arg(idPedido.toString())});
    // Emitted once the orders are updated, so a slot that reads them sees the new status.
    emit changedByClient(
        QStringLiteral("pedido %1 agora %2").arg(idPedido.toString(), nomeStatus(*status)));
    sendChanged(changed);
    return Reply{200, {}, {}};
}

CloudTestServer::Reply CloudTestServer::alterarStatusItens(const QJsonObject &body) {
    QStringList problems;
    const std::optional<int> status = statusOf(body);
    if (!status)
        problems << QStringLiteral("status deve ser 0, 1 ou 2.");
    const QJsonValue itensValue = body.value(QStringLiteral("itens"));
    // toArray() gives an empty list for anything that is not an array, so the checks that follow
    // can use it either way.
    const QJsonArray itens = itensValue.toArray();
    if (!itensValue.isArray() || itens.isEmpty() ||
        std::any_of(itens.begin(), itens.end(), [](const QJsonValue &v) { return !v.isString(); }))
        problems << QStringLiteral("itens deve ser uma lista de textos, não vazia.");
    if (!problems.isEmpty())
        return error(400, QStringLiteral("Requisição inválida."), problems);

    QStringList ids;
    for (const QJsonValue &id : itens)
        ids << id.toString();
    // Starts with all the requested ids and loses each one found; what remains was not in any
    // station.
    QStringList unknown = ids;
    // This request carries no time of its own, so all its items finish at the same instant of the
    // server's clock.
    const QJsonValue finishedAt(Clock::instance()->now().toString(kFinishedFormat));
    QMap<QString, QJsonArray> changed;
    // The changes are made on a copy. Returning before the assignment below leaves the stored
    // orders as they were, even if some ids had matched.
    QMap<QString, QJsonArray> updated = m_pedidos;
    for (auto station = updated.begin(); station != updated.end(); ++station) {
        for (auto pedido = station->begin(); pedido != station->end(); ++pedido) {
            QJsonObject object = pedido->toObject();
            QJsonArray objectItens = object.value(QStringLiteral("itens")).toArray();
            bool touched = false;
            for (auto item = objectItens.begin(); item != objectItens.end(); ++item) {
                const QString id = (*item)[QStringLiteral("externalId")].toString();
                if (!ids.contains(id))
                    continue;
                *item = withStatus(item->toObject(), *status, finishedAt);
                // Strikes repeated ids too: a request for ["a","a"] leaves nothing unknown once
                // "a" is found.
                unknown.removeAll(id);
                touched = true;
            }
            // Orders without a requested item are neither rewritten nor announced.
            if (!touched)
                continue;
            object.insert(QStringLiteral("itens"), objectItens);
            *pedido = object;
            changed[station.key()].append(object);
        }
    }
    // All or nothing.
    if (!unknown.isEmpty())
        return error(404, QStringLiteral("Item não encontrado."), unknown);
    m_pedidos = updated;
    emit changedByClient(
        QStringLiteral("%1 item(ns) agora %2").arg(ids.size()).arg(nomeStatus(*status)));
    sendChanged(changed);
    return Reply{200, {}, {}};
}

// Sends one message per station with each changed order as a separate argument: two orders give
// arguments [p1, p2], where publicarPedido() gives one.
void CloudTestServer::sendChanged(const QMap<QString, QJsonArray> &porPonto) {
    for (auto station = porPonto.cbegin(); station != porPonto.cend(); ++station)
        sendToGroup(grupo(station.key()), QStringLiteral("NovoPedido"), station.value());
}

// Issues a token tied to the group named in the userId header; acceptUpgrade() later exchanges it
// for a connection.
CloudTestServer::Reply CloudTestServer::negotiate(const RecordedRequest &request) {
    // This error travels in a 200 reply, as SignalR negotiation does, so the client must read the
    // body to notice it.
    if (!m_negotiateError.isEmpty())
        return Reply{200, QJsonDocument(QJsonObject{{QStringLiteral("error"), m_negotiateError}})
                              .toJson(QJsonDocument::Compact)};
    const QString userId = QString::fromUtf8(request.header("userId"));
    const QString prefix = grupo(QString());
    // The equal size test refuses a userId that stops at the prefix and so names no station.
    if (!userId.startsWith(prefix) || userId.size() == prefix.size())
        return error(403, QStringLiteral("Acesso negado."),
                     {QStringLiteral("userId deve ser %1<ponto de impressão>.").arg(prefix)});
    // The counter only grows, so ids and tokens are never issued twice by the same server object.
    ++m_issued;
    const QString id = QStringLiteral("conexao-%1").arg(m_issued);
    const QString token = QStringLiteral("token-%1").arg(m_issued);
    m_tokens.insert(token, userId);
    // Just one transport is offered. With m_semWebSockets set it is LongPolling, so a client that
    // speaks only WebSockets finds nothing it can use.
    const QJsonObject body{
        {QStringLiteral("connectionId"), id},
        {QStringLiteral("connectionToken"), token},
        {QStringLiteral("negotiateVersion"), 1},
        {QStringLiteral("availableTransports"),
         QJsonArray{QJsonObject{
             {QStringLiteral("transport"),
              m_semWebSockets ? QStringLiteral("LongPolling") : QStringLiteral("WebSockets")},
             {QStringLiteral("transferFormats"),
              QJsonArray{QStringLiteral("Text"), QStringLiteral("Binary")}},
         }}},
    };
    return Reply{200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

// False for an upgrade sends the request on to answer(), which writes the refusal. It is recorded
// here in both cases, so answer() must not record it again.
bool CloudTestServer::acceptUpgrade(const QHttpServerRequest &request) {
    RecordedRequest upgrade = RecordedRequest::from(request);
    if (!isUpgrade(upgrade))
        return false;
    const QString token = upgrade.query.queryItemValue(QStringLiteral("id"));
    // A connection token is good for one connection, and only with the key that negotiated it.
    const bool accepted =
        isHubPath(upgrade.path) && !checkAccess(upgrade) && m_tokens.contains(token);
    // The token leaves m_tokens, so a second upgrade with it is refused, and its group waits in
    // m_upgraded for takeConnections().
    if (accepted)
        m_upgraded.insert(token, m_tokens.take(token));
    m_requests.append(std::move(upgrade));
    emit requestReceived(int(m_requests.size() - 1));
    return accepted;
}

void CloudTestServer::takeConnections() {
    // Sockets that ended are let go here, outside their own signals.
    std::erase_if(m_connections, [](const Connection &c) {
        return c.socket->state() == QAbstractSocket::UnconnectedState;
    });
    // Takes everything that is pending, since several sockets may be ready by the time this runs.
    while (m_server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server.nextPendingWebSocketConnection();
        QWebSocket *raw = socket.get();
        // The token in the URL is what links this socket to the upgrade accepted earlier, and
        // through it to its group.
        const QString token = QUrlQuery(raw->requestUrl()).queryItemValue(QStringLiteral("id"));
        const QString group = m_upgraded.take(token);
        // The handlers hold a plain pointer; m_connections owns the socket and entries are looked
        // up by that pointer.
        connect(raw, &QWebSocket::textMessageReceived, this,
                [this, raw](const QString &text) { receive(raw, text); });
        connect(raw, &QWebSocket::disconnected, this, [this, raw] { connectionEnded(raw); });
        m_connections.push_back(Connection{std::move(socket), group});
    }
}

// The first record of a connection must be the handshake, and later ones are hub messages. Text
// from a socket no longer in the list is ignored.
void CloudTestServer::receive(QWebSocket *socket, const QString &text) {
    const auto connection =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [socket](const auto &c) { return c.socket.get() == socket; });
    if (connection == m_connections.end())
        return;
    // One WebSocket message may hold several records, for example the handshake followed by a
    // Close; what is left after the handshake is handled further down.
    QStringList records = text.split(signalRSeparator, Qt::SkipEmptyParts);
    if (!connection->handshakeDone) {
        if (records.isEmpty())
            return;
        // Text that is not JSON becomes an empty object, so its protocol is empty and it is
        // refused like an unsupported one.
        const QJsonObject handshake =
            QJsonDocument::fromJson(records.takeFirst().toUtf8()).object();
        const QString protocol = handshake.value(QStringLiteral("protocol")).toString();
        if (protocol != QStringLiteral("json")) {
            socket->sendTextMessage(signalRRecord(QJsonObject{
                {QStringLiteral("error"),
                 QStringLiteral("The protocol '%1' is not supported.").arg(protocol)}}));
            socket->close();
            return;
        }
        // The empty object accepts the handshake. It goes out before the connection counts as
        // open, so no ping or group message can reach the client ahead of it.
        socket->sendTextMessage(QStringLiteral("{}") + signalRSeparator);
        connection->handshakeDone = true;
        // Must follow the line above, because openConnections() counts only connections whose
        // handshake is done.
        updateKeepAlive();
        emit hubClientConnected(connection->group);
    }
    for (const QString &record : std::as_const(records)) {
        // Nothing on this hub is for the device to invoke; only its Close matters.
        if (QJsonDocument::fromJson(record.toUtf8())[QStringLiteral("type")].toInt() == 7) {
            socket->close();
            return;
        }
    }
}

// The entry stays in the list, with its socket, until takeConnections() next clears ended ones. A
// connection that never finished its handshake was not announced, so its end is not either.
void CloudTestServer::connectionEnded(QWebSocket *socket) {
    const auto connection =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [socket](const auto &c) { return c.socket.get() == socket; });
    if (connection == m_connections.end() || !connection->handshakeDone)
        return;
    // Cleared before updateKeepAlive(), so the count leaves this connection out and the last one
    // to go stops the pings.
    connection->handshakeDone = false;
    updateKeepAlive();
    emit hubClientDisconnected(connection->group);
}

// The devices drop a hub that stays silent for 30 s.
void CloudTestServer::updateKeepAlive() {
    if (openConnections() == 0) {
        m_keepAlive.reset();
        return;
    }
    // A running ticker is left alone; restarting it for each new device could keep postponing the
    // ping for the others.
    if (m_keepAlive)
        return;
    m_keepAlive = Clock::instance()->every(keepAliveInterval);
    // Type 6 is SignalR's ping, and the empty group sends it to all open connections. The interval
    // has to stay below the 30 s the devices wait.
    connect(m_keepAlive.get(), &ClockTicker::tick, this, [this] {
        sendFrame(QString(), signalRRecord(QJsonObject{{QStringLiteral("type"), 6}}));
    });
}

// An empty group counts the connections of all groups. Sockets still in the handshake are left
// out, as they are in sendFrame().
int CloudTestServer::openConnections(const QString &group) const {
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(), [&](const auto &c) {
        return c.handshakeDone && c.socket->state() == QAbstractSocket::ConnectedState &&
               (group.isEmpty() || c.group == group);
    }));
}

bool CloudTestServer::waitForOpenConnections(int count, const QString &group, int timeoutMs) {
    return QTest::qWaitFor([&] { return openConnections(group) >= count; }, timeoutMs);
}

void CloudTestServer::sendFrame(const QString &group, const QString &frame) {
    for (const Connection &connection : m_connections) {
        if (connection.handshakeDone &&
            connection.socket->state() == QAbstractSocket::ConnectedState &&
            (group.isEmpty() || connection.group == group))
            connection.socket->sendTextMessage(frame);
    }
}

// Returns how many connections were open to receive the message. Zero is no error: nothing is
// queued, and a device that connects later must read the orders over HTTP.
int CloudTestServer::sendToGroup(const QString &group, const QString &target,
                                 const QJsonArray &arguments) {
    const int count = openConnections(group);
    // Type 1 is an invocation; it carries no invocation id, so the device is not expected to
    // answer.
    sendFrame(group, signalRRecord(QJsonObject{
                         {QStringLiteral("type"), 1},
                         {QStringLiteral("target"), target},
                         {QStringLiteral("arguments"), arguments},
                     }));
    return count;
}

// Only tells the devices: the connections stay open and the registered idVinculacao does not
// change.
int CloudTestServer::sendDesvincular(const QString &idPontoImpressao) {
    return sendToGroup(grupo(idPontoImpressao), QStringLiteral("Desvincular"), QJsonArray());
}

// abort() cuts the socket without a closing handshake, as a network failure would. It may run
// connectionEnded() during this loop, which works because that method leaves the list's entries in
// place.
void CloudTestServer::dropConnections(const QString &group) {
    for (const Connection &connection : m_connections) {
        if (connection.socket->state() == QAbstractSocket::ConnectedState &&
            (group.isEmpty() || connection.group == group))
            connection.socket->abort();
    }
}

// Sends SignalR's Close record and leaves the socket open, so ending the connection is up to the
// client. A null error is left out while an empty one is sent, and allowReconnect appears only
// when true, since its absence means false.
void CloudTestServer::sendClose(const QString &group, const QString &error, bool allowReconnect) {
    QJsonObject message{{QStringLiteral("type"), 7}};
    if (!error.isNull())
        message.insert(QStringLiteral("error"), error);
    if (allowReconnect)
        message.insert(QStringLiteral("allowReconnect"), true);
    sendFrame(group, signalRRecord(message));
}
