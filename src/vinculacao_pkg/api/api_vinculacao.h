#pragma once

#include "i_api_vinculacao.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class EsperaCanal;
class ClockTicker;
class QWebSocket;

// The pairing service over a WebSocket: "/api/v1/gerar-codigo/<digits>?aplicativo=<n>" on the
// configured address, with the access key in the "Chave" header. Codes and the pairing arrive as
// JSON text messages; while connected a ping goes out every 30 seconds. One renewal at a time is
// out: it waits for the service's next code, and a service that stays silent gets its channel
// closed, so the next request connects again. The configured test company pairs at once, without
// any connection.
class ApiVinculacao : public QObject, public IApiVinculacao {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds tempoConexao{20};
    static constexpr std::chrono::seconds intervaloPing{30};
    // How long a renewal waits for the service's code before the channel is given up.
    static constexpr std::chrono::seconds tempoRenovacao{20};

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
    QCoro::Task<> renovarCodigo();
    QCoro::Task<> aguardar(QPointer<EsperaCanal> espera);
    void fecharWebSocket();
    void enviar(const QByteArray &mensagem);
    void enviarPing();
    void receberMensagem(const QString &mensagem);
    static void vinculacaoTeste(const OnCodigo &onCodigo, const OnVinculacao &onVinculacao);

    QWebSocket *m_canal = nullptr;
    QPointer<EsperaCanal> m_abertura;
    // The renewal sent and not yet answered.
    QPointer<EsperaCanal> m_renovacao;
    std::unique_ptr<ClockTicker> m_ping;
    OnCodigo m_onCodigo;
    OnVinculacao m_onVinculacao;
};
