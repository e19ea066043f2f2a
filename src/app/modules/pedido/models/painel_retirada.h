#pragma once

#include "app/modules/pedido/enums/tipo_pedido_enum.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class AvisoSonoroController;
class Clock;
class ClockTicker;
class Injector;
class PedidoController;
class PedidoStore;

// The pickup screen's two columns, read from the board's orders: the numbers of the counter and
// pickup orders still being made ("Preparando") and of those finished in the last minutes
// ("Pronto", newest first). It only reads: nothing here writes to the point of sale.
//
// A finished order stays under "Pronto" for `minutosRetirada` from when this screen saw it
// finished, also when the source stops sending it (the on-premises and cloud sources drop a
// finished order); once that time is over it does not come back while the source still sends it
// finished. An order the source drops while being made leaves at once; one moved back from
// finished returns to "Preparando". A number entering "Pronto" plays the chime, except while the
// board is loading (opening the screen or reconnecting announces nothing).
class PainelRetirada : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido de PedidoModule")
    Q_PROPERTY(QStringList preparando READ preparando NOTIFY preparandoChanged)
    Q_PROPERTY(QStringList prontos READ prontos NOTIFY prontosChanged)

public:
    // What the screen needs of one order.
    struct Pedido {
        QString chave;
        QString numero;
        TipoPedidoEnum tipo;
        bool finalizado = false;
    };

    PainelRetirada(std::shared_ptr<AvisoSonoroController> avisoSonoro, int minutosRetirada,
                   Clock *clock = nullptr, QObject *parent = nullptr);
    ~PainelRetirada() override;
    // With the chime from the container and the minutes from OpcoesQuadro.
    static std::shared_ptr<PainelRetirada> create(Injector &injector);

    // Counter (avulso), pickup (delivery and self-service "retirada") and self-service orders
    // eaten in, which are collected at the counter too. Tables, tabs and deliveries are brought
    // to the customer, so they never show.
    static bool entra(TipoPedidoEnum tipo);
    // The identification the card's title uses ("Avulso 42" → "42"); without one, the service's
    // number.
    static QString numero(const PedidoStore *pedido);

    QStringList preparando() const { return m_preparando; }
    QStringList prontos() const;

    // Follows the board's orders from now on (the page calls it once).
    Q_INVOKABLE void acompanhar(PedidoController *controller);
    // Takes the orders the source holds now; `avisar`: a number entering "Pronto" chimes.
    void observar(const QList<Pedido> &pedidos, bool avisar = true);

signals:
    void preparandoChanged();
    void prontosChanged();
    // A number entered "Pronto" and the chime was asked for.
    void chamado(const QString &numero);

private:
    struct Pronto {
        QString chave;
        QString numero;
        QDateTime ate;
    };
    void _agendar();
    void _ler(bool avisar);
    void _ligar(PedidoStore *pedido);
    void _expirar();
    void _setPreparando(const QStringList &preparando);

    std::shared_ptr<AvisoSonoroController> m_avisoSonoro;
    int m_minutos;
    Clock *m_clock;
    QPointer<PedidoController> m_controller;
    QStringList m_preparando;
    QList<Pronto> m_prontos;
    // Finished orders whose pickup time is over while the source still sends them.
    QSet<QString> m_retirados;
    QSet<const PedidoStore *> m_ligados;
    std::unique_ptr<ClockTicker> m_relogio;
    bool m_agendado = false;
};
