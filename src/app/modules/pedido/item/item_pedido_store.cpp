/*
 * Copies an order item entity into bindable properties and child stores, and turns them back into
 * an entity on request. Status and deletion feed bindings that derive the available actions, so a
 * write to either moves those by itself. A refresh must satisfy mesmoItem first; atualizar then
 * compares entities, replaces only the nested stores that differ and writes the other values in
 * one group. The nested members are plain fields, so a version counter stands in for them in the
 * binding graph. clone takes the same entity round trip and carries the marks over separately.
 */
#include "item_pedido_store.h"

#include "app/shared/models/qml_list.h"
#include "app/shared/models/qml_optional.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/property_update_group.h"

ItemPedidoStore::ItemPedidoStore(const ItemPedidoEntity &item, QObject *parent)
    : QObject(parent), m_codigoPedido(item.codigoPedido), m_tipoItem(item.tipoItem),
      m_idPontoImpressao(item.idPontoImpressao), m_nomePontoImpressao(item.nomePontoImpressao),
      m_descricao(item.descricao), m_descricaoDetalhada(item.descricaoDetalhada),
      m_dataHoraPedido(item.dataHoraPedido),
      m_dataHoraFinalizadoPreparo(item.dataHoraFinalizadoPreparo), m_quantidade(item.quantidade),
      m_observacao(item.observacao), m_externalId(item.externalId), m_modoPreparo(item.modoPreparo),
      m_ingredientes(item.ingredientes), m_deletado(item.deletado),
      m_numeroCasasDecimais(item.numeroCasasDecimais), m_status(item.status) {
    // The version counter needs no step here: no binding can have read toEntity() on an object
    // still under construction.
    _construirAninhados(item);

    // Reading the properties inside the lambda is what subscribes the binding to them. A plain
    // write to one of these derived properties would drop its binding and freeze the value, so
    // change m_status or m_deletado instead.
    m_finalizado.setBinding([this] { return m_status.value() == StatusPedidoEnum::finalizado; });
    m_emAndamento.setBinding([this] { return m_status.value() == StatusPedidoEnum::emAndamento; });
    // A deleted item still waiting gets true here although both flags below are false: the row
    // exists, but offers no button.
    m_temAcoes.setBinding([this] { return m_emAndamento || m_deletado || m_finalizado; });
    m_podeFinalizar.setBinding([this] { return !m_deletado && !m_finalizado; });
    // Never true together with m_podeFinalizar. For an item not deleted and finalizado, this is
    // true and the other false; once deleted, both are false.
    m_podeVoltar.setBinding([this] { return !m_deletado && m_finalizado; });
    m_proximoStatus.setBinding([this] { return m_status.value().proximo(); });
    m_statusAnterior.setBinding([this] { return m_status.value().anterior(); });
    reserveBindings(this, {&m_versaoAninhados, &m_quantidadeAnterior});
}

// Appends to whatever the lists hold and leaves alone each part that `item` lacks. A caller
// replacing a part must therefore empty it first, as atualizar does.
void ItemPedidoStore::_construirAninhados(const ItemPedidoEntity &item) {
    if (item.imagem)
        m_imagem = ItemPedidoImagemStoreFactory::fromEntity(*item.imagem, this);
    m_complementos.reserve(item.complementos.size());
    for (const ComplementoItemEntity &complemento : item.complementos)
        m_complementos.append(ComplementoItemStoreFactory::fromEntity(complemento, this));
    m_sabores.reserve(item.sabores.size());
    for (const SaborItemEntity &sabor : item.sabores)
        m_sabores.append(SaborItemStoreFactory::fromEntity(sabor, this));
}

// Compares what atualizar does not write, so a mismatch would leave stale values behind. Flavours
// may change in number, from two to three, but not between none and some, because isMisto is
// announced to QML as constant.
bool ItemPedidoStore::mesmoItem(const ItemPedidoEntity &item) const {
    return item.externalId == m_externalId.value() && item.tipoItem == m_tipoItem &&
           item.codigoPedido == m_codigoPedido && item.sabores.isEmpty() == m_sabores.isEmpty() &&
           item.idPontoImpressao == m_idPontoImpressao &&
           item.nomePontoImpressao == m_nomePontoImpressao;
}

