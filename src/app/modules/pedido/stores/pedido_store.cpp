/*
 * Keeps one order live for the board: the record's values sit in bindable properties, and the
 * texts, flags, times and merged lines follow them through bindings. New records enter through
 * atualizar(), which reuses the item stores, marks what changed and lets go of what is gone. The
 * item list is a plain list, so m_versaoItens is raised after it changes to re-run the bindings
 * that walk it. A shared ticker drives the waiting time and the expiry of change marks while the
 * order is unfinished. The merged lines are shown through copies, and desagruparItensByItem()
 * leads from a copy back to the order's own items.
 */
#include "pedido_store.h"

#include "app/shared/classes/opcoes_quadro.h"
#include "app/shared/models/qml_list.h"
#include "app/shared/models/qml_optional.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/clock.h"
#include "utils/core/property_update_group.h"
#include "utils/extensions/date_time_extension.h"

#include <QHash>
#include <QQmlEngine>

#include <algorithm>
#include <atomic>

namespace {
// Pads to at least two digits and never cuts: 7 gives "07", 125 stays "125".
QString doisDigitos(qint64 valor) {
    return QString::number(valor).rightJustified(2, u'0');
}
// Stores alive now: raised in the constructor, lowered in the destructor. Relaxed order is enough,
// since no other data depends on the number.
std::atomic<int> g_instancias{0};
} // namespace

int PedidoStore::instancias() {
    return g_instancias.load(std::memory_order_relaxed);
}

