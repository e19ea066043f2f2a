#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHttpServer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QWebSocket>
#include <memory>
#include <vector>

// The pairing service for tests, on 127.0.0.1 with a random port. It accepts the WebSocket
// upgrade only on "/api/v1/gerar-codigo/<document>" with the expected "Chave" header, records
// every attempt and every message, and is driven by the test: it sends codes (by itself on
// connection and on each renewal, unless told otherwise), the pairing, or any raw text.
class PairingTestServer : public QObject {
    Q_OBJECT
public:
    // One upgrade request that reached the server.
    struct Handshake {
        QString path;
        QString documento; // the last path segment
        QUrlQuery query;
        QByteArray chave; // the "Chave" header as sent; empty when absent
        bool aceito = false;
    };

    explicit PairingTestServer(QByteArray chave, QObject *parent = nullptr);
    ~PairingTestServer() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "ws://127.0.0.1:<port>", without a trailing slash.
    QString baseUrl() const;

    // Automatic answers. Codes are "codigo-1", "codigo-2"...; each expires `validade` seconds
    // after the clock's now.
    void setCodigoAoConectar(bool enviar) { m_codigoAoConectar = enviar; }
    void setResponderRenovacao(bool responder) { m_responderRenovacao = responder; }
    void setValidade(int segundos) { m_validade = segundos; }

    const QList<Handshake> &handshakes() const { return m_handshakes; }
    // Accepted connections still open.
    int conexoesAbertas() const;
    int conexoesAceitas() const { return int(m_conexoes.size()); }
    // Text messages from the device, in order of arrival, over all connections.
    const QStringList &mensagens() const { return m_mensagens; }
    qsizetype contar(const QString &mensagem) const { return m_mensagens.count(mensagem); }
    // Codes sent, in order.
    const QStringList &codigosEnviados() const { return m_codigos; }

    // To the newest open connection.
    void enviarCodigo(const QString &codigo, const QString &dataExpiracao);
    QString enviarNovoCodigo();
    void enviarVinculacao(const QJsonObject &data);
    void enviarTexto(const QString &texto);
    // Closes every open connection from the server's side.
    void fecharConexoes();

    // Each runs the event loop until the condition holds or 5 seconds pass.
    bool esperarConexoes(int aceitas);
    bool esperarMensagens(qsizetype quantas);
    bool esperarHandshakes(qsizetype quantos);
    bool esperarFechamento();

    // The "data" of a pairing message as the service sends it.
    static QJsonObject dadosVinculacao(int aplicativo, const QJsonObject &detalhes,
                                       const QJsonValue &host = QJsonValue::Null,
                                       const QJsonValue &porta = QJsonValue::Null);

    // Called by the route rule for every request: records it and says whether to accept it.
    bool aceitar(const QHttpServerRequest &request, bool caminhoValido);

signals:
    void conectado();
    void mensagemRecebida(const QString &mensagem);

private:
    void receberConexao();
    QWebSocket *ultima() const;

    QByteArray m_chave;
    QHttpServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QWebSocket>> m_conexoes;
    QList<Handshake> m_handshakes;
    QStringList m_mensagens;
    QStringList m_codigos;
    bool m_codigoAoConectar = true;
    bool m_responderRenovacao = true;
    int m_validade = 60;
};