void ItemPedidoStore::atualizar(const ItemPedidoEntity &item) {
    // The assertion disappears in builds without assertions, so callers have to check mesmoItem
    // themselves.
    Q_ASSERT(mesmoItem(item));
    // The snapshot includes local writes: a status set through setStatus is replaced if the source
    // still sends another one. Marks and alterandoStatus are outside the entity and survive the
    // refresh.
    const ItemPedidoEntity atual = toEntity();
    if (atual == item)
        return;

    // The nested stores are built again before the group, not among its writes. Whatever still
    // shows an old one (a delegate being torn down) reads it until it goes.
    const bool imagem = atual.imagem != item.imagem;
    const bool complementos = atual.complementos != item.complementos;
    const bool sabores = atual.sabores != item.sabores;
    // The pointer is nulled first because _construirAninhados does not touch it when the new item
    // has no picture; it would otherwise keep pointing at an object due for deletion.
    if (imagem && m_imagem)
        std::exchange(m_imagem, nullptr)->deleteLater();
    if (complementos) {
        // Taking the old list out leaves the member empty for the appends that follow. Going from
        // two add-ons to three must end with three entries, not five.
        for (ComplementoItemStore *complemento : std::exchange(m_complementos, {}))
            complemento->deleteLater();
    }
    if (sabores) {
        for (SaborItemStore *sabor : std::exchange(m_sabores, {}))
            sabor->deleteLater();
    }
    // Carries only the changed parts. Passing `item` itself would append unchanged ones again:
    // with two add-ons and only the flavours differing, the list would grow to four.
    ItemPedidoEntity novos;
    if (imagem)
        novos.imagem = item.imagem;
    if (complementos)
        novos.complementos = item.complementos;
    if (sabores)
        novos.sabores = item.sabores;
    _construirAninhados(novos);

    {
        const PropertyUpdateGroup grupo;
        m_descricao = item.descricao;
        m_descricaoDetalhada = item.descricaoDetalhada;
        m_dataHoraPedido = item.dataHoraPedido;
        m_dataHoraFinalizadoPreparo = item.dataHoraFinalizadoPreparo;
        m_quantidade = item.quantidade;
        m_observacao = item.observacao;
        m_modoPreparo = item.modoPreparo;
        m_ingredientes = item.ingredientes;
        m_deletado = item.deletado;
        m_numeroCasasDecimais = item.numeroCasasDecimais;
        m_status = item.status;
        // Adding one guarantees a value different from the last, since writing an equal value
        // would wake no binding.
        if (imagem || complementos || sabores)
            m_versaoAninhados = m_versaoAninhados.value() + 1;
    }
    // Nested members are plain fields, so their signals are emitted by hand. Coming after all the
    // writes, they let a handler read the new stores together with the new values.
    if (imagem)
        emit imagemChanged();
    if (complementos)
        emit complementosChanged();
    if (sabores)
        emit saboresChanged();
}

// Finish time and status are independent here: neither setter moves the other, so the caller
// writes both.
void ItemPedidoStore::setDataHoraFinalizadoPreparo(const std::optional<QDateTime> &dataHora) {
    m_dataHoraFinalizadoPreparo = dataHora;
}

// Does not record the former amount; that takes a separate call to setQuantidadeAnterior.
void ItemPedidoStore::setQuantidade(double quantidade) {
    m_quantidade = quantidade;
}

StatusPedidoEnum ItemPedidoStore::setStatus(StatusPedidoEnum status) {
    const PropertyUpdateGroup acao;
    m_status = status;
    return status;
}

bool ItemPedidoStore::setAlterandoStatus(bool alterandoStatus) {
    const PropertyUpdateGroup acao;
    m_alterandoStatus = alterandoStatus;
    return alterandoStatus;
}

void ItemPedidoStore::setAlteracao(Alteracao alteracao, const QDateTime &em) {
    const PropertyUpdateGroup acao;
    // The time is a plain field that notifies nobody, so it is written before the mark whose
    // change wakes readers. Setting the same mark again with a later time updates the time without
    // a signal.
    m_alteracaoEm = alteracao == SemAlteracao ? QDateTime() : em;
    m_alteracao = alteracao;
}

