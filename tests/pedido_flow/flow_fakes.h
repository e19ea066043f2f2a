#pragma once

#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "utils/core/app_exception.h"

#include <QCoroSignal>
#include <QObject>
#include <QSet>
#include <optional>

// The stored pairing, in memory.
class FakeVinculacaoService : public QObject, public IVinculacaoService {
    Q_OBJECT
public:
    std::optional<VinculacaoEntity> armazenada;
    QList<VinculacaoEntity> removidas;
    bool falharRemocao = false;
    bool falharLeitura = false;
    // While set, reads wait.
    bool segurarLeitura = false;

    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override;
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override;
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override;
};

// An order source driven by the test: it answers fetches with `pedidos`, sends the signals the
// test asks for, and records every write. While `segurar` is set, writes
// wait for liberar(); while `segurarLeituras` is set, each fetch takes its snapshot when called
// and answers only once liberarLeitura() names it (fetches are numbered from 1), on a later turn
// of the event loop.
class FakePedidoHub : public PedidoHub {
    Q_OBJECT
public:
    struct EscritaPedido {
        QString codigoPedido;
        std::optional<QDateTime> dataHoraFinalizacao;
        QString idPedidoExterno;
        QString idPontoImpressao;
        StatusPedidoEnum status;
    };
    struct EscritaItens {
        std::optional<QDateTime> dataHoraFinalizacao;
        QList<ItemPedidoEntity> itens;
        StatusPedidoEnum status;
    };

    QList<PedidoEntity> pedidos;
    std::optional<QString> falhaGetAll;
    std::optional<QString> falhaEscrita;
    bool segurar = false;
    bool segurarLeituras = false;
    int buscas = 0;
    // Per fetch: whether both listens were set up when it began.
    QList<bool> ouvindoNaBusca;
    // Fetches answered while held, in the order they answered.
    QList<int> respondidas;
    int disposes = 0;
    QList<VinculacaoEntity> vinculacoesBuscadas;
    QList<EscritaPedido> escritasPedido;
    QList<EscritaItens> escritasItens;

    bool ouvindoPedidos = false;
    bool ouvindoVinculo = false;

    bool ouvindo() const { return ouvindoPedidos && ouvindoVinculo; }
    void alterar(const QList<PedidoEntity> &alterados) { emit pedidosAlterados(alterados); }
    void remover(const QString &idPedido, const QString &codigoPedido = {}) {
        emit pedidoRemovido(idPedido, codigoPedido);
    }
    void reconectar() { emit reconectado(); }
    void desvincular() { emit desvinculado(); }
    void liberar() { emit liberado(); }
    void liberarLeitura(int busca) { m_liberadas.insert(busca); }
    void reportar(StatusConexaoEnum::Value status) { reportarStatusConexao(status); }

    QCoro::Task<QList<PedidoEntity>> getAll(VinculacaoEntity vinculacao, QString,
                                            std::optional<QVariantMap>) override;
    QCoro::Task<> monitorarPedidos(VinculacaoEntity) override;
    QCoro::Task<> monitorarVinculo(VinculacaoEntity) override;
    QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                        std::optional<QDateTime> dataHoraFinalizacao,
                                        QString idPedidoExterno, QString idPontoImpressao,
                                        StatusPedidoEnum status) override;
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                     QList<ItemPedidoEntity> itens,
                                     StatusPedidoEnum status) override;
    QCoro::Task<bool> testarConexao(VinculacaoEntity) override;
    QCoro::Task<> dispose() override;

signals:
    void liberado();
    // After each fetch began, each write was recorded and each dispose.
    void buscou();
    void escreveu();
    void descartou();

private:
    QCoro::Task<> esperar();

    QSet<int> m_liberadas;
};
