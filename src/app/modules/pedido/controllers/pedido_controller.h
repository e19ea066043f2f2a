#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/services/i_pedido_service.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/modules/pedido/submodules/item/stores/item_pedido_store.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_store.h"
#include "app/shared/models/object_list_model.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class AvisoSonoroController;
class Injector;

// The order board: every order the station holds, kept current from the order source, and every
// status change made on the board. The page obtains it from PedidoModule (a new one per page),
// calls load() after its first frame and dispose() when it closes.
//
// QML reads:
//   loading, error             while loading a spinner; a non-empty error is the failure's text
//                              ("Exception: ..."; strip it with ErrorText.clean)
//   vinculacao                 the pairing the board works with (nomeDispositivo for the title)
//   pedidos                    every order held, finished ones included (ObjectListModel of
//                              PedidoStore, roles "object"/"modelData"); a store that changes at
//                              the source is replaced in its row, so the card stays
//   pedidosFiltrados           the cards: pedidos without the finished ones, same roles, `count`
//   quantidadeAguardando, quantidadeEmAndamento, quantidadeFinalizado
//                              orders in `pedidos` with that status (the title bar's counters)
// QML calls:
//   load()                     QmlTask that ends with the load; it never fails (see error)
//   alterarStatusProducao(pedido, status), alterarStatusItem(item, status)
//                              QmlTasks that yield true on success; on failure they yield false
//                              after the "Ops!" dialog with the failure has been requested
//                              through DialogService, so callers only decide what follows success
//   atualizarStatusItem(item, status), dispose()
class PedidoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido de PedidoModule")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged BINDABLE bindableError)
    Q_PROPERTY(VinculacaoStore *vinculacao READ vinculacao NOTIFY vinculacaoChanged)
    Q_PROPERTY(ObjectListModel *pedidos READ pedidos CONSTANT)
    Q_PROPERTY(PedidosFiltradosModel *pedidosFiltrados READ pedidosFiltrados CONSTANT)
    Q_PROPERTY(int quantidadeAguardando READ quantidadeAguardando NOTIFY quantidadeAguardandoChanged
                   BINDABLE bindableQuantidadeAguardando)
    Q_PROPERTY(int quantidadeEmAndamento READ quantidadeEmAndamento NOTIFY
                   quantidadeEmAndamentoChanged BINDABLE bindableQuantidadeEmAndamento)
    Q_PROPERTY(int quantidadeFinalizado READ quantidadeFinalizado NOTIFY quantidadeFinalizadoChanged
                   BINDABLE bindableQuantidadeFinalizado)

public:
    // Goes to a route after the pairing was withdrawn; by default the current Router's navigate.
    using Navegar = std::function<QCoro::Task<>(QString path)>;

    PedidoController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                     std::shared_ptr<IPedidoService> pedidoService,
                     std::shared_ptr<AvisoSonoroController> avisoSonoro, Navegar navegar = {},
                     QObject *parent = nullptr);
    ~PedidoController() override;

    // With its dependencies from the container (IVinculacaoService, IPedidoService,
    // AvisoSonoroController, Router).
    static std::shared_ptr<PedidoController> create(Injector &injector);

    bool loading() const { return m_loading; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QString error() const { return m_error; }
    QBindable<QString> bindableError() { return &m_error; }
    VinculacaoStore *vinculacao() const { return m_vinculacao; }
    ObjectListModel *pedidos() const { return m_pedidos; }
    PedidosFiltradosModel *pedidosFiltrados() const { return m_pedidosFiltrados; }
    int quantidadeAguardando() const { return m_quantidadeAguardando; }
    QBindable<int> bindableQuantidadeAguardando() { return &m_quantidadeAguardando; }
    int quantidadeEmAndamento() const { return m_quantidadeEmAndamento; }
    QBindable<int> bindableQuantidadeEmAndamento() { return &m_quantidadeEmAndamento; }
    int quantidadeFinalizado() const { return m_quantidadeFinalizado; }
    QBindable<int> bindableQuantidadeFinalizado() { return &m_quantidadeFinalizado; }

    Q_INVOKABLE void setLoading(bool loading);

    // For QML; see the class comment.
    Q_INVOKABLE QCoro::QmlTask load();
    Q_INVOKABLE QCoro::QmlTask alterarStatusProducao(PedidoStore *pedido, StatusPedidoEnum status);
    Q_INVOKABLE QCoro::QmlTask alterarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status);
    // Applies a written item change to the items merged into the line `item`.
    Q_INVOKABLE void atualizarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status);
    // Releases the order source and stops every order's clock.
    Q_INVOKABLE void dispose();

    // The same operations for C++: the status changes throw their failure.
    QCoro::Task<> loadAsync();
    QCoro::Task<> alterarStatusProducaoAsync(PedidoStore *pedido, StatusPedidoEnum status);
    QCoro::Task<> alterarStatusItemAsync(ItemPedidoStore *item, StatusPedidoEnum status);

signals:
    void loadingChanged();
    void errorChanged();
    void vinculacaoChanged();
    void quantidadeAguardandoChanged();
    void quantidadeEmAndamentoChanged();
    void quantidadeFinalizadoChanged();

private:
    QCoro::Task<> _buscarPedidos();
    void _monitorarPedidos();
    void _monitorarVinculo();
    void _onPedidosAlterados(const QList<PedidoEntity> &pedidos);
    QCoro::Task<> _onReconectado();
    void _onPedidoRemovido(const QString &idPedido);
    QCoro::Task<> _onDesvinculado();
    void _atualizarPedido(const PedidoEntity &pedido);
    void _tratarErro(const std::exception_ptr &error);
    void _setAlterandoEtapa(PedidoStore *pedido, StatusPedidoEnum status);
    void _setDuracaoPreparoItem(const QList<ItemPedidoStore *> &itens);
    void _enviarAlteracaoPedidoAnalitycs(PedidoStore *pedido);
    PedidoStore *_pedidoDoItem(ItemPedidoStore *item) const;

    // Stores that leave the list are disposed at once and deleted once no status change is
    // still working on them.
    void _descartar(PedidoStore *pedido);
    void _reter(PedidoStore *pedido);
    void _liberar(PedidoStore *pedido);
    void _contarPedidos();
    void _acompanhar(PedidoStore *pedido);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<IPedidoService> m_pedidoService;
    std::shared_ptr<AvisoSonoroController> m_avisoSonoro;
    Navegar m_navegar;

    VinculacaoStore *m_vinculacao;
    ObjectListModel *m_pedidos;
    PedidosFiltradosModel *m_pedidosFiltrados;
    // Status changes still running per store, and the departed stores they keep alive.
    QHash<PedidoStore *, int> m_emUso;
    QSet<PedidoStore *> m_descartados;
    bool m_disposed = false;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, bool, m_loading, false,
                                         &PedidoController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoController, QString, m_error, &PedidoController::errorChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeAguardando, 0,
                                         &PedidoController::quantidadeAguardandoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeEmAndamento, 0,
                                         &PedidoController::quantidadeEmAndamentoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeFinalizado, 0,
                                         &PedidoController::quantidadeFinalizadoChanged)
};
