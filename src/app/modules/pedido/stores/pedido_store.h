#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/enums/tipo_pedido_enum.h"
#include "app/modules/pedido/item/item_pedido_store.h"
#include "app/modules/pedido/pedido_entity.h"
#include "app/shared/models/object_list_model.h"
#include "utils/core/clock.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QQmlListProperty>
#include <QSharedPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// One order on the board in observable form. Besides the order's fields it derives what the card
// shows: status tests, next and previous status, title and icon, the items with equal ones merged
// (`itensAguardando`), and a clock text that runs every second while the order is open and shows
// the preparation time once it is finished. The owner calls dispose() when it drops the store.
// A store stands for one order for as long as the board shows it: the source's later versions of
// the order are taken in place (atualizar), so its card and whatever screen shows it stay current.
// In QML an absent value is `undefined`.
class PedidoStore : public QObject, public QEnableSharedFromThis<PedidoStore> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado a partir de PedidoEntity")
    Q_PROPERTY(QString identificador READ identificador NOTIFY identificadorChanged BINDABLE
                   bindableIdentificador)
    Q_PROPERTY(QVariant numeroAtendimento READ qmlNumeroAtendimento NOTIFY numeroAtendimentoChanged)
    Q_PROPERTY(
        QString externalId READ externalId NOTIFY externalIdChanged BINDABLE bindableExternalId)
    Q_PROPERTY(QVariant atendente READ qmlAtendente NOTIFY atendenteChanged)
    Q_PROPERTY(QVariant observacao READ qmlObservacao NOTIFY observacaoChanged)
    Q_PROPERTY(QQmlListProperty<ItemPedidoStore> itens READ qmlItens NOTIFY itensChanged)
    Q_PROPERTY(QString codigoPedidoItem READ codigoPedidoItem NOTIFY codigoPedidoItemChanged
                   BINDABLE bindableCodigoPedidoItem)
    Q_PROPERTY(StatusPedidoEnum status READ status WRITE setStatus NOTIFY statusChanged BINDABLE
                   bindableStatus)
    Q_PROPERTY(TipoPedidoEnum tipoPedido READ tipoPedido NOTIFY tipoPedidoChanged BINDABLE
                   bindableTipoPedido)

    Q_PROPERTY(QString formattedTime READ formattedTime NOTIFY formattedTimeChanged BINDABLE
                   bindableFormattedTime)
    Q_PROPERTY(bool avancandoEtapa READ avancandoEtapa NOTIFY avancandoEtapaChanged BINDABLE
                   bindableAvancandoEtapa)
    Q_PROPERTY(bool voltandoEtapa READ voltandoEtapa NOTIFY voltandoEtapaChanged BINDABLE
                   bindableVoltandoEtapa)
    Q_PROPERTY(bool alterandoStatus READ alterandoStatus NOTIFY alterandoStatusChanged BINDABLE
                   bindableAlterandoStatus)
    Q_PROPERTY(bool fazerAnimacao READ fazerAnimacao NOTIFY fazerAnimacaoChanged BINDABLE
                   bindableFazerAnimacao)
    // How long the open order has waited against the board's warning and late minutes; follows
    // the clock text and the options. A finished order is always Normal.
    Q_PROPERTY(NivelEspera nivelEspera READ nivelEspera NOTIFY nivelEsperaChanged BINDABLE
                   bindableNivelEspera)

    // The card's lines: a stable model whose rows are inserted, removed or updated in place.
    Q_PROPERTY(ObjectListModel *itensAguardando READ itensAguardandoModel CONSTANT)
    Q_PROPERTY(bool aguardando READ aguardando NOTIFY aguardandoChanged BINDABLE bindableAguardando)
    Q_PROPERTY(
        bool emAndamento READ emAndamento NOTIFY emAndamentoChanged BINDABLE bindableEmAndamento)
    Q_PROPERTY(bool finalizado READ finalizado NOTIFY finalizadoChanged BINDABLE bindableFinalizado)
    Q_PROPERTY(bool cancelado READ cancelado NOTIFY canceladoChanged BINDABLE bindableCancelado)
    Q_PROPERTY(StatusPedidoEnum proximoStatus READ proximoStatus NOTIFY proximoStatusChanged
                   BINDABLE bindableProximoStatus)
    Q_PROPERTY(StatusPedidoEnum statusAnterior READ statusAnterior NOTIFY statusAnteriorChanged
                   BINDABLE bindableStatusAnterior)
    Q_PROPERTY(bool isMesa READ isMesa NOTIFY isMesaChanged BINDABLE bindableIsMesa)
    Q_PROPERTY(bool isComanda READ isComanda NOTIFY isComandaChanged BINDABLE bindableIsComanda)
    Q_PROPERTY(bool isDeliveryEntrega READ isDeliveryEntrega NOTIFY isDeliveryEntregaChanged
                   BINDABLE bindableIsDeliveryEntrega)
    Q_PROPERTY(bool isDeliveryRetirada READ isDeliveryRetirada NOTIFY isDeliveryRetiradaChanged
                   BINDABLE bindableIsDeliveryRetirada)
    Q_PROPERTY(QDateTime dataHoraPrimeiroItem READ dataHoraPrimeiroItem NOTIFY
                   dataHoraPrimeiroItemChanged BINDABLE bindableDataHoraPrimeiroItem)
    Q_PROPERTY(QVariant dataHoraUltimoItemFinalizado READ qmlDataHoraUltimoItemFinalizado NOTIFY
                   dataHoraUltimoItemFinalizadoChanged)
    // In milliseconds.
    Q_PROPERTY(QVariant duracaoPreparo READ qmlDuracaoPreparo NOTIFY duracaoPreparoChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY tituloChanged BINDABLE bindableTitulo)
    // A Material Icons name, or the address of an image when iconIsImage (drawn 24 x 24, tinted).
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged BINDABLE bindableIcon)
    Q_PROPERTY(bool iconIsImage READ iconIsImage NOTIFY iconChanged)
    // The card's step buttons: forward to proximoStatus ("Preparar" or "Finalizar", in its own
    // colour) and back to statusAnterior.
    Q_PROPERTY(
        bool podeAvancar READ podeAvancar NOTIFY podeAvancarChanged BINDABLE bindablePodeAvancar)
    Q_PROPERTY(bool podeVoltar READ podeVoltar NOTIFY podeVoltarChanged BINDABLE bindablePodeVoltar)
    Q_PROPERTY(QString rotuloAvancar READ rotuloAvancar NOTIFY rotuloAvancarChanged BINDABLE
                   bindableRotuloAvancar)
    Q_PROPERTY(
        QColor corAvancar READ corAvancar NOTIFY corAvancarChanged BINDABLE bindableCorAvancar)
    // The order left the point-of-sale system while something still showed it.
    Q_PROPERTY(bool removido READ removido NOTIFY removidoChanged)