// The items are built before the bindings that walk them are set, so the first evaluation already
// sees the whole list and no version change is needed.
PedidoStore::PedidoStore(const PedidoEntity &pedido, QObject *parent)
    : QObject(parent), m_itensAguardando(new ObjectListModel(this)), m_registro(pedido),
      m_identificador(pedido.identificador), m_numeroAtendimento(pedido.numeroAtendimento),
      m_externalId(pedido.externalId), m_atendente(pedido.atendente),
      m_observacao(pedido.observacao), m_codigoPedidoItem(pedido.codigoPedido),
      m_status(pedido.status()), m_tipoPedido(pedido.tipoPedido) {
    g_instancias.fetch_add(1, std::memory_order_relaxed);
    m_itens.reserve(pedido.itens.size());
    for (const ItemPedidoEntity &item : pedido.itens)
        m_itens.append(ItemPedidoStoreFactory::fromEntity(item, this));

    m_alterandoStatus.setBinding([this] { return m_avancandoEtapa || m_voltandoEtapa; });
    m_aguardando.setBinding([this] { return m_status.value() == StatusPedidoEnum::aguardando; });
    m_emAndamento.setBinding([this] { return m_status.value() == StatusPedidoEnum::emAndamento; });
    m_finalizado.setBinding([this] { return m_status.value() == StatusPedidoEnum::finalizado; });
    m_proximoStatus.setBinding([this] { return m_status.value().proximo(); });
    m_statusAnterior.setBinding([this] { return m_status.value().anterior(); });
    // Reading m_versaoItens ties the binding to the list itself, which is not bindable; without it
    // an added or removed item would go unnoticed.
    m_cancelado.setBinding([this] {
        (void)m_versaoItens.value();
        // all_of is true on an empty range, so an order without items also counts as cancelled.
        return std::all_of(m_itens.cbegin(), m_itens.cend(),
                           [](const ItemPedidoStore *item) { return item->deletado(); });
    });
    m_isMesa.setBinding([this] { return m_tipoPedido.value() == TipoPedidoEnum::mesa; });
    m_isComanda.setBinding([this] { return m_tipoPedido.value() == TipoPedidoEnum::comanda; });
    m_isDeliveryEntrega.setBinding(
        [this] { return m_tipoPedido.value() == TipoPedidoEnum::deliveryEntrega; });
    m_isDeliveryRetirada.setBinding(
        [this] { return m_tipoPedido.value() == TipoPedidoEnum::deliveryRetirada; });

    m_dataHoraPrimeiroItem.setBinding([this] { return _calcularDataHoraPrimeiroItem(); });
    // Items without a finish time are skipped, so this can hold a value while others are still
    // being made; it is empty when none has finished.
    m_dataHoraUltimoItemFinalizado.setBinding([this] {
        (void)m_versaoItens.value();
        std::optional<QDateTime> ultimo;
        for (const ItemPedidoStore *item : std::as_const(m_itens)) {
            const std::optional<QDateTime> dataHora = item->dataHoraFinalizadoPreparo();
            if (dataHora && (!ultimo || !(*ultimo > *dataHora)))
                ultimo = dataHora;
        }
        return ultimo;
    });
    m_duracaoPreparo.setBinding([this] { return _calcularDuracaoPreparo(); });
    m_nivelEspera.setBinding([this] {
        // The options are bindable too: changing them re-evaluates every open order at once.
        OpcoesQuadro *opcoes = OpcoesQuadro::instance();
        const int atencao = opcoes->bindableMinutosAtencao().value();
        const int atraso = opcoes->bindableMinutosAtraso().value();
        // Once finished, the level is Normal however long the order took.
        if (m_status.value() == StatusPedidoEnum::finalizado)
            return Normal;
        return nivelPara(m_minutosEspera, atencao, atraso);
    });

    // With an empty identifier and no delivery suffix the joining space would be left at the end;
    // trimmed() drops it.
    m_titulo.setBinding([this] {
        return (m_tipoPedido.value().descricao() + u' ' + m_identificador.value() + _tipoEntrega())
            .trimmed();
    });
    // Only atendimentoAvulso gives an image path, the other types give a bare icon name.
    // iconIsImage() tests for the same type, so the two must change together.
    m_icon.setBinding([this]() -> QString {
        const TipoPedidoEnum tipo = m_tipoPedido;
        if (tipo == TipoPedidoEnum::mesa)
            return QStringLiteral("table_bar");
        if (tipo == TipoPedidoEnum::comanda)
            return QStringLiteral("receipt_long");
        if (tipo == TipoPedidoEnum::atendimentoAvulso)
            return QStringLiteral("qrc:/assets/images/svg/atendimento_avulso.svg");
        if (tipo == TipoPedidoEnum::deliveryEntrega)
            return QStringLiteral("delivery_dining");
        if (tipo == TipoPedidoEnum::deliveryRetirada ||
            tipo == TipoPedidoEnum::autoatendimentoRetirada)
            return QStringLiteral("shopping_bag");
        return QStringLiteral("restaurant");
    });

    // A finished order can still go back and a waiting one can still move on, but one whose items
    // are all deleted can do neither.
    m_podeAvancar.setBinding([this] { return !m_cancelado && !m_finalizado; });
    m_podeVoltar.setBinding([this] { return !m_aguardando && !m_cancelado; });
    m_rotuloAvancar.setBinding([this] {
        return m_aguardando    ? QStringLiteral("Preparar")
               : m_emAndamento ? QStringLiteral("Finalizar")
                               : QString();
    });
    // The colour of the status the button leads to (never shown once finished).
    m_corAvancar.setBinding([this] {
        return m_emAndamento ? StatusPedidoEnum::finalizado.cor()
                             : StatusPedidoEnum::emAndamento.cor();
    });

    // The merged lines follow every value of the items they copy, and nothing else: a clock tick
    // never recomputes them.
    m_linhas.setBinding([this] { return _agruparItensIguais(); });
    // The first fill is done by hand: a notifier runs only on later changes.
    _sincronizarItensAguardando();
    // The returned notifier must be kept, as destroying it ends the subscription.
    m_linhasNotifier = m_linhas.addNotifier([this] { _sincronizarItensAguardando(); });

    // Also writes the time text, so an order that arrives finished gets its text here although no
    // ticker is connected for it.
    _startTimer();
    connect(this, &PedidoStore::statusChanged, this, &PedidoStore::_reagirStatus);
    reserveBindings(this, {&m_minutosEspera, &m_linhas, &m_versaoItens});
}

PedidoStore::~PedidoStore() {
    g_instancias.fetch_sub(1, std::memory_order_relaxed);
    // Disconnecting explicitly lets the shared ticker stop when no open order is left.
    _stopTimer();
}

// The change reaches _reagirStatus() through statusChanged: finalizado also stops the clock and
// any other status starts it again, unless the store was disposed.
void PedidoStore::setStatus(StatusPedidoEnum status) {
    const PropertyUpdateGroup acao;
    m_status = status;
}

