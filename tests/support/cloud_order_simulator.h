#pragma once

#include <QJsonObject>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <chrono>
#include <memory>

class ClockTicker;
class CloudTestServer;

// Plays the cloud point of sale for one production station of a CloudTestServer: loads the
// demonstration orders and, step by step, makes the changes a till or a waiter would, each sent to
// the station's devices through the hub. Every change is described in Portuguese. Order times come
// from Clock::instance().
class CloudOrderSimulator : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPedidos = 12;

    CloudOrderSimulator(CloudTestServer *server, QString idPontoImpressao, quint32 seed,
                        QObject *parent = nullptr);
    ~CloudOrderSimulator() override;

    // Replaces the station's orders with eight placed over the last half hour: every order kind,
    // a pizza of two flavours with add-ons on them, a combo, notes, pictures by address and in
    // Base64, a weighed item, items waiting, in progress, finished and cancelled.
    void carregarDemonstracao();
    // A second station, the bar: from then on about half of the new orders, and three of the
    // demonstration's, also have drinks made there (the same order key, so that a screen reading
    // both stations merges them). Call before carregarDemonstracao.
    void setEstacaoBar(const QString &idPontoImpressao) { m_idBar = idPontoImpressao; }

    // One change chosen at random (a new order, an item moved on, an item cancelled, a finished
    // order removed), or another when the chosen one finds nothing to do; empty when none could
    // be made.
    QString passo();
    // Each returns what it did, or an empty text when there was nothing to do.
    QString novoPedido(); // nothing once the station has maxPedidos orders
    QString avancarItem();
    QString cancelarItem();
    QString removerPedidoFinalizado();

    // Steps every `intervalo` on Clock::instance() until parar() or the end of this object.
    void iniciar(std::chrono::milliseconds intervalo);
    void parar();

signals:
    // A step made a change.
    void alteracao(const QString &descricao);

private:
    struct Pedido;
    struct Item;
    struct Sabor;

    QJsonObject pedidoJson(const Pedido &pedido, int numero, qint64 segundosAtras) const;
    QJsonObject itemJson(const Item &item, const QString &externalId, const QString &codigo,
                         qint64 segundosAtras) const;
    Item itemDoCardapio();
    // Publishes the bar's part of `pedido` (a station's order as sent), placed `segundosAtras`.
    void publicarParteBar(const QJsonObject &pedido, qint64 segundosAtras);
    int sortear(int limite) { return int(m_random.bounded(limite)); }

    CloudTestServer *m_server;
    QString m_idPontoImpressao;
    QString m_idBar;
    QRandomGenerator m_random;
    int m_proximoNumero = 1001;
    int m_proximoAtendimento = 101;
    std::unique_ptr<ClockTicker> m_ticker;
};
