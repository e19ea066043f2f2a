/*
 * Joins the parts of an order held by several stations into one order for a combined board.
 * m_partes keeps each station's parts by order key, and m_ordem keeps the keys in the order they
 * first came. carregar(), alterar() and remover() update both together, while the merged order is
 * built anew by mesclado() whenever it is asked for. A key stays in m_ordem as long as some
 * station holds a part of it.
 */
#include "mescla_expo.h"

#include "pedido_hub.h"

#include <algorithm>
#include <optional>

MesclaExpo::MesclaExpo(QList<Estacao> estacoes) : m_estacoes(std::move(estacoes)) {}

// The separator keeps pairs such as "1" + "23" and "12" + "3" from giving the same key, and lets
// remover() split the key again.
QString MesclaExpo::chave(const QString &externalId, const QString &codigoPedido) {
    // Neither id holds a NUL character.
    return externalId + QChar(u'\0') + codigoPedido;
}

// Stamps the station on every item, so an item still tells where it belongs after the merge. An id
// that is not in m_estacoes leaves the name empty.
PedidoEntity MesclaExpo::marcado(const QString &estacao, PedidoEntity pedido) const {
    QString nome;
    for (const Estacao &e : m_estacoes) {
        if (e.id == estacao)
            nome = e.nome;
    }
    for (ItemPedidoEntity &item : pedido.itens) {
        item.idPontoImpressao = estacao;
        item.nomePontoImpressao = nome;
    }
    return pedido;
}

void MesclaExpo::carregar(const QString &estacao, const QList<PedidoEntity> &pedidos) {
    QMap<QString, PedidoEntity> &partes = m_partes[estacao];
    // m_ordem is left alone until the new parts are in, so an order that is still present keeps
    // its place across a reload.
    partes.clear();
    for (const PedidoEntity &pedido : pedidos) {
        const QString c = chave(pedido.externalId, pedido.codigoPedido);
        partes.insert(c, marcado(estacao, pedido));
        if (!m_ordem.contains(c))
            m_ordem.append(c);
    }
    // Keys no station holds any more are forgotten.
    m_ordem.removeIf([this](const QString &c) {
        // Runs after the insertions and looks at all stations, so an order missing from this load
        // survives if another station has it.
        return std::none_of(m_partes.cbegin(), m_partes.cend(),
                            [&c](const auto &outras) { return outras.contains(c); });
    });
}

// Adds or replaces the given parts, leaves the station's other orders as they are, and returns the
// affected orders merged.
QList<PedidoEntity> MesclaExpo::alterar(const QString &estacao,
                                        const QList<PedidoEntity> &pedidos) {
    QStringList tocados;
    for (const PedidoEntity &pedido : pedidos) {
        const QString c = chave(pedido.externalId, pedido.codigoPedido);
        m_partes[estacao].insert(c, marcado(estacao, pedido));
        if (!m_ordem.contains(c))
            m_ordem.append(c);
        // An order given twice is returned once, with its last version, because merging waits
        // until all parts are stored.
        if (!tocados.contains(c))
            tocados.append(c);
    }
    QList<PedidoEntity> mesclados;
    for (const QString &c : std::as_const(tocados))
        mesclados.append(mesclado(c));
    return mesclados;
}

MesclaExpo::Remocao MesclaExpo::remover(const QString &estacao, const QString &externalId,
                                        const QString &codigoPedido) {
    Remocao remocao;
    QMap<QString, PedidoEntity> &partes = m_partes[estacao];
    QStringList tirados;
    for (auto parte = partes.begin(); parte != partes.end();) {
        // An empty codigoPedido takes out every order of this externalId at the station.
        if (parte->externalId == externalId &&
            (codigoPedido.isEmpty() || parte->codigoPedido == codigoPedido)) {
            tirados.append(parte.key());
            parte = partes.erase(parte);
        } else {
            ++parte;
        }
    }
    // In the order the orders came, as the board holds them.
    std::sort(tirados.begin(), tirados.end(), [this](const QString &a, const QString &b) {
        // The map yields its keys sorted by text, not by arrival.
        return m_ordem.indexOf(a) < m_ordem.indexOf(b);
    });
    for (const QString &c : std::as_const(tirados)) {
        const bool resta = std::any_of(m_partes.cbegin(), m_partes.cend(),
                                       [&c](const auto &outras) { return outras.contains(c); });
        // Other stations still have items of the order, so it is reported as changed, with what is
        // left, and keeps its place in m_ordem.
        if (resta) {
            remocao.restantes.append(mesclado(c));
        } else {
            const qsizetype separador = c.indexOf(QChar(u'\0'));
            remocao.removidos.append({c.left(separador), c.mid(separador + 1)});
            m_ordem.removeAll(c);
        }
    }
    return remocao;
}

// The first station in m_estacoes that holds the order supplies its own fields; later ones add
// just their items. With A holding 2 items and B holding 1, the result has A's fields and 3 items,
// A's first. A key without parts gives a default order.
PedidoEntity MesclaExpo::mesclado(const QString &c) const {
    std::optional<PedidoEntity> pedido;
    for (const Estacao &estacao : m_estacoes) {
        const auto partes = m_partes.constFind(estacao.id);
        if (partes == m_partes.cend())
            continue;
        const auto parte = partes->constFind(c);
        if (parte == partes->cend())
            continue;
        if (!pedido) {
            pedido = *parte;
        } else {
            pedido->itens.append(parte->itens);
        }
    }
    return pedido.value_or(PedidoEntity{});
}

std::optional<PedidoEntity> MesclaExpo::pedido(const QString &externalId,
                                               const QString &codigoPedido) const {
    const QString c = chave(externalId, codigoPedido);
    // Without this test an unknown order would come back as a default one instead of as absent.
    if (!m_ordem.contains(c))
        return std::nullopt;
    return mesclado(c);
}

QList<PedidoEntity> MesclaExpo::pedidos() const {
    QList<PedidoEntity> todos;
    for (const QString &c : m_ordem)
        todos.append(mesclado(c));
    // Arrival order is just the input here; PedidoHub decides the final one.
    return PedidoHub::ordenarPedidos(todos);
}

QStringList MesclaExpo::estacoesDoPedido(const QString &externalId,
                                         const QString &codigoPedido) const {
    const QString c = chave(externalId, codigoPedido);
    QStringList estacoes;
    for (const Estacao &estacao : m_estacoes) {
        const auto partes = m_partes.constFind(estacao.id);
        if (partes != m_partes.cend() && partes->contains(c))
            estacoes.append(estacao.id);
    }
    return estacoes;
}

// Searches the stations in their configured order and returns the first that has the item, or an
// empty string if none does.
QString MesclaExpo::estacaoDoItem(const QString &externalIdItem) const {
    for (const Estacao &estacao : m_estacoes) {
        const auto partes = m_partes.constFind(estacao.id);
        if (partes == m_partes.cend())
            continue;
        for (const PedidoEntity &pedido : *partes) {
            for (const ItemPedidoEntity &item : pedido.itens) {
                if (item.externalId == externalIdItem)
                    return estacao.id;
            }
        }
    }
    return {};
}