// The merged copies, in whatever status, not the order's own items. A change meant for the order
// must go through desagruparItensByItem() first.
QList<ItemPedidoStore *> PedidoStore::itensAguardando() const {
    return m_itensAguardando->as<ItemPedidoStore>();
}

bool PedidoStore::iconIsImage() const {
    return m_tipoPedido.value() == TipoPedidoEnum::atendimentoAvulso;
}

void PedidoStore::setAvancandoEtapa(bool avancandoEtapa) {
    const PropertyUpdateGroup acao;
    m_avancandoEtapa = avancandoEtapa;
}

void PedidoStore::setVoltandoEtapa(bool voltandoEtapa) {
    const PropertyUpdateGroup acao;
    m_voltandoEtapa = voltandoEtapa;
}

bool PedidoStore::toggleAnimacao() {
    const PropertyUpdateGroup acao;
    const bool fazerAnimacao = !m_fazerAnimacao;
    m_fazerAnimacao = fazerAnimacao;
    return fazerAnimacao;
}

// The order's own items behind a shown line. A null item gives an empty list; any other gives at
// least one entry, if need be the item itself. With ignorarStatus, equal items in another status
// are included too.
QList<ItemPedidoStore *> PedidoStore::desagruparItensByItem(ItemPedidoStore *item,
                                                            bool ignorarStatus) const {
    if (!item)
        return {};
    const auto comMesmoExternalId = [&](bool somenteMistos) -> QList<ItemPedidoStore *> {
        // The first match wins, so of several items with the same id only one is returned.
        for (ItemPedidoStore *proprio : m_itens) {
            if ((!somenteMistos || proprio->isMisto()) &&
                proprio->externalId() == item->externalId())
                return {proprio};
        }
        return {item};
    };
    if (item->isMisto())
        return comMesmoExternalId(true);

    // A line never holds a composed item (they are listed one by one), so none maps back to it.
    // It stands for the equal items with its marks; once they are gone (a line kept by an open
    // dialog), for every equal item, as the card then lists them.
    const ItemPedidoEntity linha = item->toEntity();
    for (const bool comMarcas : {true, false}) {
        QList<ItemPedidoStore *> agrupados;
        for (ItemPedidoStore *proprio : m_itens) {
            if (!proprio->isMisto() && (!comMarcas || _mesmasMarcas(item, proprio)) &&
                _equalsToGroupByPedido(linha, proprio->toEntity(), ignorarStatus))
                agrupados.append(proprio);
        }
        if (!agrupados.isEmpty())
            return agrupados;
    }
    // A line keeps the id of the item it started with, so that item can still be found after its
    // other values have changed.
    return comMesmoExternalId(false);
}

// From here on the ticker stays off and atualizar() makes no new marks and leaves the time text
// alone, though it still takes the record's values.
void PedidoStore::dispose() {
    m_disposed = true;
    _stopTimer();
}

