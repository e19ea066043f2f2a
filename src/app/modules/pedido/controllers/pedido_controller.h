#pragma once

#include "app/modules/pedido/controllers/alterador_status_pedido.h"
#include "app/modules/pedido/controllers/reconexao_automatica.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/item/item_pedido_store.h"
#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/models/visao_do_dia_model.h"
#include "app/modules/pedido/services/i_pedido_service.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_store.h"
#include "app/shared/models/object_list_model.h"
#include "app/shared/status_conexao_enum.h"

#include <QColor>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class AvisoSonoroController;
class Injector;
class RecordacaoPedidos;

// The order board: every order the station holds, kept current from the order source, and every
// status change made on the board. The page obtains it from PedidoModule (a new one per page),
// calls loadFromQml() after its first frame and dispose() when it closes.
//
// QML reads:
//   loading, error             while loading a spinner; a non-empty error is the failure's text
//                              ("Exception: ..."; strip it with ErrorText.clean)
//   statusConexao, statusConexaoDescricao, statusConexaoCor
//                              the order source's connection, as the title bar shows it
//   vinculacao                 the pairing the board works with (nomeDispositivo for the title)
//   pedidos                    every order held, finished ones included (ObjectListModel of
//                              PedidoStore, roles "object"/"modelData"); a store that changes at
//                              the source is replaced in its row, so the card stays
//   pedidosFiltrados           the cards: pedidos without the finished ones, same roles, `count`
//   quantidadeAguardando, quantidadeEmAndamento, quantidadeFinalizado
//                              orders in `pedidos` with that status (the title bar's counters)
//   visaoDoDia                 the open items of `pedidos` summed by product, while its panel
//                              sets it `ativo`
// QML calls loadFromQml, solicitarStatusProducao and solicitarStatusItem (their outcomes come back
// as signals for the screen that asked), atualizarStatusItem, visualizarPedido and dispose.
class PedidoController : public AlteradorStatusPedido {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido de PedidoModule")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged BINDABLE bindableError)
    Q_PROPERTY(StatusConexaoEnum::Value statusConexao READ statusConexao NOTIFY statusConexaoChanged
                   BINDABLE bindableStatusConexao)
    Q_PROPERTY(QString statusConexaoDescricao READ statusConexaoDescricao NOTIFY
                   statusConexaoDescricaoChanged)
    Q_PROPERTY(QColor statusConexaoCor READ statusConexaoCor NOTIFY statusConexaoCorChanged)
    Q_PROPERTY(VinculacaoStore *vinculacao READ vinculacao NOTIFY vinculacaoChanged)
    Q_PROPERTY(ObjectListModel *pedidos READ pedidos CONSTANT)
    Q_PROPERTY(PedidosFiltradosModel *pedidosFiltrados READ pedidosFiltrados CONSTANT)
    Q_PROPERTY(VisaoDoDiaModel *visaoDoDia READ visaoDoDia CONSTANT)
    Q_PROPERTY(int quantidadeAguardando READ quantidadeAguardando NOTIFY quantidadeAguardandoChanged
                   BINDABLE bindableQuantidadeAguardando)
    Q_PROPERTY(int quantidadeEmAndamento READ quantidadeEmAndamento NOTIFY
                   quantidadeEmAndamentoChanged BINDABLE bindableQuantidadeEmAndamento)
    Q_PROPERTY(int quantidadeFinalizado READ quantidadeFinalizado NOTIFY quantidadeFinalizadoChanged
                   BINDABLE bindableQuantidadeFinalizado)
    // The countdown to the next automatic attempt while disconnected (its `texto` for the title).
    Q_PROPERTY(ReconexaoAutomatica *reconexao READ reconexao CONSTANT)

public:
    // Navigation: the Router's navigate and push by default.
    struct Rotas {
        std::function<QCoro::Task<>(QString path)> navegar;
        std::function<QCoro::Task<QVariant>(QString path, QVariantMap argumentos)> empurrar;
    };

