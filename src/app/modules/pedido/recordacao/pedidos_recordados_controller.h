#pragma once

#include "app/modules/pedido/controllers/alterador_status_pedido.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/recordacao/pedido_recordado_entity.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class Injector;
class RecordacaoPedidos;

// One line of the recall list: the order as recorded (a store of its own, for its title and icon)
// and when it was finished.
class PedidoRecordadoItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Da lista de pedidos finalizados")
    Q_PROPERTY(PedidoStore *pedido READ pedido CONSTANT)
    // "Finalizado às 14:32", or "Finalizado em 04/03 às 23:50" when not today.
    Q_PROPERTY(QString finalizadoEm READ finalizadoEm CONSTANT)

public:
    PedidoRecordadoItem(const PedidoRecordadoEntity &registro, QObject *parent = nullptr);
    ~PedidoRecordadoItem() override;

    static QString textoFinalizado(const QDateTime &finalizado, const QDateTime &agora);

    PedidoStore *pedido() const { return m_pedido.data(); }
    QString finalizadoEm() const { return m_finalizadoEm; }
    const PedidoRecordadoEntity &registro() const { return m_registro; }

private:
    const PedidoRecordadoEntity m_registro;
    // Shared with the screens that show it, which may outlive the list.
    QSharedPointer<PedidoStore> m_pedido;
    QString m_finalizadoEm;
};

// The "Pedidos finalizados" screen: the orders this device finished lately, newest first. One
// opens on the finished-order screen, with the board's own store while the board holds the
// order, so moving it back there works as after "Visualizar".
class PedidosRecordadosController : public AlteradorStatusPedido {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtido de PedidosRecordadosModule")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged BINDABLE bindableError)
    // PedidoRecordadoItem rows.
    Q_PROPERTY(ObjectListModel *pedidos READ pedidos CONSTANT)

public:
    using Empurrar = std::function<QCoro::Task<QVariant>(QString path, QVariantMap argumentos)>;

    explicit PedidosRecordadosController(std::shared_ptr<RecordacaoPedidos> recordacao,
                                         Empurrar empurrar = {}, QObject *parent = nullptr);
    ~PedidosRecordadosController() override;

    static std::shared_ptr<PedidosRecordadosController> create(Injector &injector);

    bool loading() const { return m_loading; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QString error() const { return m_error; }
    QBindable<QString> bindableError() { return &m_error; }
    ObjectListModel *pedidos() const { return m_pedidos; }

    // A failure becomes `error`; never throws.
    QCoro::Task<> load();
    // Through the board on screen; fails when there is none.
    QCoro::Task<> alterarStatusProducao(PedidoStore *pedido, StatusPedidoEnum status) override;
    // The store the finished-order screen gets: the board's while it holds the order.
    PedidoStore *pedidoParaAbrir(PedidoRecordadoItem *item) const;

    // load() for QML, which ignores its outcome.
    Q_INVOKABLE QCoro::QmlTask loadFromQml() { return load(); }
    // Opens the finished-order screen over this one with the order, which it moves back through
    // this controller.
    Q_INVOKABLE void abrir(PedidoRecordadoItem *item);

signals:
    void loadingChanged();
    void errorChanged();

private:
    std::shared_ptr<RecordacaoPedidos> m_recordacao;
    Empurrar m_empurrar;
    ObjectListModel *m_pedidos;

    Q_OBJECT_BINDABLE_PROPERTY(PedidosRecordadosController, bool, m_loading,
                               &PedidosRecordadosController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidosRecordadosController, QString, m_error,
                               &PedidosRecordadosController::errorChanged)
};
