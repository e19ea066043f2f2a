#include "pairing_test_server.h"

#include "utils/core/clock.h"

#include <QHostAddress>
#include <QHttpServerResponder>
#include <QHttpServerRouterRule>
#include <QJsonDocument>
#include <QTest>

namespace {
const QString kCaminho = QStringLiteral("/api/v1/gerar-codigo/");

// The pairing route, which also requires the right key: without a matching route the server
// refuses the upgrade.
class ChaveRule : public QHttpServerRouterRule {
public:
    ChaveRule(const QString &pattern, PairingTestServer *server, RouterHandler handler)
        : QHttpServerRouterRule(pattern, std::move(handler)), m_server(server) {}

protected:
    bool matches(const QHttpServerRequest &request, QRegularExpressionMatch *match) const override {
        return m_server->aceitar(request, QHttpServerRouterRule::matches(request, match));
    }

private:
    PairingTestServer *m_server;
};
} // namespace

PairingTestServer::PairingTestServer(QByteArray chave, QObject *parent)
    : QObject(parent), m_chave(std::move(chave)) {
    // The upgrade proceeds once the route has run; it writes nothing.
    m_server.route<ChaveRule>(
        kCaminho + QStringLiteral("<arg>"), this,
        [](const QString &, const QHttpServerRequest &, QHttpServerResponder &&) {});
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this,
            &PairingTestServer::receberConexao);
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

PairingTestServer::~PairingTestServer() {
    for (const auto &conexao : m_conexoes)
        conexao->disconnect(this);
}

QString PairingTestServer::baseUrl() const {
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_port);
}

bool PairingTestServer::aceitar(const QHttpServerRequest &request, bool caminhoValido) {
    Handshake handshake;
    handshake.path = request.url().path();
    handshake.documento = handshake.path.section(u'/', -1);
    handshake.query = request.query();
    handshake.chave = request.value(QByteArrayLiteral("Chave"));
    handshake.aceito = caminhoValido && handshake.chave == m_chave;
    m_handshakes << handshake;
    return handshake.aceito;
}

void PairingTestServer::receberConexao() {
    while (m_server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> conexao = m_server.nextPendingWebSocketConnection();
        QWebSocket *socket = conexao.get();
        connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &mensagem) {
            m_mensagens << mensagem;
            const QJsonObject objeto = QJsonDocument::fromJson(mensagem.toUtf8()).object();
            if (m_responderRenovacao && objeto.value(QStringLiteral("evento")).toString() ==
                                            QStringLiteral("codigo-expirado"))
                enviarNovoCodigo();
            emit mensagemRecebida(mensagem);
        });
        m_conexoes.push_back(std::move(conexao));
        emit conectado();
        if (m_codigoAoConectar)
            enviarNovoCodigo();
    }
}

int PairingTestServer::conexoesAbertas() const {
    return int(std::count_if(m_conexoes.cbegin(), m_conexoes.cend(), [](const auto &c) {
        return c->state() == QAbstractSocket::ConnectedState;
    }));
}

QWebSocket *PairingTestServer::ultima() const {
    for (auto it = m_conexoes.crbegin(); it != m_conexoes.crend(); ++it) {
        if ((*it)->state() == QAbstractSocket::ConnectedState)
            return it->get();
    }
    return nullptr;
}

void PairingTestServer::enviarTexto(const QString &texto) {
    if (QWebSocket *socket = ultima())
        socket->sendTextMessage(texto);
}

void PairingTestServer::enviarCodigo(const QString &codigo, const QString &dataExpiracao) {
    m_codigos << codigo;
    const QJsonObject mensagem{
        {QStringLiteral("evento"), QStringLiteral("codigo")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("codigo"), codigo},
                                             {QStringLiteral("dataExpiracao"), dataExpiracao}}},
    };
    enviarTexto(QString::fromUtf8(QJsonDocument(mensagem).toJson(QJsonDocument::Compact)));
}

QString PairingTestServer::enviarNovoCodigo() {
    const QString codigo = QStringLiteral("codigo-%1").arg(m_codigos.size() + 1);
    const QDateTime expira = Clock::instance()->now().addSecs(m_validade);
    enviarCodigo(codigo, expira.toString(Qt::ISODateWithMs));
    return codigo;
}

void PairingTestServer::enviarVinculacao(const QJsonObject &data) {
    const QJsonObject mensagem{
        {QStringLiteral("evento"), QStringLiteral("vinculacao")},
        {QStringLiteral("data"), data},
    };
    enviarTexto(QString::fromUtf8(QJsonDocument(mensagem).toJson(QJsonDocument::Compact)));
}

void PairingTestServer::fecharConexoes() {
    for (const auto &conexao : m_conexoes) {
        if (conexao->state() == QAbstractSocket::ConnectedState)
            conexao->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
}

bool PairingTestServer::esperarConexoes(int aceitas) {
    return QTest::qWaitFor([&] { return conexoesAceitas() >= aceitas; }, 5000);
}

bool PairingTestServer::esperarMensagens(qsizetype quantas) {
    return QTest::qWaitFor([&] { return m_mensagens.size() >= quantas; }, 5000);
}

bool PairingTestServer::esperarHandshakes(qsizetype quantos) {
    return QTest::qWaitFor([&] { return m_handshakes.size() >= quantos; }, 5000);
}

bool PairingTestServer::esperarFechamento() {
    return QTest::qWaitFor([&] { return conexoesAbertas() == 0; }, 5000);
}

QJsonObject PairingTestServer::dadosVinculacao(int aplicativo, const QJsonObject &detalhes,
                                               const QJsonValue &host, const QJsonValue &porta) {
    return QJsonObject{
        {QStringLiteral("IdVinculacaoAplicativo"), QStringLiteral("vinc-77")},
        {QStringLiteral("CpfCnpj"), QStringLiteral("11222333000181")},
        {QStringLiteral("NomeEmpresa"), QStringLiteral("Cantina Boa Mesa")},
        {QStringLiteral("IdCliente"), 4321},
        {QStringLiteral("Aplicativo"), aplicativo},
        {QStringLiteral("Host"), host},
        {QStringLiteral("Porta"), porta},
        {QStringLiteral("Detalhes"),
         detalhes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(detalhes)},
    };
}
