#include "api_vinculacao.h"

#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/extensions/string_extension.h"

#include <QCoroSignal>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
// Why the channel could not be used; turned into the user's message by traduzir().
struct FalhaCanal {
    QAbstractSocket::SocketError erro;
    QString descricao;
};
struct TempoExcedido {};

const QByteArray kPing = QByteArrayLiteral(R"({"evento":"ping"})");
const QByteArray kCodigoExpirado = QByteArrayLiteral(R"({"evento":"codigo-expirado"})");

AppException traduzir(const std::exception_ptr &erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const FalhaCanal &falha) {
        if (falha.erro == QAbstractSocket::ConnectionRefusedError)
            return AppException(QStringLiteral("Não foi possível conectar ao servidor."));
        return AppException(QStringLiteral("Erro ao buscar código: ") + falha.descricao);
    } catch (const TempoExcedido &) {
        return AppException(QStringLiteral("Tempo de conexão excedido."));
    } catch (...) {
        return AppException(QStringLiteral("Erro ao buscar código: ") + errorText(erro));
    }
}

// Qt prefixes some failures with the internal function that saw them.
QString descricaoDe(QString texto) {
    static const QRegularExpression origem(QStringLiteral("^\\w+::\\w+: "));
    return texto.remove(origem);
}

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

QJsonObject dataDe(const QJsonObject &mensagem) {
    const QJsonValue data = mensagem.value(QStringLiteral("data"));
    if (!data.isObject())
        throw AppException(QStringLiteral("Mensagem inválida: \"data\" deveria ser um objeto."));
    return data.toObject();
}
} // namespace

// One wait on the channel, bounded by the clock: the opening handshake, or the service's answer to
// a renewal. It ends ready, failed (the channel's error or close), timed out, or ended with the
// channel's destruction.
class EsperaCanal : public QObject {
    Q_OBJECT
public:
    enum class Tipo { Abertura, Renovacao };
    enum class Resultado { Pendente, Pronto, Falha, TempoExcedido, Encerrada };

    EsperaCanal(QWebSocket *canal, Tipo tipo) : m_tipo(tipo) {
        if (tipo == Tipo::Abertura) {
            connect(canal, &QWebSocket::connected, this, [this] { concluir(Resultado::Pronto); });
            connect(canal, &QWebSocket::bytesWritten, this, [this] { m_handshakeEnviado = true; });
        } else {
            m_handshakeEnviado = true;
        }
        connect(canal, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this, canal](QAbstractSocket::SocketError erro) {
                    // A refusal after the handshake went out is the service's answer, not a
                    // refused connection.
                    m_erro = erro == QAbstractSocket::ConnectionRefusedError && m_handshakeEnviado
                                 ? QAbstractSocket::UnknownSocketError
                                 : erro;
                    m_descricao = descricaoDe(canal->errorString());
                    concluir(Resultado::Falha);
                });
        // Closed before the handshake ended or the answer came, without an error of its own.
        connect(canal, &QWebSocket::disconnected, this, [this, canal] {
            m_descricao = canal->error() == QAbstractSocket::UnknownSocketError
                              ? QStringLiteral("a conexão foi fechada.")
                              : descricaoDe(canal->errorString());
            concluir(Resultado::Falha);
        });
        connect(canal, &QObject::destroyed, this, [this] { concluir(Resultado::Encerrada); });
        m_prazo = Clock::instance()->every(tipo == Tipo::Abertura ? ApiVinculacao::tempoConexao
                                                                  : ApiVinculacao::tempoRenovacao);
        connect(m_prazo.get(), &ClockTicker::tick, this,
                [this] { concluir(Resultado::TempoExcedido); });
    }

    bool pendente() const { return m_resultado == Resultado::Pendente; }
    // The service answered the renewal.
    void responder() { concluir(Resultado::Pronto); }

    // Returns when the channel is ready or the renewal answered; throws the failure otherwise.
    void verificar() const {
        switch (m_resultado) {
        case Resultado::Pronto:
            return;
        case Resultado::TempoExcedido:
            throw TempoExcedido{};
        case Resultado::Falha:
            throw FalhaCanal{m_erro, m_descricao};
        case Resultado::Pendente:
        case Resultado::Encerrada:
            break;
        }
        throw AppException(m_tipo == Tipo::Abertura
                               ? QStringLiteral("Conexão encerrada antes de ficar pronta.")
                               : QStringLiteral("Conexão encerrada antes da resposta."));
    }

signals:
    void concluida();

