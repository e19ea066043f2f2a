#pragma once

#include "app/shared/status_conexao_enum.h"
#include "utils/core/clock.h"

#include <QDateTime>
#include <QObject>
#include <QProperty>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// While the board is disconnected and not loading, counts down to its next automatic attempt:
// 5, 10 and 30 seconds, then every 60, each stretched or shortened by up to 20 % at random. Being
// connected with no load under way starts the schedule over for the next loss; a retry that fails
// (automatic or the cook's) waits again; only an automatic attempt moves the schedule on, so the
// refresh button starts the pending wait afresh. Off with OpcoesQuadro::reconexaoAutomatica
// false, and for good after parar().
class ReconexaoAutomatica : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Do controlador do quadro")
    // Seconds to the next attempt; 0 while none is due.
    Q_PROPERTY(int segundosRestantes READ segundosRestantes NOTIFY segundosRestantesChanged BINDABLE
                   bindableSegundosRestantes)
    // "Reconectando em N s", or empty.
    Q_PROPERTY(QString texto READ texto NOTIFY textoChanged BINDABLE bindableTexto)

public:
    static const QList<std::chrono::seconds> &esperas();
    // Fixes the factor each wait is multiplied by (tests); empty, it is drawn anew for every wait.
    static std::function<double()> &variacao();

    explicit ReconexaoAutomatica(std::function<void()> tentar, QObject *parent = nullptr);

    int segundosRestantes() const { return m_segundosRestantes; }
    QBindable<int> bindableSegundosRestantes() { return &m_segundosRestantes; }
    QString texto() const { return m_texto; }
    QBindable<QString> bindableTexto() { return &m_texto; }

    // The board's state, whenever it changes.
    void atualizar(StatusConexaoEnum::Value status, bool carregando);
    void parar();

signals:
    void segundosRestantesChanged();
    void textoChanged();

private:
    void avaliar();
    void iniciar();
    void cancelar();
    void contarSegundos();
    void disparar();

    std::function<void()> m_tentar;
    StatusConexaoEnum::Value m_status = StatusConexaoEnum::conectando;
    bool m_carregando = false;
    bool m_parada = false;
    int m_passo = 0;
    QDateTime m_prazo;
    std::unique_ptr<ClockTicker> m_espera;
    QMetaObject::Connection m_segundos;

    Q_OBJECT_BINDABLE_PROPERTY(ReconexaoAutomatica, int, m_segundosRestantes,
                               &ReconexaoAutomatica::segundosRestantesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReconexaoAutomatica, QString, m_texto,
                               &ReconexaoAutomatica::textoChanged)
};