    PedidoController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                     std::shared_ptr<IPedidoService> pedidoService,
                     std::shared_ptr<AvisoSonoroController> avisoSonoro, Rotas rotas = {},
                     QObject *parent = nullptr);
    ~PedidoController() override;

    // With its dependencies from the container (IVinculacaoService, IPedidoService,
    // AvisoSonoroController, Router).
    static std::shared_ptr<PedidoController> create(Injector &injector);

    bool loading() const { return m_loading; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QString error() const { return m_error; }
    QBindable<QString> bindableError() { return &m_error; }
    StatusConexaoEnum::Value statusConexao() const { return m_statusConexao; }
    QBindable<StatusConexaoEnum::Value> bindableStatusConexao() { return &m_statusConexao; }
    QString statusConexaoDescricao() const { return m_statusConexaoDescricao; }
    QColor statusConexaoCor() const { return m_statusConexaoCor; }
    VinculacaoStore *vinculacao() const { return m_vinculacao; }
    ObjectListModel *pedidos() const { return m_pedidos; }
    PedidosFiltradosModel *pedidosFiltrados() const { return m_pedidosFiltrados; }
    VisaoDoDiaModel *visaoDoDia() const { return m_visaoDoDia; }
    int quantidadeAguardando() const { return m_quantidadeAguardando; }
    QBindable<int> bindableQuantidadeAguardando() { return &m_quantidadeAguardando; }
    int quantidadeEmAndamento() const { return m_quantidadeEmAndamento; }
    QBindable<int> bindableQuantidadeEmAndamento() { return &m_quantidadeEmAndamento; }
    int quantidadeFinalizado() const { return m_quantidadeFinalizado; }
    QBindable<int> bindableQuantidadeFinalizado() { return &m_quantidadeFinalizado; }

    ReconexaoAutomatica *reconexao() const { return m_reconexao; }
    // Where the orders this board finishes are recorded for recall; without it nothing is.
    void setRecordacao(std::shared_ptr<RecordacaoPedidos> recordacao);
    // No chime for new orders (the pickup screen chimes for finished ones instead).
    void silenciarNovosPedidos() { m_avisoSonoro.reset(); }
    // The board's store of an order, if it holds it.
    PedidoStore *pedidoPorChave(const QString &externalId, const QString &codigoPedido) const;

    Q_INVOKABLE void setLoading(bool loading);
    void setStatusConexao(StatusConexaoEnum::Value status);

    // Loads the pairing and the orders and listens for changes; a failure becomes `error` and
    // the connection status desconectado, so it never throws.
    QCoro::Task<> load();
    // Both throw their failure; the flags are cleared in every case.
    QCoro::Task<> alterarStatusProducao(PedidoStore *pedido, StatusPedidoEnum status) override;
    QCoro::Task<> alterarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status);

    // load() for QML, which ignores its outcome.
    Q_INVOKABLE QCoro::QmlTask loadFromQml() { return load(); }
    // The details dialog's write, on its copy of a line: once written, the copy takes the status
    // before it stops being busy. A failure comes back as falhaAlteracao for `solicitante`.
    Q_INVOKABLE void solicitarStatusItem(QObject *solicitante, ItemPedidoStore *copia,
                                         StatusPedidoEnum status);
    // Applies a written item change to the items merged into the line `item`.
    Q_INVOKABLE void atualizarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status);
    // Opens the finished-order screen over the board with `pedido`, which it moves back through
    // this board; the store stays alive until that screen closes.
    Q_INVOKABLE void visualizarPedido(PedidoStore *pedido);
    // Releases the order source and stops every order's clock.
    Q_INVOKABLE void dispose();

signals:
    void loadingChanged();
    void errorChanged();
    void statusConexaoChanged();
    void statusConexaoDescricaoChanged();
    void statusConexaoCorChanged();
    void vinculacaoChanged();
    void quantidadeAguardandoChanged();
    void quantidadeEmAndamentoChanged();
    void quantidadeFinalizadoChanged();

