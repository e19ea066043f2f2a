#pragma once

#include "i_api_vinculacao.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class AberturaCanal;
class ClockTicker;
class QWebSocket;

// The pairing service over a WebSocket: "/api/v1/gerar-codigo/<digits>?aplicativo=<n>" on the
// configured address, with the access key in the "Chave" header. Codes and the pairing arrive as
// JSON text messages; while connected a ping goes out every 30 seconds. The configured test
// company pairs at once, without any connection.
class ApiVinculacao : public QObject, public IApiVinculacao {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds tempoConexao{20};
    static constexpr std::chrono::seconds intervaloPing{30};

    explicit ApiVinculacao(QObject *parent = nullptr);
    ~ApiVinculacao() override;

    QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, QString cpfCnpj,
                           AplicativoVinculadoEnum::Valor aplicativo) override;

    // A channel is open or opening.
    bool temCanal() const { return m_canal != nullptr; }
    bool pingAtivo() const { return m_ping != nullptr; }

private:
    QCoro::Task<> conectarWebSocket(OnCodigo onCodigo, OnVinculacao onVinculacao, QString digitos,
                                    AplicativoVinculadoEnum::Valor aplicativo);
    QCoro::Task<> aguardarAbertura(QPointer<AberturaCanal> abertura);
    void fecharWebSocket();
    void enviar(const QByteArray &mensagem);
    void enviarPing();
    void receberMensagem(const QString &mensagem);
    static void vinculacaoTeste(const OnCodigo &onCodigo, const OnVinculacao &onVinculacao);

    QWebSocket *m_canal = nullptr;
    QPointer<AberturaCanal> m_abertura;
    std::unique_ptr<ClockTicker> m_ping;
    OnCodigo m_onCodigo;
    OnVinculacao m_onVinculacao;
};
