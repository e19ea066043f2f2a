#pragma once

#include "app/modules/pedido/entity/pedido_entity.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/models/visao_do_dia_model.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"

#include <QColor>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>

class ItemPedidoStore;

// Builds records from the plain maps a QML test writes:
//   pedido: { identificador, tipo (TipoPedidoEnum index), numeroAtendimento, atendente,
//             observacao, externalId, codigoPedido, itens: [item...] }
//   item:   { descricao, quantidade, casas, status (StatusPedidoEnum value), deletado,
//             observacao, complementos: [texto], sabores: [texto], combo, minutos (age),
//             descricaoDetalhada, ingredientes, modoPreparo, imagemPng, imagemUrl }
// A key left out keeps the record's default; `null` makes an optional field absent.
namespace PedidoScreensFixtures {
PedidoEntity pedido(const QVariantMap &dados);
ItemPedidoEntity item(const QVariantMap &dados, const QString &codigoPedido,
                      const QString &externalIdPadrao);
} // namespace PedidoScreensFixtures

// Stands in for the board controller: the properties and operations the board reads and calls,
// with status writes that the test can hold, release or fail.
class PedidoControllerFake : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelas Fixtures")
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(ObjectListModel *pedidos READ pedidos CONSTANT)
    Q_PROPERTY(ObjectListModel *pedidosFiltrados READ pedidosFiltrados CONSTANT)
    // The real sums over this controller's orders.
    Q_PROPERTY(VisaoDoDiaModel *visaoDoDia READ visaoDoDia CONSTANT)
    Q_PROPERTY(QObject *vinculacao READ vinculacao CONSTANT)
    Q_PROPERTY(int quantidadeAguardando READ quantidadeAguardando NOTIFY quantidadesChanged)
    Q_PROPERTY(int quantidadeEmAndamento READ quantidadeEmAndamento NOTIFY quantidadesChanged)
    Q_PROPERTY(int quantidadeFinalizado READ quantidadeFinalizado NOTIFY quantidadesChanged)
    Q_PROPERTY(
        int statusConexao READ statusConexao WRITE setStatusConexao NOTIFY statusConexaoChanged)
    Q_PROPERTY(
        QString statusConexaoDescricao READ statusConexaoDescricao NOTIFY statusConexaoChanged)
    Q_PROPERTY(QColor statusConexaoCor READ statusConexaoCor NOTIFY statusConexaoChanged)
    // Status writes wait for liberar() while set.
    Q_PROPERTY(bool segurar MEMBER m_segurar NOTIFY segurarChanged)
    // The next status writes fail with this message (none when empty): as the real controller
    // does, the task settles with a failed ResultadoTarefa.
    Q_PROPERTY(QString falha MEMBER m_falha NOTIFY falhaChanged)
    Q_PROPERTY(int cargas READ cargas NOTIFY cargasChanged)
    Q_PROPERTY(int descartes READ descartes NOTIFY descartesChanged)
    // What the last item write and the last item update received.
    Q_PROPERTY(QVariantList escritasItens READ escritasItens NOTIFY escritasItensChanged)
    Q_PROPERTY(
        QVariantList atualizacoesItens READ atualizacoesItens NOTIFY atualizacoesItensChanged)

public:
    explicit PedidoControllerFake(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    QString error() const { return m_error; }
    void setError(const QString &error);
    ObjectListModel *pedidos() const { return m_pedidos; }
    ObjectListModel *pedidosFiltrados() const { return m_pedidosFiltrados; }
    VisaoDoDiaModel *visaoDoDia() const { return m_visaoDoDia; }
    QObject *vinculacao() const { return m_vinculacao; }
    int quantidadeAguardando() const { return m_quantidades[0]; }
    int quantidadeEmAndamento() const { return m_quantidades[1]; }
    int quantidadeFinalizado() const { return m_quantidades[2]; }
    int statusConexao() const { return m_statusConexao; }
    void setStatusConexao(int status);
    QString statusConexaoDescricao() const;
    QColor statusConexaoCor() const;
    int cargas() const { return m_cargas; }
    int descartes() const { return m_descartes; }
    QVariantList escritasItens() const { return m_escritasItens; }
    QVariantList atualizacoesItens() const { return m_atualizacoesItens; }

    Q_INVOKABLE PedidoStore *adicionar(const QVariantMap &dados);
    // The point of sale dropped the order: it leaves the board, and a screen still showing it
    // learns so.
    Q_INVOKABLE void remover(PedidoStore *pedido);
    Q_INVOKABLE void liberar();

    Q_INVOKABLE QCoro::QmlTask loadFromQml();
    Q_INVOKABLE QCoro::QmlTask alterarStatusProducaoFromQml(PedidoStore *pedido,
                                                            StatusPedidoEnum status);
    Q_INVOKABLE QCoro::QmlTask alterarStatusItemFromQml(ItemPedidoStore *item,
                                                        StatusPedidoEnum status);
    // Pushes the finished-order screen, as the real controller does.
    Q_INVOKABLE void visualizarPedido(PedidoStore *pedido, const QJSValue &statusChangeCallback);
    Q_INVOKABLE void atualizarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status);
    Q_INVOKABLE void dispose();

signals:
    void loadingChanged();
    void errorChanged();
    void statusConexaoChanged();
    void segurarChanged();
    void falhaChanged();
    void quantidadesChanged();
    void cargasChanged();
    void descartesChanged();
    void escritasItensChanged();
    void atualizacoesItensChanged();
    void liberado();

private:
    QCoro::Task<QVariant> escreverPedido(QPointer<PedidoStore> pedido, StatusPedidoEnum status);
    QCoro::Task<QVariant> escreverItem(QPointer<ItemPedidoStore> item, StatusPedidoEnum status);
    QCoro::Task<> aguardarLiberacao();
    // Keeps pedidosFiltrados equal to the unfinished orders, in list order, row by row, and the
    // counts current.
    void filtrar();
    QVariant falhar() const;

    bool m_loading = false;
    QString m_error;
    ObjectListModel *m_pedidos;
    // The board's share of each listed store, as the real board keeps it.
    QHash<PedidoStore *, QSharedPointer<PedidoStore>> m_compartilhados;
    ObjectListModel *m_pedidosFiltrados;
    VisaoDoDiaModel *m_visaoDoDia;
    QObject *m_vinculacao;
    int m_statusConexao = 0;
    bool m_segurar = false;
    QString m_falha;
    std::array<int, 3> m_quantidades{};
    int m_cargas = 0;
    int m_descartes = 0;
    QVariantList m_escritasItens;
    QVariantList m_atualizacoesItens;
};

// What the QML tests and the gallery build their screens from.
class Fixtures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PedidoControllerFake *controlador READ controlador NOTIFY controladorChanged)

public:
    explicit Fixtures(QObject *parent = nullptr);

    PedidoControllerFake *controlador() const { return m_controlador; }

    // A store owned by the fixtures until reiniciar().
    Q_INVOKABLE PedidoStore *pedido(const QVariantMap &dados);
    // A fresh controller; the earlier one and every store go away.
    Q_INVOKABLE void reiniciar();

signals:
    void controladorChanged();

private:
    QObject *m_lixeira = nullptr;
    PedidoControllerFake *m_controlador = nullptr;
};
