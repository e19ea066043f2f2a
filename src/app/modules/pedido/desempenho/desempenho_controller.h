#pragma once

#include "app/modules/pedido/desempenho/desempenho_pedidos.h"
#include "utils/core/clock.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Injector;
class RecordacaoPedidos;

// A chart axis from 0: its top and how many marks it has, 0 and the top included.
struct Escala {
    int topo = 0;
    int marcas = 0;
};

// The "Desempenho" screen: today's finished orders per hour with their median and 90th-percentile
// waiting time, and the day's totals. The hours run from the first one with an order to the
// current one. Read again when an order is recorded or forgotten and every minute.
class DesempenhoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido de DesempenhoModule")
    Q_PROPERTY(bool loading READ loading NOTIFY dadosChanged)
    Q_PROPERTY(QString error READ error NOTIFY dadosChanged)
    Q_PROPERTY(int pedidosHoje READ pedidosHoje NOTIFY dadosChanged)
    // "12 min", "—" without orders.
    Q_PROPERTY(QString medianaHoje READ medianaHoje NOTIFY dadosChanged)
    Q_PROPERTY(QString p90Hoje READ p90Hoje NOTIFY dadosChanged)
    // One entry per hour shown: its label ("11h"), its count, and its figures in minutes (null
    // for an hour without orders).
    Q_PROPERTY(QStringList horas READ horas NOTIFY dadosChanged)
    Q_PROPERTY(QVariantList pedidosPorHora READ pedidosPorHora NOTIFY dadosChanged)
    Q_PROPERTY(QVariantList medianaPorHora READ medianaPorHora NOTIFY dadosChanged)
    Q_PROPERTY(QVariantList p90PorHora READ p90PorHora NOTIFY dadosChanged)
    // The chart's two axes: a round top above the largest value and the number of marks on it.
    Q_PROPERTY(int escalaPedidos READ escalaPedidos NOTIFY dadosChanged)
    Q_PROPERTY(int marcasPedidos READ marcasPedidos NOTIFY dadosChanged)
    Q_PROPERTY(int escalaMinutos READ escalaMinutos NOTIFY dadosChanged)
    Q_PROPERTY(int marcasMinutos READ marcasMinutos NOTIFY dadosChanged)

public:
    explicit DesempenhoController(std::shared_ptr<RecordacaoPedidos> recordacao,
                                  QObject *parent = nullptr);
    ~DesempenhoController() override;

    static std::shared_ptr<DesempenhoController> create(Injector &injector);

    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    int pedidosHoje() const { return m_resumo.hoje.pedidos; }
    QString medianaHoje() const;
    QString p90Hoje() const;
    QStringList horas() const { return m_horas; }
    QVariantList pedidosPorHora() const { return m_pedidosPorHora; }
    QVariantList medianaPorHora() const { return m_medianaPorHora; }
    QVariantList p90PorHora() const { return m_p90PorHora; }
    int escalaPedidos() const { return m_escalaPedidos.topo; }
    int marcasPedidos() const { return m_escalaPedidos.marcas; }
    int escalaMinutos() const { return m_escalaMinutos.topo; }
    int marcasMinutos() const { return m_escalaMinutos.marcas; }

    // A failure becomes `error`; never throws.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadFromQml() { return load(); }

signals:
    void dadosChanged();

private:
    void _mostrar(const DesempenhoPedidos::Resumo &resumo, int horaAtual);

    std::shared_ptr<RecordacaoPedidos> m_recordacao;
    std::unique_ptr<ClockTicker> m_minuto;
    quint64 m_leitura = 0;
    bool m_loading = false;
    QString m_error;
    DesempenhoPedidos::Resumo m_resumo;
    QStringList m_horas;
    QVariantList m_pedidosPorHora, m_medianaPorHora, m_p90PorHora;
    Escala m_escalaPedidos{5, 6};
    Escala m_escalaMinutos{10, 6};
};