public:
    enum NivelEspera { Normal, Atencao, Atrasado };
    Q_ENUM(NivelEspera)

    explicit PedidoStore(const PedidoEntity &pedido, QObject *parent = nullptr);
    ~PedidoStore() override;

    // Stores alive in this process, for measuring what a long run leaves behind.
    static int instancias();

    QString identificador() const { return m_identificador; }
    QBindable<QString> bindableIdentificador() { return &m_identificador; }
    std::optional<int> numeroAtendimento() const { return m_numeroAtendimento; }
    QBindable<std::optional<int>> bindableNumeroAtendimento() { return &m_numeroAtendimento; }
    QString externalId() const { return m_externalId; }
    QBindable<QString> bindableExternalId() { return &m_externalId; }
    std::optional<QString> atendente() const { return m_atendente; }
    QBindable<std::optional<QString>> bindableAtendente() { return &m_atendente; }
    std::optional<QString> observacao() const { return m_observacao; }
    QBindable<std::optional<QString>> bindableObservacao() { return &m_observacao; }
    // The order's own items, in the record's order; owned by this store.
    const QList<ItemPedidoStore *> &itens() const { return m_itens; }
    QString codigoPedidoItem() const { return m_codigoPedidoItem; }
    QBindable<QString> bindableCodigoPedidoItem() { return &m_codigoPedidoItem; }
    StatusPedidoEnum status() const { return m_status; }
    QBindable<StatusPedidoEnum> bindableStatus() { return &m_status; }
    void setStatus(StatusPedidoEnum status);
    TipoPedidoEnum tipoPedido() const { return m_tipoPedido; }
    QBindable<TipoPedidoEnum> bindableTipoPedido() { return &m_tipoPedido; }

    QString formattedTime() const { return m_formattedTime; }
    QBindable<QString> bindableFormattedTime() { return &m_formattedTime; }
    bool avancandoEtapa() const { return m_avancandoEtapa; }
    QBindable<bool> bindableAvancandoEtapa() { return &m_avancandoEtapa; }
    bool voltandoEtapa() const { return m_voltandoEtapa; }
    QBindable<bool> bindableVoltandoEtapa() { return &m_voltandoEtapa; }
    bool alterandoStatus() const { return m_alterandoStatus; }
    QBindable<bool> bindableAlterandoStatus() { return &m_alterandoStatus; }
    bool fazerAnimacao() const { return m_fazerAnimacao; }
    QBindable<bool> bindableFazerAnimacao() { return &m_fazerAnimacao; }
    NivelEspera nivelEspera() const { return m_nivelEspera; }
    QBindable<NivelEspera> bindableNivelEspera() { return &m_nivelEspera; }
    // The level for `minutos` of waiting; a limit of 0 or less is off. Each limit counts on its
    // own, and the later level wins where both are reached.
    static NivelEspera nivelPara(qint64 minutos, int minutosAtencao, int minutosAtraso);

    // Copies of the items, equal ones merged with their quantities added; owned by this store.
    QList<ItemPedidoStore *> itensAguardando() const;
    ObjectListModel *itensAguardandoModel() const { return m_itensAguardando; }
    bool aguardando() const { return m_aguardando; }
    QBindable<bool> bindableAguardando() { return &m_aguardando; }
    bool emAndamento() const { return m_emAndamento; }
    QBindable<bool> bindableEmAndamento() { return &m_emAndamento; }
    bool finalizado() const { return m_finalizado; }
    QBindable<bool> bindableFinalizado() { return &m_finalizado; }
    // Every item deleted (also when there are none).
    bool cancelado() const { return m_cancelado; }
    QBindable<bool> bindableCancelado() { return &m_cancelado; }
    StatusPedidoEnum proximoStatus() const { return m_proximoStatus; }
    QBindable<StatusPedidoEnum> bindableProximoStatus() { return &m_proximoStatus; }
    StatusPedidoEnum statusAnterior() const { return m_statusAnterior; }
    QBindable<StatusPedidoEnum> bindableStatusAnterior() { return &m_statusAnterior; }
    bool isMesa() const { return m_isMesa; }
    QBindable<bool> bindableIsMesa() { return &m_isMesa; }
    bool isComanda() const { return m_isComanda; }
    QBindable<bool> bindableIsComanda() { return &m_isComanda; }
    bool isDeliveryEntrega() const { return m_isDeliveryEntrega; }
    QBindable<bool> bindableIsDeliveryEntrega() { return &m_isDeliveryEntrega; }
    bool isDeliveryRetirada() const { return m_isDeliveryRetirada; }
    QBindable<bool> bindableIsDeliveryRetirada() { return &m_isDeliveryRetirada; }
    // Invalid for an order without items.
    QDateTime dataHoraPrimeiroItem() const { return m_dataHoraPrimeiroItem; }
    QBindable<QDateTime> bindableDataHoraPrimeiroItem() { return &m_dataHoraPrimeiroItem; }
    std::optional<QDateTime> dataHoraUltimoItemFinalizado() const {
        return m_dataHoraUltimoItemFinalizado;
    }
    QBindable<std::optional<QDateTime>> bindableDataHoraUltimoItemFinalizado() {
        return &m_dataHoraUltimoItemFinalizado;
    }
    // Only for a finished order with at least one finish time.
    std::optional<std::chrono::milliseconds> duracaoPreparo() const { return m_duracaoPreparo; }
    QBindable<std::optional<std::chrono::milliseconds>> bindableDuracaoPreparo() {
        return &m_duracaoPreparo;
    }
    QString titulo() const { return m_titulo; }
    QBindable<QString> bindableTitulo() { return &m_titulo; }
    QString icon() const { return m_icon; }
    QBindable<QString> bindableIcon() { return &m_icon; }
    bool iconIsImage() const;
    bool podeAvancar() const { return m_podeAvancar; }
    QBindable<bool> bindablePodeAvancar() { return &m_podeAvancar; }
    bool podeVoltar() const { return m_podeVoltar; }
    QBindable<bool> bindablePodeVoltar() { return &m_podeVoltar; }
    QString rotuloAvancar() const { return m_rotuloAvancar; }
    QBindable<QString> bindableRotuloAvancar() { return &m_rotuloAvancar; }
    QColor corAvancar() const { return m_corAvancar; }
    QBindable<QColor> bindableCorAvancar() { return &m_corAvancar; }

    Q_INVOKABLE void setAvancandoEtapa(bool avancandoEtapa);
    Q_INVOKABLE void setVoltandoEtapa(bool voltandoEtapa);
    // Flips fazerAnimacao and returns the new value.
    Q_INVOKABLE bool toggleAnimacao();

    // The order's own items that a listed line stands for: those equal to it (status compared
    // unless ignorarStatus), else the one with its externalId, else the line itself.
    Q_INVOKABLE QList<ItemPedidoStore *> desagruparItensByItem(ItemPedidoStore *item,
                                                               bool ignorarStatus = false) const;

    // Takes the source's newer version of the same order in place: its fields, and its items
    // matched by id (kept and updated, new ones added, gone ones dropped). The store's own status
    // write in progress (alterandoStatus) is left alone. Returns whether anything changed.
    // With the board's changed_minutes on, the edits are marked on the items for that long: added
    // ones Novo (counted in `itensNovos`), cancelled ones Cancelado (a dropped one stays, deleted,
    // until its mark goes), a changed quantity keeps the one before.
    bool atualizar(const PedidoEntity &registro, qsizetype *itensNovos = nullptr);

    // Stops the clock for good; the store is not used afterwards.
    Q_INVOKABLE void dispose();

    bool removido() const { return m_removido; }
    void marcarRemovido();
    // The source's record the store was built from or last updated with.
    const PedidoEntity &registro() const { return m_registro; }
    // Whether the clock runs.
    bool timerAtivo() const { return !m_ticker.isNull(); }

