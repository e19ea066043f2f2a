#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/item/complemento_item_store.h"
#include "app/modules/pedido/item/item_pedido_entity.h"
#include "app/modules/pedido/item/item_pedido_imagem_store.h"
#include "app/modules/pedido/item/sabor_item_store.h"
#include "app/modules/pedido/item/tipo_item_enum.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QQmlListProperty>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One item of an order in observable form. The board writes only the status, the finish time and
// (on the merged copies its card lists) the quantity. In QML an absent value is `undefined`.
class ItemPedidoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado a partir de ItemPedidoEntity")
    Q_PROPERTY(ItemPedidoImagemStore *imagem READ imagem NOTIFY imagemChanged)
    Q_PROPERTY(QString descricao READ descricao NOTIFY descricaoChanged BINDABLE bindableDescricao)
    Q_PROPERTY(
        QVariant descricaoDetalhada READ qmlDescricaoDetalhada NOTIFY descricaoDetalhadaChanged)
    Q_PROPERTY(QDateTime dataHoraPedido READ dataHoraPedido NOTIFY dataHoraPedidoChanged BINDABLE
                   bindableDataHoraPedido)
    Q_PROPERTY(QVariant dataHoraFinalizadoPreparo READ qmlDataHoraFinalizadoPreparo NOTIFY
                   dataHoraFinalizadoPreparoChanged)
    Q_PROPERTY(double quantidade READ quantidade WRITE setQuantidade NOTIFY quantidadeChanged
                   BINDABLE bindableQuantidade)
    Q_PROPERTY(QQmlListProperty<ComplementoItemStore> complementos READ qmlComplementos NOTIFY
                   complementosChanged)
    Q_PROPERTY(QVariant observacao READ qmlObservacao NOTIFY observacaoChanged)
    Q_PROPERTY(
        QString externalId READ externalId NOTIFY externalIdChanged BINDABLE bindableExternalId)
    Q_PROPERTY(QVariant modoPreparo READ qmlModoPreparo NOTIFY modoPreparoChanged)
    Q_PROPERTY(QVariant ingredientes READ qmlIngredientes NOTIFY ingredientesChanged)
    Q_PROPERTY(bool deletado READ deletado NOTIFY deletadoChanged BINDABLE bindableDeletado)
    Q_PROPERTY(QQmlListProperty<SaborItemStore> sabores READ qmlSabores NOTIFY saboresChanged)
    Q_PROPERTY(int numeroCasasDecimais READ numeroCasasDecimais NOTIFY numeroCasasDecimaisChanged
                   BINDABLE bindableNumeroCasasDecimais)
    Q_PROPERTY(QString codigoPedido READ codigoPedido CONSTANT)
    Q_PROPERTY(TipoItemEnum tipoItem READ tipoItem CONSTANT)
    // The station that makes it, where a source reads several (the expo view); empty otherwise.
    Q_PROPERTY(QString idPontoImpressao READ idPontoImpressao CONSTANT)
    Q_PROPERTY(QString nomePontoImpressao READ nomePontoImpressao CONSTANT)

    Q_PROPERTY(StatusPedidoEnum status READ status NOTIFY statusChanged BINDABLE bindableStatus)
    Q_PROPERTY(bool alterandoStatus READ alterandoStatus NOTIFY alterandoStatusChanged BINDABLE
                   bindableAlterandoStatus)
    Q_PROPERTY(bool finalizado READ finalizado NOTIFY finalizadoChanged BINDABLE bindableFinalizado)
    Q_PROPERTY(
        bool emAndamento READ emAndamento NOTIFY emAndamentoChanged BINDABLE bindableEmAndamento)
    Q_PROPERTY(StatusPedidoEnum proximoStatus READ proximoStatus NOTIFY proximoStatusChanged
                   BINDABLE bindableProximoStatus)
    Q_PROPERTY(StatusPedidoEnum statusAnterior READ statusAnterior NOTIFY statusAnteriorChanged
                   BINDABLE bindableStatusAnterior)
    Q_PROPERTY(bool isMisto READ isMisto CONSTANT)
    // The details dialog's buttons: "Finalizar item" to finalizado, "Voltar etapa" to
    // statusAnterior; a deleted item offers neither, a waiting one has no action row at all.
    Q_PROPERTY(bool temAcoes READ temAcoes NOTIFY temAcoesChanged BINDABLE bindableTemAcoes)
    Q_PROPERTY(bool podeFinalizar READ podeFinalizar NOTIFY podeFinalizarChanged BINDABLE
                   bindablePodeFinalizar)
    Q_PROPERTY(bool podeVoltar READ podeVoltar NOTIFY podeVoltarChanged BINDABLE bindablePodeVoltar)
    // An edit of the order after its card appeared, marked on the item for a while (the board's
    // changed_minutes): added ("Novo") or cancelled ("Cancelado"), and the quantity it had before
    // a change (undefined when none). Set by the order store, which also takes them off.
    Q_PROPERTY(
        Alteracao alteracao READ alteracao NOTIFY alteracaoChanged BINDABLE bindableAlteracao)
    Q_PROPERTY(
        QVariant quantidadeAnterior READ qmlQuantidadeAnterior NOTIFY quantidadeAnteriorChanged)