// Returns false when the record equals the last one taken. itensNovos counts the items marked as
// new; it is reset even on that early return and stays 0 while marking is off.
bool PedidoStore::atualizar(const PedidoEntity &registro, qsizetype *itensNovos) {
    if (itensNovos)
        *itensNovos = 0;
    // Runs before the comparison so that an unchanged record still clears old marks. A finished
    // order has no ticker, so this is where its marks expire.
    _expirarAlteracoes();
    // The comparison is with the last record, not with the current values: a status set through
    // setStatus() is not in m_registro, so the same record arriving again does not undo it.
    if (registro == m_registro)
        return false;

    const int minutosAlteracao = OpcoesQuadro::instance()->minutosAlteracao();
    // With marking off, items missing from the record leave at once instead of staying on the
    // card.
    const bool marcar = minutosAlteracao > 0 && !m_disposed;
    const QDateTime agora = Clock::instance()->now();

    // Items matched by id in the record's order; an id the order holds twice matches in turn. Each
    // kept item takes its values in its own group, and new stores are built, before the order's
    // group: with the items written in the order's group too, Qt 6.4 crashed at its end.
    QHash<QString, QList<ItemPedidoStore *>> porId;
    // Entries are taken out as items are matched or kept on the card; whatever remains at the end
    // is deleted.
    for (ItemPedidoStore *item : std::as_const(m_itens))
        porId[item->externalId()].append(item);
    QList<ItemPedidoStore *> itens;
    itens.reserve(registro.itens.size());
    for (const ItemPedidoEntity &item : registro.itens) {
        ItemPedidoStore *mesmo = nullptr;
        const auto candidatos = porId.find(item.externalId);
        if (candidatos != porId.end()) {
            // The same id is not enough: when no candidate passes mesmoItem(), a new store is
            // built and the old one stays in porId as a dropped item.
            const auto achado = std::find_if(
                candidatos->begin(), candidatos->end(),
                [&](const ItemPedidoStore *candidato) { return candidato->mesmoItem(item); });
            if (achado != candidatos->end()) {
                mesmo = *achado;
                candidatos->erase(achado);
            }
        }
        if (mesmo) {
            // Items in m_saidos were set to deleted here, not by the source, so they do not count
            // as deleted before. This and the quantity must be read before the store leaves
            // m_saidos and takes the new values.
            const bool eraDeletado = mesmo->deletado() && !m_saidos.contains(mesmo);
            const double quantidade = mesmo->quantidade();
            m_saidos.removeOne(mesmo);
            mesmo->atualizar(item);
            if (marcar && !eraDeletado && item.deletado &&
                mesmo->alteracao() != ItemPedidoStore::Cancelado) {
                mesmo->setAlteracao(ItemPedidoStore::Cancelado, agora);
            } else if (!item.deletado && mesmo->alteracao() == ItemPedidoStore::Cancelado) {
                // Back at the source: no longer cancelled.
                mesmo->setAlteracao(ItemPedidoStore::SemAlteracao);
            }
            if (marcar && quantidade != item.quantidade) {
                // Back to the quantity the mark shows: nothing changed after all.
                const std::optional<double> anterior = mesmo->quantidadeAnterior();
                // The mark shows the quantity just before the latest change. From 2 to 3 it shows
                // 2; a further change to 4 makes it show 3, while a return to 2 clears it.
                mesmo->setQuantidadeAnterior(
                    anterior == item.quantidade ? std::nullopt : std::optional(quantidade), agora);
            }
        } else {
            mesmo = ItemPedidoStoreFactory::fromEntity(item, this);
            // An item that arrives already deleted is neither marked nor counted as new.
            if (marcar && !item.deletado) {
                mesmo->setAlteracao(ItemPedidoStore::Novo, agora);
                if (itensNovos)
                    ++*itensNovos;
            }
        }
        itens.append(mesmo);
    }

    // A dropped item stays on the card, deleted and marked, next to the items it was listed with;
    // one deleted before without a mark has nothing to show and goes.
    if (marcar) {
        // Walks the old list from the front, so that neighbours dropped together keep their order:
        // each finds the previous one already placed.
        for (qsizetype i = 0; i < m_itens.size(); ++i) {
            ItemPedidoStore *item = m_itens[i];
            QList<ItemPedidoStore *> &restantes = porId[item->externalId()];
            if (!restantes.contains(item) ||
                (item->deletado() && item->alteracao() != ItemPedidoStore::Cancelado))
                continue;
            // Taken out of porId, or the clean-up below would delete a store that is still listed.
            restantes.removeOne(item);
            // An item kept since an earlier record keeps its first mark time; marking it again
            // with each record would put off its expiry.
            if (!m_saidos.contains(item)) {
                ItemPedidoEntity deletado = item->toEntity();
                deletado.deletado = true;
                item->atualizar(deletado);
                item->setAlteracao(ItemPedidoStore::Cancelado, agora);
                m_saidos.append(item);
            }
            qsizetype depois = 0;
            // Finds the nearest earlier neighbour still listed. With A, B, C before and A, C in
            // the record, B goes in after A; with no such neighbour it goes to the front.
            for (qsizetype anterior = i - 1; anterior >= 0; --anterior) {
                const qsizetype lugar = itens.indexOf(m_itens[anterior]);
                if (lugar >= 0) {
                    depois = lugar + 1;
                    break;
                }
            }
            itens.insert(depois, item);
        }
    }
    // Set even if this record marked nothing; the next expiry pass walks the items and settles the
    // flag.
    m_comAlteracoes = m_comAlteracoes || marcar;
    // Compares the stores and their order, so a mere reordering counts as well. Must be read
    // before the list is moved into m_itens.
    const bool outrosItens = itens != m_itens;

    {
        const PropertyUpdateGroup grupo;
        m_registro = registro;
        m_identificador = registro.identificador;
        m_numeroAtendimento = registro.numeroAtendimento;
        m_externalId = registro.externalId;
        m_atendente = registro.atendente;
        m_observacao = registro.observacao;
        m_codigoPedidoItem = registro.codigoPedido;
        m_status = registro.status();
        m_tipoPedido = registro.tipoPedido;
        if (outrosItens) {
            m_itens = std::move(itens);
            // Raised only after m_itens holds the new list, as the bindings that follow it read
            // that list.
            m_versaoItens = m_versaoItens.value() + 1;
        }
    }
    if (outrosItens) {
        // Whatever still shows a gone item (a delegate being torn down) reads it until it goes.
        for (const QList<ItemPedidoStore *> &restantes : std::as_const(porId)) {
            for (ItemPedidoStore *item : restantes) {
                // With marking off, items kept by an earlier record end up here too; m_saidos must
                // not hold a store about to be deleted.
                m_saidos.removeOne(item);
                item->deleteLater();
            }
        }
        emit itensChanged();
    }
    // The clock text follows new times at once, also on a finished order whose clock is stopped.
    if (!m_disposed)
        _escreverTempo(_calcularDuracaoPreparo(), _calcularDataHoraPrimeiroItem());
    return true;
}