private:
    // How starting both listens went (QCoro tasks cannot return a bare exception_ptr).
    struct Escuta {
        std::exception_ptr falha;
    };
    QCoro::Task<Escuta> _ouvir();
    QCoro::Task<> _alterarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status, bool naCopia);
    QCoro::Task<> _solicitarStatusItem(QPointer<QObject> solicitante,
                                       QPointer<ItemPedidoStore> copia, StatusPedidoEnum status);
    QCoro::Task<> _lerTudo();
    QCoro::Task<> _buscarPedidos(quint64 leitura);
    void _soltarRetidos();
    void _acompanhar(PedidoHub *fonte);
    void _onPedidosAlterados(const QList<PedidoEntity> &pedidos);
    QCoro::Task<> _onReconectado();
    void _onPedidoRemovido(const QString &idPedido, const QString &codigoPedido);
    QCoro::Task<> _onDesvinculado();
    // Whether items were added to an order the board held.
    bool _atualizarPedido(const PedidoEntity &pedido);
    void _tratarErro(const std::exception_ptr &error);
    void _exigirConexao() const;
    void _setAlterandoEtapa(PedidoStore *pedido, StatusPedidoEnum status);
    void _setDuracaoPreparoItem(const QList<ItemPedidoStore *> &itens);
    void _enviarAlteracaoPedidoAnalitycs(PedidoStore *pedido);
    PedidoStore *_pedidoDoItem(ItemPedidoStore *item) const;

    // A store in `pedidos` is the board's, updated in place while its order is open; one whose
    // order leaves the point of sale is dropped, and lives on while a screen or a status change
    // still shares it. A key the board does not hold yet.
    PedidoStore *_novoPedido(const PedidoEntity &registro);
    void _remover(int row);
    void _contarPedidos();
    // The recall list follows the order's moves to and from finished.
    void _recordarFinalizado(PedidoStore *pedido, const QList<ItemPedidoStore *> &finalizando = {});
    void _esquecerFinalizado(PedidoStore *pedido);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<IPedidoService> m_pedidoService;
    // The source whose signals reach the board.
    QPointer<PedidoHub> m_fonte;
    std::shared_ptr<AvisoSonoroController> m_avisoSonoro;
    Rotas m_rotas;

    VinculacaoStore *m_vinculacao;
    ObjectListModel *m_pedidos;
    // The board's orders by key (external id and batch code): the one place they are looked up,
    // and the board's share of each store. `pedidos` lists the same stores in board order.
    QHash<QString, QSharedPointer<PedidoStore>> m_porChave;
    PedidosFiltradosModel *m_pedidosFiltrados;
    VisaoDoDiaModel *m_visaoDoDia;
    bool m_disposed = false;
    // While a full read is under way, the source's changes wait here and are applied after it,
    // in order: the read's older snapshot never overwrites them. Only the latest of overlapping
    // reads delivers.
    struct Alteracao {
        QList<PedidoEntity> pedidos;
        QString removido;
        QString codigoRemovido;
    };
    std::optional<QList<Alteracao>> m_retidos;
    quint64 m_leituras = 0;
    int m_leiturasEmCurso = 0;
    ReconexaoAutomatica *m_reconexao;
    std::shared_ptr<RecordacaoPedidos> m_recordacao;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, bool, m_loading, false,
                                         &PedidoController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoController, QString, m_error, &PedidoController::errorChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, StatusConexaoEnum::Value,
                                         m_statusConexao, StatusConexaoEnum::conectando,
                                         &PedidoController::statusConexaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoController, QString, m_statusConexaoDescricao,
                               &PedidoController::statusConexaoDescricaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoController, QColor, m_statusConexaoCor,
                               &PedidoController::statusConexaoCorChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeAguardando, 0,
                                         &PedidoController::quantidadeAguardandoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeEmAndamento, 0,
                                         &PedidoController::quantidadeEmAndamentoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoController, int, m_quantidadeFinalizado, 0,
                                         &PedidoController::quantidadeFinalizadoChanged)
};