public:
    enum Alteracao { SemAlteracao, Novo, Cancelado };
    Q_ENUM(Alteracao)

    explicit ItemPedidoStore(const ItemPedidoEntity &item, QObject *parent = nullptr);

    // Absent (null) when the product has no picture.
    ItemPedidoImagemStore *imagem() const { return m_imagem; }
    QString descricao() const { return m_descricao; }
    QBindable<QString> bindableDescricao() { return &m_descricao; }
    std::optional<QString> descricaoDetalhada() const { return m_descricaoDetalhada; }
    QBindable<std::optional<QString>> bindableDescricaoDetalhada() { return &m_descricaoDetalhada; }
    QDateTime dataHoraPedido() const { return m_dataHoraPedido; }
    QBindable<QDateTime> bindableDataHoraPedido() { return &m_dataHoraPedido; }
    std::optional<QDateTime> dataHoraFinalizadoPreparo() const {
        return m_dataHoraFinalizadoPreparo;
    }
    QBindable<std::optional<QDateTime>> bindableDataHoraFinalizadoPreparo() {
        return &m_dataHoraFinalizadoPreparo;
    }
    void setDataHoraFinalizadoPreparo(const std::optional<QDateTime> &dataHora);
    double quantidade() const { return m_quantidade; }
    QBindable<double> bindableQuantidade() { return &m_quantidade; }
    void setQuantidade(double quantidade);
    const QList<ComplementoItemStore *> &complementos() const { return m_complementos; }
    std::optional<QString> observacao() const { return m_observacao; }
    QBindable<std::optional<QString>> bindableObservacao() { return &m_observacao; }
    QString externalId() const { return m_externalId; }
    QBindable<QString> bindableExternalId() { return &m_externalId; }
    std::optional<QString> modoPreparo() const { return m_modoPreparo; }
    QBindable<std::optional<QString>> bindableModoPreparo() { return &m_modoPreparo; }
    std::optional<QString> ingredientes() const { return m_ingredientes; }
    QBindable<std::optional<QString>> bindableIngredientes() { return &m_ingredientes; }
    bool deletado() const { return m_deletado; }
    QBindable<bool> bindableDeletado() { return &m_deletado; }
    const QList<SaborItemStore *> &sabores() const { return m_sabores; }
    int numeroCasasDecimais() const { return m_numeroCasasDecimais; }
    QBindable<int> bindableNumeroCasasDecimais() { return &m_numeroCasasDecimais; }
    // Plain fields: carried from the record and back, never observed.
    QString codigoPedido() const { return m_codigoPedido; }
    TipoItemEnum tipoItem() const { return m_tipoItem; }
    QString idPontoImpressao() const { return m_idPontoImpressao; }
    QString nomePontoImpressao() const { return m_nomePontoImpressao; }

    StatusPedidoEnum status() const { return m_status; }
    QBindable<StatusPedidoEnum> bindableStatus() { return &m_status; }
    bool alterandoStatus() const { return m_alterandoStatus; }
    QBindable<bool> bindableAlterandoStatus() { return &m_alterandoStatus; }
    bool finalizado() const { return m_finalizado; }
    QBindable<bool> bindableFinalizado() { return &m_finalizado; }
    bool emAndamento() const { return m_emAndamento; }
    QBindable<bool> bindableEmAndamento() { return &m_emAndamento; }
    bool temAcoes() const { return m_temAcoes; }
    QBindable<bool> bindableTemAcoes() { return &m_temAcoes; }
    bool podeFinalizar() const { return m_podeFinalizar; }
    QBindable<bool> bindablePodeFinalizar() { return &m_podeFinalizar; }
    bool podeVoltar() const { return m_podeVoltar; }
    QBindable<bool> bindablePodeVoltar() { return &m_podeVoltar; }
    StatusPedidoEnum proximoStatus() const { return m_proximoStatus; }
    QBindable<StatusPedidoEnum> bindableProximoStatus() { return &m_proximoStatus; }
    StatusPedidoEnum statusAnterior() const { return m_statusAnterior; }
    QBindable<StatusPedidoEnum> bindableStatusAnterior() { return &m_statusAnterior; }
    bool isMisto() const { return !m_sabores.isEmpty(); }
    Alteracao alteracao() const { return m_alteracao; }
    QBindable<Alteracao> bindableAlteracao() { return &m_alteracao; }
    std::optional<double> quantidadeAnterior() const { return m_quantidadeAnterior; }
    QBindable<std::optional<double>> bindableQuantidadeAnterior() { return &m_quantidadeAnterior; }
    // When each mark was set (invalid without it): the order store expires them by these.
    QDateTime alteracaoEm() const { return m_alteracaoEm; }
    QDateTime quantidadeAlteradaEm() const { return m_quantidadeAlteradaEm; }
    void setAlteracao(Alteracao alteracao, const QDateTime &em = {});
    void setQuantidadeAnterior(const std::optional<double> &quantidade, const QDateTime &em = {});

    Q_INVOKABLE StatusPedidoEnum setStatus(StatusPedidoEnum status);
    // Yes exactly while the item's status is being written to the order source.
    Q_INVOKABLE bool setAlterandoStatus(bool alterandoStatus);

    // Whether `item` is this item as the source sent it again: same id, kind, batch, station and
    // whether it is composed (none of these change on a live store).
    bool mesmoItem(const ItemPedidoEntity &item) const;
    // Takes the source's values of the same item (mesmoItem) in place; add-ons, flavours and the
    // picture are built again only when they differ.
    void atualizar(const ItemPedidoEntity &item);

    ItemPedidoEntity toEntity() const;
    // A store with the same values (marks included) and its own nested stores; `alterandoStatus`
    // starts as no.
    // Owned by `parent`, or by the caller when there is none (in QML, by the JavaScript engine).
    Q_INVOKABLE ItemPedidoStore *clone(QObject *parent = nullptr) const;