// Clears the marks that have lasted minutosAlteracao minutes and removes the dropped items that
// stayed only to show theirs. m_comAlteracoes spares the walk when no mark is left.
void PedidoStore::_expirarAlteracoes() {
    if (!m_comAlteracoes)
        return;
    const int minutos = OpcoesQuadro::instance()->minutosAlteracao();
    const QDateTime agora = Clock::instance()->now();
    const auto passou = [&](const QDateTime &em) {
        // With 5 minutes, a mark made at 12:00:00 ends at 12:05:00 exactly. Turning the option to
        // 0 ends all of them on the next pass.
        return minutos <= 0 || em.addSecs(qint64(minutos) * 60) <= agora;
    };
    bool restam = false;
    QList<ItemPedidoStore *> indo;
    for (ItemPedidoStore *item : std::as_const(m_itens)) {
        if (item->alteracao() != ItemPedidoStore::SemAlteracao) {
            if (passou(item->alteracaoEm())) {
                // Only items the record no longer lists leave the card; one the record itself
                // lists as deleted just loses its mark. removeOne() tells the two apart and
                // forgets the store in one step.
                if (m_saidos.removeOne(item))
                    indo.append(item);
                else
                    item->setAlteracao(ItemPedidoStore::SemAlteracao);
            } else {
                restam = true;
            }
        }
        // The quantity mark has its own time, so it may outlast the other mark or end before it.
        if (item->quantidadeAnterior()) {
            if (passou(item->quantidadeAlteradaEm()))
                item->setQuantidadeAnterior(std::nullopt);
            else
                restam = true;
        }
    }
    m_comAlteracoes = restam;
    if (indo.isEmpty())
        return;
    {
        // The list shrinks before the version is raised, so the merged lines are rebuilt without
        // the leaving items, whose stores are released only afterwards.
        const PropertyUpdateGroup grupo;
        m_itens.removeIf([&](ItemPedidoStore *item) { return indo.contains(item); });
        m_versaoItens = m_versaoItens.value() + 1;
    }
    for (ItemPedidoStore *item : std::as_const(indo))
        item->deleteLater();
    emit itensChanged();
}

// One way: a removed order is never unmarked, and the signal goes out once.
void PedidoStore::marcarRemovido() {
    if (m_removido)
        return;
    m_removido = true;
    emit removidoChanged();
}