void ItemPedidoStore::setQuantidadeAnterior(const std::optional<double> &quantidade,
                                            const QDateTime &em) {
    const PropertyUpdateGroup acao;
    // Tests presence, not the number: a former quantity of 0 is still a mark and keeps its time.
    m_quantidadeAlteradaEm = quantidade ? em : QDateTime();
    m_quantidadeAnterior = quantidade;
}

// Inside a binding, this subscribes to each bindable it reads, and to the counter on behalf of the
// plain nested members. A new nested part has to move that counter too, or such bindings go stale.
ItemPedidoEntity ItemPedidoStore::toEntity() const {
    (void)m_versaoAninhados.value();
    QList<ComplementoItemEntity> complementos;
    complementos.reserve(m_complementos.size());
    for (const ComplementoItemStore *complemento : m_complementos)
        complementos.append(complemento->toEntity());
    QList<SaborItemEntity> sabores;
    sabores.reserve(m_sabores.size());
    for (const SaborItemStore *sabor : m_sabores)
        sabores.append(sabor->toEntity());
    // Designated initialisers must follow the declaration order of the entity's fields, so a new
    // field goes in at its matching place.
    return {
        .imagem = m_imagem ? std::optional(m_imagem->toEntity()) : std::nullopt,
        .descricao = m_descricao,
        .descricaoDetalhada = m_descricaoDetalhada,
        .dataHoraPedido = m_dataHoraPedido,
        .quantidade = m_quantidade,
        .complementos = std::move(complementos),
        .observacao = m_observacao,
        .externalId = m_externalId,
        .modoPreparo = m_modoPreparo,
        .ingredientes = m_ingredientes,
        .status = m_status,
        .deletado = m_deletado,
        .codigoPedido = m_codigoPedido,
        .tipoItem = m_tipoItem,
        .sabores = std::move(sabores),
        .numeroCasasDecimais = m_numeroCasasDecimais,
        .dataHoraFinalizadoPreparo = m_dataHoraFinalizadoPreparo,
        .idPontoImpressao = m_idPontoImpressao,
        .nomePontoImpressao = m_nomePontoImpressao,
    };
}

// Going through the entity gives the copy nested stores parented to itself; sharing the pointers
// would leave it with dead ones once the original is destroyed.
ItemPedidoStore *ItemPedidoStore::clone(QObject *parent) const {
    ItemPedidoStore *copia = ItemPedidoStoreFactory::fromEntity(toEntity(), parent);
    // The original times travel with the marks, so a copy does not restart their expiry.
    copia->setAlteracao(m_alteracao, m_alteracaoEm);
    copia->setQuantidadeAnterior(m_quantidadeAnterior, m_quantidadeAlteradaEm);
    return copia;
}

// These getters serve QML, while C++ callers get the std::optional itself. An absent quantity thus
// stays distinct from 0.
QVariant ItemPedidoStore::qmlQuantidadeAnterior() const {
    return optionalToVariant(m_quantidadeAnterior.value());
}

QVariant ItemPedidoStore::qmlDescricaoDetalhada() const {
    return optionalToVariant(m_descricaoDetalhada.value());
}
QVariant ItemPedidoStore::qmlDataHoraFinalizadoPreparo() const {
    return optionalToVariant(m_dataHoraFinalizadoPreparo.value());
}
QVariant ItemPedidoStore::qmlObservacao() const {
    return optionalToVariant(m_observacao.value());
}
QVariant ItemPedidoStore::qmlModoPreparo() const {
    return optionalToVariant(m_modoPreparo.value());
}
QVariant ItemPedidoStore::qmlIngredientes() const {
    return optionalToVariant(m_ingredientes.value());
}
// Passes the address of the member list, not a copy. atualizar swaps the contents but the member
// stays in place, so the address holds for the store's lifetime.
QQmlListProperty<ComplementoItemStore> ItemPedidoStore::qmlComplementos() {
    return readOnlyListProperty(this, &m_complementos);
}
QQmlListProperty<SaborItemStore> ItemPedidoStore::qmlSabores() {
    return readOnlyListProperty(this, &m_sabores);
}

ItemPedidoStore *ItemPedidoStoreFactory::fromEntity(const ItemPedidoEntity &item, QObject *parent) {
    return new ItemPedidoStore(item, parent);
}