signals:
    void imagemChanged();
    void complementosChanged();
    void saboresChanged();
    void descricaoChanged();
    void descricaoDetalhadaChanged();
    void dataHoraPedidoChanged();
    void dataHoraFinalizadoPreparoChanged();
    void quantidadeChanged();
    void observacaoChanged();
    void externalIdChanged();
    void modoPreparoChanged();
    void ingredientesChanged();
    void deletadoChanged();
    void numeroCasasDecimaisChanged();
    void statusChanged();
    void alterandoStatusChanged();
    void finalizadoChanged();
    void emAndamentoChanged();
    void temAcoesChanged();
    void podeFinalizarChanged();
    void podeVoltarChanged();
    void proximoStatusChanged();
    void statusAnteriorChanged();
    void alteracaoChanged();
    void quantidadeAnteriorChanged();

private:
    QVariant qmlQuantidadeAnterior() const;
    QVariant qmlDescricaoDetalhada() const;
    QVariant qmlDataHoraFinalizadoPreparo() const;
    QVariant qmlObservacao() const;
    QVariant qmlModoPreparo() const;
    QVariant qmlIngredientes() const;
    QQmlListProperty<ComplementoItemStore> qmlComplementos();
    QQmlListProperty<SaborItemStore> qmlSabores();

    void _construirAninhados(const ItemPedidoEntity &item);

    ItemPedidoImagemStore *m_imagem = nullptr;
    QList<ComplementoItemStore *> m_complementos;
    QList<SaborItemStore *> m_sabores;
    QString m_codigoPedido;
    TipoItemEnum m_tipoItem;
    QString m_idPontoImpressao;
    QString m_nomePontoImpressao;
    QDateTime m_alteracaoEm;
    QDateTime m_quantidadeAlteradaEm;
    // Moves when the add-ons, flavours or picture are built again, so that bindings reading
    // toEntity() follow them.
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, int, m_versaoAninhados)

    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, QString, m_descricao,
                               &ItemPedidoStore::descricaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<QString>, m_descricaoDetalhada,
                               &ItemPedidoStore::descricaoDetalhadaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, QDateTime, m_dataHoraPedido,
                               &ItemPedidoStore::dataHoraPedidoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<QDateTime>,
                               m_dataHoraFinalizadoPreparo,
                               &ItemPedidoStore::dataHoraFinalizadoPreparoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, double, m_quantidade,
                               &ItemPedidoStore::quantidadeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<QString>, m_observacao,
                               &ItemPedidoStore::observacaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, QString, m_externalId,
                               &ItemPedidoStore::externalIdChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<QString>, m_modoPreparo,
                               &ItemPedidoStore::modoPreparoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<QString>, m_ingredientes,
                               &ItemPedidoStore::ingredientesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_deletado, &ItemPedidoStore::deletadoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, int, m_numeroCasasDecimais,
                               &ItemPedidoStore::numeroCasasDecimaisChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, StatusPedidoEnum, m_status,
                               &ItemPedidoStore::statusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_alterandoStatus,
                               &ItemPedidoStore::alterandoStatusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_finalizado,
                               &ItemPedidoStore::finalizadoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_emAndamento,
                               &ItemPedidoStore::emAndamentoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_temAcoes, &ItemPedidoStore::temAcoesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_podeFinalizar,
                               &ItemPedidoStore::podeFinalizarChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, bool, m_podeVoltar,
                               &ItemPedidoStore::podeVoltarChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, StatusPedidoEnum, m_proximoStatus,
                               &ItemPedidoStore::proximoStatusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, StatusPedidoEnum, m_statusAnterior,
                               &ItemPedidoStore::statusAnteriorChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ItemPedidoStore, Alteracao, m_alteracao, SemAlteracao,
                                         &ItemPedidoStore::alteracaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoStore, std::optional<double>, m_quantidadeAnterior,
                               &ItemPedidoStore::quantidadeAnteriorChanged)
};

namespace ItemPedidoStoreFactory {
// A new store; owned by `parent`, or by the caller when there is none.
ItemPedidoStore *fromEntity(const ItemPedidoEntity &item, QObject *parent = nullptr);
} // namespace ItemPedidoStoreFactory