// Ids, quantities and times are left out on purpose of the comparison's result: items that differ
// only in those are equal here. Since deletado counts, a cancelled item never joins a live one.
bool PedidoStore::_equalsToGroupByPedido(const ItemPedidoEntity &a, const ItemPedidoEntity &b,
                                         bool ignorarStatus) {
    if (a.descricao != b.descricao || a.deletado != b.deletado || a.observacao != b.observacao)
        return false;
    // Each station makes its own (the expo view lists them apart).
    if (a.idPontoImpressao != b.idPontoImpressao)
        return false;
    // Items of a fractional unit are never merged.
    if (a.numeroCasasDecimais > 0)
        return false;
    if (!ignorarStatus && a.status != b.status)
        return false;
    if (a.complementos.size() != b.complementos.size())
        return false;
    // Complements match by description alone, in any order; two items without complements are
    // equal here.
    return std::all_of(a.complementos.cbegin(), a.complementos.cend(),
                       [&](const ComplementoItemEntity &complemento) {
                           return std::any_of(b.complementos.cbegin(), b.complementos.cend(),
                                              [&](const ComplementoItemEntity &outro) {
                                                  return outro.descricao == complemento.descricao;
                                              });
                       });
}

// For the earlier quantity only its presence counts: the negation turns each optional into a yes
// or no, so marks showing 2 and 3 are the same.
bool PedidoStore::_mesmasMarcas(const ItemPedidoStore *a, const ItemPedidoStore *b) {
    return a->alteracao() == b->alteracao() && !a->quantidadeAnterior() == !b->quantidadeAnterior();
}

// The first of several equal items gives the line its place, id and times; later ones add only
// their quantity. Items X 1, Y 1, X 2 give X 3 with origin 0 and Y 1 with origin 1.
QList<PedidoStore::Linha> PedidoStore::_agruparItensIguais() const {
    (void)m_versaoItens.value();
    QList<Linha> linhas;
    linhas.reserve(m_itens.size());
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        ItemPedidoEntity copia = m_itens[i]->toEntity();
        const ItemPedidoStore::Alteracao alteracao = m_itens[i]->bindableAlteracao().value();
        const std::optional<double> quantidadeAnterior =
            m_itens[i]->bindableQuantidadeAnterior().value();
        // Composed items are listed one by one, and a single item never merges into one: its
        // quantity would be added to the composed item's. An item whose quantity changed is
        // listed alone, so that its line shows its own quantity before and after.
        if (copia.sabores.isEmpty() && !quantidadeAnterior) {
            const auto linha = std::find_if(linhas.begin(), linhas.end(), [&](const Linha &l) {
                return l.item.sabores.isEmpty() && l.alteracao == alteracao &&
                       !l.quantidadeAnterior && _equalsToGroupByPedido(copia, l.item, false);
            });
            if (linha != linhas.end()) {
                linha->item.quantidade += copia.quantidade;
                continue;
            }
        }
        // The origin is the item's index in m_itens, so origins rise from line to line;
        // _sincronizarItensAguardando() relies on that order.
        linhas.append({i, std::move(copia), alteracao, quantidadeAnterior});
    }
    return linhas;
}