private:
    void concluir(Resultado resultado) {
        if (m_resultado != Resultado::Pendente)
            return;
        m_resultado = resultado;
        m_prazo->stop();
        emit concluida();
    }

    Tipo m_tipo;
    Resultado m_resultado = Resultado::Pendente;
    QAbstractSocket::SocketError m_erro = QAbstractSocket::UnknownSocketError;
    QString m_descricao;
    bool m_handshakeEnviado = false;
    std::unique_ptr<ClockTicker> m_prazo;
};

ApiVinculacao::ApiVinculacao(QObject *parent) : QObject(parent) {}

ApiVinculacao::~ApiVinculacao() {
    fecharWebSocket();
}

QCoro::Task<> ApiVinculacao::vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, QString cpfCnpj,
                                      AplicativoVinculadoEnum::Valor aplicativo) {
    const QString digitos = StringExtension::extractNumbers(cpfCnpj.trimmed());
    const QString cnpjTeste = StringExtension::extractNumbers(AppSettings::current().testCnpj);
    if (!cnpjTeste.isEmpty() && digitos == cnpjTeste) {
        vinculacaoTeste(onCodigo, onVinculacao);
        co_return;
    }

    const QPointer<ApiVinculacao> self(this);
    try {
        if (m_abertura) {
            // Another call is connecting: the code that follows answers this one too.
            co_await aguardar(m_abertura);
        } else if (m_renovacao) {
            // A renewal is out: its answer serves this call too.
            co_await aguardar(m_renovacao);
        } else if (m_canal && m_canal->state() == QAbstractSocket::ConnectedState) {
            co_await renovarCodigo();
        } else {
            // No channel, or the service closed it: a new connection brings a new code.
            fecharWebSocket();
            co_await conectarWebSocket(std::move(onCodigo), std::move(onVinculacao), digitos,
                                       aplicativo);
        }
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        if (self)
            fecharWebSocket();
        throw traduzir(erro);
    }
}

QCoro::Task<> ApiVinculacao::conectarWebSocket(OnCodigo onCodigo, OnVinculacao onVinculacao,
                                               QString digitos,
                                               AplicativoVinculadoEnum::Valor aplicativo) {
    const AppSettings &settings = AppSettings::current();
    QString base = settings.pairingUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/api/v1/gerar-codigo/") + digitos);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("aplicativo"),
                       QString::number(AplicativoVinculadoEnum::value(aplicativo)));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Chave"), settings.pairingKey.toUtf8());

    auto *canal = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_canal = canal;
    m_onCodigo = std::move(onCodigo);
    m_onVinculacao = std::move(onVinculacao);
    connect(canal, &QWebSocket::textMessageReceived, this, &ApiVinculacao::receberMensagem);

    const QPointer<ApiVinculacao> self(this);
    const std::unique_ptr<EsperaCanal, DeleteLater> abertura(
        new EsperaCanal(canal, EsperaCanal::Tipo::Abertura));
    m_abertura = abertura.get();
    canal->open(request);
    co_await aguardar(m_abertura);
    // Resumed from the event loop, some time after the channel was ready: this object may be gone
    // by now, or done with the channel already (a pairing can follow the handshake at once).
    if (!self)
        throw AppException(QStringLiteral("Conexão encerrada antes de ficar pronta."));
    if (m_canal != canal)
        co_return;

    m_abertura = nullptr;
    // Once listening, a channel the service closes is forgotten; the next request reconnects.
    connect(canal, &QWebSocket::disconnected, this, [this, canal] {
        if (m_canal == canal)
            fecharWebSocket();
    });
    m_ping = Clock::instance()->every(intervaloPing);
    connect(m_ping.get(), &ClockTicker::tick, this, &ApiVinculacao::enviarPing);
}

QCoro::Task<> ApiVinculacao::renovarCodigo() {
    const std::unique_ptr<EsperaCanal, DeleteLater> renovacao(
        new EsperaCanal(m_canal, EsperaCanal::Tipo::Renovacao));
    m_renovacao = renovacao.get();
    enviar(kCodigoExpirado);
    co_await aguardar(m_renovacao);
}

// Touches only `espera`: this object may be gone when it resumes. Bounded by the wait's own
// deadline on the clock, if nothing else ends it.
QCoro::Task<> ApiVinculacao::aguardar(QPointer<EsperaCanal> espera) {
    if (espera && espera->pendente())
        co_await qCoro(espera.data(), &EsperaCanal::concluida);
    if (!espera)
        throw AppException(QStringLiteral("Conexão encerrada antes da resposta."));
    espera->verificar();
}