signals:
    void identificadorChanged();
    void numeroAtendimentoChanged();
    void externalIdChanged();
    void atendenteChanged();
    void observacaoChanged();
    void codigoPedidoItemChanged();
    void statusChanged();
    void tipoPedidoChanged();
    void formattedTimeChanged();
    void avancandoEtapaChanged();
    void voltandoEtapaChanged();
    void alterandoStatusChanged();
    void fazerAnimacaoChanged();
    void nivelEsperaChanged();
    void aguardandoChanged();
    void emAndamentoChanged();
    void finalizadoChanged();
    void canceladoChanged();
    void proximoStatusChanged();
    void statusAnteriorChanged();
    void isMesaChanged();
    void isComandaChanged();
    void isDeliveryEntregaChanged();
    void isDeliveryRetiradaChanged();
    void dataHoraPrimeiroItemChanged();
    void dataHoraUltimoItemFinalizadoChanged();
    void duracaoPreparoChanged();
    void tituloChanged();
    void iconChanged();
    void podeAvancarChanged();
    void podeVoltarChanged();
    void rotuloAvancarChanged();
    void corAvancarChanged();
    void itensChanged();
    void removidoChanged();

private:
    // One line of the card: the merged copy and the position in `itens` of the item it copies,
    // with the marks of the items it stands for (a marked item is never merged with another kind).
    struct Linha {
        qsizetype origem;
        ItemPedidoEntity item;
        ItemPedidoStore::Alteracao alteracao = ItemPedidoStore::SemAlteracao;
        std::optional<double> quantidadeAnterior;
        friend bool operator==(const Linha &, const Linha &) = default;
    };
    static bool _mesmasMarcas(const ItemPedidoStore *a, const ItemPedidoStore *b);
    // Takes off the marks whose time is up, and the dropped items they kept.
    void _expirarAlteracoes();

    static bool _equalsToGroupByPedido(const ItemPedidoEntity &a, const ItemPedidoEntity &b,
                                       bool ignorarStatus);
    QList<Linha> _agruparItensIguais() const;
    void _sincronizarItensAguardando();
    QDateTime _calcularDataHoraPrimeiroItem() const;
    std::optional<std::chrono::milliseconds> _calcularDuracaoPreparo() const;
    // The clock text from the derived values, on a tick.
    void _calcularData();
    void _escreverTempo(const std::optional<std::chrono::milliseconds> &duracaoPreparo,
                        const QDateTime &dataHoraPrimeiroItem);
    void _startTimer();
    void _stopTimer();
    void _reagirStatus();
    QString _tipoEntrega() const;

    QVariant qmlNumeroAtendimento() const;
    QVariant qmlAtendente() const;
    QVariant qmlObservacao() const;
    QVariant qmlDataHoraUltimoItemFinalizado() const;
    QVariant qmlDuracaoPreparo() const;
    QQmlListProperty<ItemPedidoStore> qmlItens();

    QList<ItemPedidoStore *> m_itens;
    ObjectListModel *m_itensAguardando;
    // Which item each listed line copies, in list order.
    QList<qsizetype> m_origensItensAguardando;
    // The shared second tick while the clock runs.
    QPointer<ClockTicker> m_ticker;
    bool m_disposed = false;
    PedidoEntity m_registro;
    bool m_removido = false;
    // Items the source dropped, kept (deleted and marked Cancelado) until their mark goes.
    QList<ItemPedidoStore *> m_saidos;
    // Whether some item may carry a mark, so that a tick without any costs nothing.
    bool m_comAlteracoes = false;

    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_identificador,
                               &PedidoStore::identificadorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, std::optional<int>, m_numeroAtendimento,
                               &PedidoStore::numeroAtendimentoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_externalId, &PedidoStore::externalIdChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, std::optional<QString>, m_atendente,
                               &PedidoStore::atendenteChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, std::optional<QString>, m_observacao,
                               &PedidoStore::observacaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_codigoPedidoItem,
                               &PedidoStore::codigoPedidoItemChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, StatusPedidoEnum, m_status, &PedidoStore::statusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, TipoPedidoEnum, m_tipoPedido,
                               &PedidoStore::tipoPedidoChanged)

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoStore, QString, m_formattedTime,
                                         QStringLiteral("00:00"),
                                         &PedidoStore::formattedTimeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_avancandoEtapa,
                               &PedidoStore::avancandoEtapaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_voltandoEtapa,
                               &PedidoStore::voltandoEtapaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_alterandoStatus,
                               &PedidoStore::alterandoStatusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_fazerAnimacao,
                               &PedidoStore::fazerAnimacaoChanged)
    // The whole minutes behind the clock text, written with it.
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, qint64, m_minutosEspera)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PedidoStore, NivelEspera, m_nivelEspera,
                                         PedidoStore::Normal, &PedidoStore::nivelEsperaChanged)

    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_aguardando, &PedidoStore::aguardandoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_emAndamento, &PedidoStore::emAndamentoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_finalizado, &PedidoStore::finalizadoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_cancelado, &PedidoStore::canceladoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, StatusPedidoEnum, m_proximoStatus,
                               &PedidoStore::proximoStatusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, StatusPedidoEnum, m_statusAnterior,
                               &PedidoStore::statusAnteriorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_isMesa, &PedidoStore::isMesaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_isComanda, &PedidoStore::isComandaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_isDeliveryEntrega,
                               &PedidoStore::isDeliveryEntregaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_isDeliveryRetirada,
                               &PedidoStore::isDeliveryRetiradaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QDateTime, m_dataHoraPrimeiroItem,
                               &PedidoStore::dataHoraPrimeiroItemChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, std::optional<QDateTime>,
                               m_dataHoraUltimoItemFinalizado,
                               &PedidoStore::dataHoraUltimoItemFinalizadoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, std::optional<std::chrono::milliseconds>,
                               m_duracaoPreparo, &PedidoStore::duracaoPreparoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_titulo, &PedidoStore::tituloChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_icon, &PedidoStore::iconChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_podeAvancar, &PedidoStore::podeAvancarChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, bool, m_podeVoltar, &PedidoStore::podeVoltarChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QString, m_rotuloAvancar,
                               &PedidoStore::rotuloAvancarChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QColor, m_corAvancar, &PedidoStore::corAvancarChanged)
    // Moves when items join or leave `m_itens`, for the bindings that go through the list.
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, int, m_versaoItens)
    Q_OBJECT_BINDABLE_PROPERTY(PedidoStore, QList<Linha>, m_linhas)
    QPropertyNotifier m_linhasNotifier;
};

namespace PedidoStoreFactory {
// A new store with one item store per item and the status derived from the items; owned by
// `parent`, or by the caller when there is none.
PedidoStore *fromEntity(const PedidoEntity &pedido, QObject *parent = nullptr);
// A store without a parent, shared by whatever shows it (the board, a screen, a snack bar): it
// stays readable until the last of them lets it go, and is deleted on the next turn of the event
// loop, so that a QML handler running on it never finds it gone.
QSharedPointer<PedidoStore> compartilhado(const PedidoEntity &pedido);
} // namespace PedidoStoreFactory