// Brings the listed copies in line with the merged lines: a line that still starts with the same
// item keeps its store (and its delegate), updated in place; others are inserted or removed.
void PedidoStore::_sincronizarItensAguardando() {
    const QList<Linha> linhas = m_linhas.value();
    // No change time is passed on: expiry is decided on the order's own items, and the copies
    // follow through the lines.
    const auto marcar = [](ItemPedidoStore *copia, const Linha &linha) {
        if (copia->alteracao() != linha.alteracao)
            copia->setAlteracao(linha.alteracao);
        if (copia->quantidadeAnterior() != linha.quantidadeAnterior)
            copia->setQuantidadeAnterior(linha.quantidadeAnterior);
    };
    qsizetype atual = 0;
    for (const Linha &linha : linhas) {
        while (atual < m_origensItensAguardando.size() &&
               m_origensItensAguardando[atual] < linha.origem) {
            m_origensItensAguardando.removeAt(atual);
            m_itensAguardando->removeAt(int(atual))->deleteLater();
        }
        if (atual < m_origensItensAguardando.size() &&
            m_origensItensAguardando[atual] == linha.origem) {
            auto *copia = static_cast<ItemPedidoStore *>(m_itensAguardando->get(int(atual)));
            ItemPedidoEntity valores = copia->toEntity();
            if (valores != linha.item) {
                // Tests whether only these three values differ, by copying them over and comparing
                // again. If so, the store is updated in place.
                valores.quantidade = linha.item.quantidade;
                valores.status = linha.item.status;
                valores.dataHoraFinalizadoPreparo = linha.item.dataHoraFinalizadoPreparo;
                if (valores == linha.item) {
                    const PropertyUpdateGroup acao;
                    copia->setQuantidade(linha.item.quantidade);
                    copia->setStatus(linha.item.status);
                    copia->setDataHoraFinalizadoPreparo(linha.item.dataHoraFinalizadoPreparo);
                } else {
                    // Any other difference needs a new store. This also covers an origin that now
                    // means another item, since indexes shift when an item before it leaves.
                    ItemPedidoStore *nova = ItemPedidoStoreFactory::fromEntity(linha.item, this);
                    marcar(nova, linha);
                    m_itensAguardando->replace(int(atual), nova)->deleteLater();
                    ++atual;
                    continue;
                }
            }
            marcar(copia, linha);
        } else {
            ItemPedidoStore *nova = ItemPedidoStoreFactory::fromEntity(linha.item, this);
            marcar(nova, linha);
            m_origensItensAguardando.insert(atual, linha.origem);
            m_itensAguardando->insert(int(atual), nova);
        }
        ++atual;
    }
    // Rows past the last line have no line left.
    while (atual < m_origensItensAguardando.size()) {
        m_origensItensAguardando.removeAt(atual);
        m_itensAguardando->removeAt(int(atual))->deleteLater();
    }
}

// The earliest order time among the items, or an invalid QDateTime when there are none. The first
// item seeds the minimum, since the default value is no real time to compare with.
QDateTime PedidoStore::_calcularDataHoraPrimeiroItem() const {
    (void)m_versaoItens.value();
    QDateTime primeiro;
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        const QDateTime dataHora = m_itens[i]->dataHoraPedido();
        primeiro = i == 0 || !(primeiro < dataHora) ? dataHora : primeiro;
    }
    return primeiro;
}

// The longest time a single item took, not the span of the whole order: items made 12:00 to 12:10
// and 12:05 to 12:20 give 15 minutes, not 20. Empty while the order is unfinished or when no item
// has a finish time.
std::optional<std::chrono::milliseconds> PedidoStore::_calcularDuracaoPreparo() const {
    (void)m_versaoItens.value();
    std::optional<std::chrono::milliseconds> maior;
    if (m_status.value() != StatusPedidoEnum::finalizado)
        return maior;
    for (const ItemPedidoStore *item : std::as_const(m_itens)) {
        const std::optional<QDateTime> fim = item->dataHoraFinalizadoPreparo();
        if (!fim)
            continue;
        const std::chrono::milliseconds duracao(item->dataHoraPedido().msecsTo(*fim));
        if (!maior || !(*maior > duracao))
            maior = duracao;
    }
    return maior;
}

// The tick handler. It reads the derived values instead of walking the items again, unlike the
// callers that may run while those are stale.
void PedidoStore::_calcularData() {
    _escreverTempo(m_duracaoPreparo, m_dataHoraPrimeiroItem);
    _expirarAlteracoes();
}

// Without a duration the time runs from the first item until now. Whole minutes are split into
// hours: 125 gives "02:05" and 6000 gives "100:00". A negative wait shows "00:00", but
// m_minutosEspera keeps the negative number. Writing m_minutosEspera is also what moves
// m_nivelEspera on.
void PedidoStore::_escreverTempo(const std::optional<std::chrono::milliseconds> &duracaoPreparo,
                                 const QDateTime &dataHoraPrimeiroItem) {
    const qint64 minutos =
        std::chrono::duration_cast<std::chrono::minutes>(
            duracaoPreparo ? *duracaoPreparo : DateTimeExtension::elapsedTime(dataHoraPrimeiroItem))
            .count();
    const qint64 horas = minutos / 60;
    m_minutosEspera = minutos;
    m_formattedTime = minutos < 0 ? QStringLiteral("00:00")
                                  : doisDigitos(horas) + u':' + doisDigitos(minutos - 60 * horas);
}