void ApiVinculacao::fecharWebSocket() {
    m_ping.reset();
    // Waits still pending end with the channel (closed, destroyed) or their deadline.
    m_abertura = nullptr;
    m_renovacao = nullptr;
    QWebSocket *canal = std::exchange(m_canal, nullptr);
    if (!canal)
        return;
    canal->disconnect(this);
    if (canal->state() == QAbstractSocket::ConnectedState) {
        // Say goodbye properly; the object goes once the service has answered.
        connect(canal, &QWebSocket::disconnected, canal, &QObject::deleteLater);
        canal->close();
    } else {
        canal->abort();
        canal->deleteLater();
    }
}

void ApiVinculacao::enviar(const QByteArray &mensagem) {
    if (!m_canal || m_canal->state() != QAbstractSocket::ConnectedState)
        throw FalhaCanal{QAbstractSocket::RemoteHostClosedError,
                         QStringLiteral("a conexão com o serviço de vinculação está fechada.")};
    const qint64 enviados = m_canal->sendTextMessage(QString::fromUtf8(mensagem));
    if (enviados < mensagem.size())
        throw FalhaCanal{m_canal->error(), m_canal->errorString()};
}

void ApiVinculacao::enviarPing() {
    if (!m_canal)
        return;
    try {
        enviar(kPing);
    } catch (const FalhaCanal &falha) {
        qWarning().noquote() << QStringLiteral("Erro ao enviar ping: ") + falha.descricao;
        fecharWebSocket();
    }
}

void ApiVinculacao::receberMensagem(const QString &mensagem) {
    // A malformed message is reported and dropped; the channel stays open for the next one.
    try {
        QJsonParseError parseError;
        const QJsonDocument documento = QJsonDocument::fromJson(mensagem.toUtf8(), &parseError);
        if (!documento.isObject())
            throw AppException(QStringLiteral("Mensagem inválida do serviço de vinculação: ") +
                               (parseError.error != QJsonParseError::NoError
                                    ? parseError.errorString()
                                    : QStringLiteral("não é um objeto JSON")));
        const QJsonObject objeto = documento.object();
        const QString evento = objeto.value(QStringLiteral("evento")).toString();
        if (evento == QStringLiteral("codigo")) {
            const Vinculacao vinculacao = Vinculacao::fromMap(dataDe(objeto));
            // Any code answers a pending renewal, also the one a new connection brings.
            if (const QPointer<EsperaCanal> renovacao = std::exchange(m_renovacao, nullptr))
                renovacao->responder();
            if (const OnCodigo onCodigo = m_onCodigo)
                onCodigo(vinculacao);
        } else if (evento == QStringLiteral("vinculacao")) {
            const DadosAplicativo dados = DadosAplicativo::fromMap(dataDe(objeto));
            const OnVinculacao onVinculacao = m_onVinculacao;
            // The pairing is the service's answer too: a renewal waiting for it is over.
            if (const QPointer<EsperaCanal> renovacao = std::exchange(m_renovacao, nullptr))
                renovacao->responder();
            // Done with the service; the caller's work on the pairing goes on without it.
            fecharWebSocket();
            if (onVinculacao)
                onVinculacao(dados);
        }
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(), QStringLiteral("ApiVinculacao"));
    }
    qDebug().noquote() << "Vinculação:" << mensagem;
}

void ApiVinculacao::vinculacaoTeste(const OnCodigo &onCodigo, const OnVinculacao &onVinculacao) {
    const AppSettings &settings = AppSettings::current();
    if (onCodigo)
        onCodigo(Vinculacao{QString(), Clock::instance()->now().addSecs(300)});
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = QString::number(QRandomGenerator::global()->bounded(999));
    dados.cpfCnpj = StringExtension::extractNumbers(settings.testCnpj);
    dados.nomeEmpresa = settings.testName;
    dados.idCliente = settings.testClientId.trimmed().toLongLong();
    dados.aplicativo = AplicativoEnum::lojaTeste;
    dados.detalhes = QVariantMap{
        {QStringLiteral("NomeDispositivo"), QStringLiteral("Cozinha")},
        {QStringLiteral("IdPontoImpressao"), QStringLiteral("1")},
        {QStringLiteral("NomeAplicativo"), QStringLiteral("Tavrik")},
    };
    if (onVinculacao)
        onVinculacao(dados);
}

#include "api_vinculacao.moc"