// A limit of 0 or less turns its level off. The late limit is tested first: with 10 and 20, 9 is
// Normal, 10 to 19 is Atencao and 20 is Atrasado. If the late limit is the lower one, Atencao is
// never reached.
PedidoStore::NivelEspera PedidoStore::nivelPara(qint64 minutos, int minutosAtencao,
                                                int minutosAtraso) {
    if (minutosAtraso > 0 && minutos >= minutosAtraso)
        return Atrasado;
    if (minutosAtencao > 0 && minutos >= minutosAtencao)
        return Atencao;
    return Normal;
}

void PedidoStore::_startTimer() {
    // Also runs from the status reaction, while an action's group is still notifying and the
    // derived values may be stale: compute from the observed values themselves.
    _escreverTempo(_calcularDuracaoPreparo(), _calcularDataHoraPrimeiroItem());
    // An order going from waiting to in progress already has its ticker; connecting again would
    // run the handler twice per tick.
    if (m_status.value() != StatusPedidoEnum::finalizado && !m_ticker) {
        m_ticker = Clock::instance()->secondTicker();
        connect(m_ticker, &ClockTicker::tick, this, &PedidoStore::_calcularData);
    }
}

void PedidoStore::_stopTimer() {
    // Disconnecting through a connection handle would make Qt tell the ticker with its
    // signal-slot lock held, which the shared ticker cannot take.
    if (m_ticker)
        disconnect(m_ticker, &ClockTicker::tick, this, &PedidoStore::_calcularData);
    // Cleared so that an order moved back from finished can connect again in _startTimer().
    m_ticker = nullptr;
}

void PedidoStore::_reagirStatus() {
    // A status change after dispose() must not start the clock again.
    if (m_disposed)
        return;
    // A finished order keeps the text it showed last.
    if (m_status.value() == StatusPedidoEnum::finalizado)
        _stopTimer();
    else
        _startTimer();
}

// The suffix brings its own leading space and bar, so the title can append it as it is; types
// without one add nothing.
QString PedidoStore::_tipoEntrega() const {
    const TipoPedidoEnum tipo = m_tipoPedido;
    if (tipo == TipoPedidoEnum::deliveryEntrega)
        return QStringLiteral(" | Entrega");
    if (tipo == TipoPedidoEnum::deliveryRetirada || tipo == TipoPedidoEnum::autoatendimentoRetirada)
        return QStringLiteral(" | Retirada");
    if (tipo == TipoPedidoEnum::deliveryConsumirLocal ||
        tipo == TipoPedidoEnum::autoatendimentoConsumirLocal)
        return QStringLiteral(" | Local");
    return {};
}

QVariant PedidoStore::qmlNumeroAtendimento() const {
    return optionalToVariant(m_numeroAtendimento.value());
}
QVariant PedidoStore::qmlAtendente() const {
    return optionalToVariant(m_atendente.value());
}
QVariant PedidoStore::qmlObservacao() const {
    return optionalToVariant(m_observacao.value());
}
QVariant PedidoStore::qmlDataHoraUltimoItemFinalizado() const {
    return optionalToVariant(m_dataHoraUltimoItemFinalizado.value());
}
QVariant PedidoStore::qmlDuracaoPreparo() const {
    const std::optional<std::chrono::milliseconds> duracao = m_duracaoPreparo;
    // Given to QML as a count of milliseconds, or as an invalid QVariant when there is no
    // duration.
    return duracao ? QVariant::fromValue(qint64(duracao->count())) : QVariant();
}
QQmlListProperty<ItemPedidoStore> PedidoStore::qmlItens() {
    return readOnlyListProperty(this, &m_itens);
}

// Owned by `parent`; without one, the caller must see to its deletion.
PedidoStore *PedidoStoreFactory::fromEntity(const PedidoEntity &pedido, QObject *parent) {
    return new PedidoStore(pedido, parent);
}

QSharedPointer<PedidoStore> PedidoStoreFactory::compartilhado(const PedidoEntity &pedido) {
    auto *store = new PedidoStore(pedido);
    // QML would otherwise take a parentless object that a method handed it for its own.
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // Deletion waits for the event loop, so the last reference may be dropped from within one of
    // the store's own signals.
    return QSharedPointer<PedidoStore>(store, &QObject::deleteLater);
}
