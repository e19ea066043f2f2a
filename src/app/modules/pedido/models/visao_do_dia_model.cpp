/*
 * Turns the open orders into one summed row per product and keeps those rows current while ativo
 * is set. Change signals from the list, the orders and their items lead to agendar, which queues a
 * single recalcular. That calls somar, which refreshes the followed orders and builds a sorted
 * list, and aplicar then edits m_linhas step by step until it matches. Switching off drops the
 * connections and empties the rows through the same aplicar.
 */
#include "visao_do_dia_model.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"
#include "utils/extensions/double_extension.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {
// An empty result means there is nothing to show, and texto relies on it to leave the part out.
QString parte(double quantidade, int casas, const QString &rotulo) {
    if (quantidade <= 0)
        return {};
    return DoubleExtension::numberFormat(quantidade, casas) + u' ' + rotulo;
}
} // namespace

VisaoDoDiaModel::VisaoDoDiaModel(ObjectListModel *pedidos, QObject *parent)
    : QAbstractListModel(parent), m_pedidos(pedidos) {}

VisaoDoDiaModel::~VisaoDoDiaModel() {
    soltarTodos();
}

int VisaoDoDiaModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QVariant VisaoDoDiaModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Linha &linha = m_linhas.at(index.row());
    switch (role) {
    case DescricaoRole:
        return linha.descricao;
    case QuantidadeRole:
        return linha.total();
    case AguardandoRole:
        return linha.aguardando;
    case EmPreparoRole:
        return linha.emPreparo;
    case QuantidadeTextoRole:
        return DoubleExtension::numberFormat(linha.total(), linha.casas);
    case AguardandoTextoRole:
        return parte(linha.aguardando, linha.casas, QStringLiteral("aguardando"));
    case EmPreparoTextoRole:
        return parte(linha.emPreparo, linha.casas, QStringLiteral("em preparo"));
    case TextoRole:
        return texto(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> VisaoDoDiaModel::roleNames() const {
    return {{DescricaoRole, "descricao"},
            {QuantidadeRole, "quantidade"},
            {AguardandoRole, "aguardando"},
            {EmPreparoRole, "emPreparo"},
            {QuantidadeTextoRole, "quantidadeTexto"},
            {AguardandoTextoRole, "aguardandoTexto"},
            {EmPreparoTextoRole, "emPreparoTexto"},
            {TextoRole, "texto"}};
}

// With nothing waiting and 2 in preparation, the text after the dash is just "2 em preparo", with
// no stray comma.
QString VisaoDoDiaModel::texto(int row) const {
    if (row < 0 || row >= m_linhas.size())
        return {};
    const Linha &linha = m_linhas.at(row);
    QStringList partes;
    for (const QString &p : {parte(linha.aguardando, linha.casas, QStringLiteral("aguardando")),
                             parte(linha.emPreparo, linha.casas, QStringLiteral("em preparo"))}) {
        if (!p.isEmpty())
            partes.append(p);
    }
    return DoubleExtension::numberFormat(linha.total(), linha.casas) + u' ' + linha.descricao +
           QStringLiteral(" — ") + partes.join(QStringLiteral(", "));
}

void VisaoDoDiaModel::setAtivo(bool ativo) {
    if (m_ativo == ativo)
        return;
    m_ativo = ativo;
    if (ativo) {
        const auto mudou = [this] { agendar(); };
        m_conexoesLista = {
            connect(m_pedidos, &QAbstractItemModel::rowsInserted, this, mudou),
            connect(m_pedidos, &QAbstractItemModel::rowsRemoved, this, mudou),
            connect(m_pedidos, &QAbstractItemModel::rowsMoved, this, mudou),
            connect(m_pedidos, &QAbstractItemModel::dataChanged, this, mudou),
            connect(m_pedidos, &QAbstractItemModel::modelReset, this, mudou),
            connect(m_pedidos, &QAbstractItemModel::layoutChanged, this, mudou),
        };
        // Called directly rather than queued, so the rows are filled before ativoChanged goes out.
        recalcular();
    } else {
        soltarTodos();
        aplicar({});
    }
    emit ativoChanged();
}

// m_agendado folds a burst into one sum: ten changes before the event loop runs again queue a
// single call.
void VisaoDoDiaModel::agendar() {
    if (!m_ativo || m_agendado)
        return;
    m_agendado = true;
    QMetaObject::invokeMethod(this, &VisaoDoDiaModel::recalcular, Qt::QueuedConnection);
}

void VisaoDoDiaModel::recalcular() {
    // Cleared before anything else, so that the next change can queue again. A call still queued
    // when the model was switched off ends at the check below.
    m_agendado = false;
    if (!m_ativo)
        return;
    aplicar(somar());
}

QList<VisaoDoDiaModel::Linha> VisaoDoDiaModel::somar() {
    const QList<PedidoStore *> pedidos = m_pedidos->as<PedidoStore>();

    // Follow exactly the orders listed now; an entry whose order died (its address may have been
    // reused since) is dropped and made anew.
    const QSet<PedidoStore *> listados(pedidos.cbegin(), pedidos.cend());
    std::erase_if(m_acompanhados, [&listados](const auto &acompanhado) {
        return !acompanhado.second.vivo() || !listados.contains(acompanhado.first);
    });

    QList<Linha> linhas;
    // Maps a product to its position in linhas. A position stays valid when append reallocates the
    // list, where a stored reference would not.
    QHash<QPair<QString, int>, qsizetype> porProduto;
    for (PedidoStore *pedido : pedidos) {
        if (!pedido)
            continue;
        // Comes before the status check, so finished orders are followed too. Otherwise one moved
        // back to open would not trigger a new sum.
        acompanhar(pedido);
        if (pedido->status() == StatusPedidoEnum::finalizado)
            continue;
        for (const ItemPedidoStore *item : pedido->itens()) {
            const StatusPedidoEnum status = item->status();
            if (item->deletado() || status == StatusPedidoEnum::finalizado)
                continue;
            const QPair<QString, int> chave{item->descricao(), item->numeroCasasDecimais()};
            auto posicao = porProduto.find(chave);
            if (posicao == porProduto.end()) {
                posicao = porProduto.insert(chave, linhas.size());
                linhas.append({.descricao = chave.first, .casas = chave.second});
            }
            // Any status that gets this far other than emAndamento counts as waiting. Items of 2
            // in emAndamento and 3 in another open status give emPreparo 2, aguardando 3 and a
            // total of 5.
            Linha &linha = linhas[*posicao];
            (status == StatusPedidoEnum::emAndamento ? linha.emPreparo : linha.aguardando) +=
                item->quantidade();
        }
    }
    linhas.removeIf([](const Linha &linha) { return linha.total() <= 0; });

    // Built once and shared by later sums. Numeric mode puts "Suco 2" before "Suco 10", and case
    // is ignored.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        if (a.total() != b.total())
            return a.total() > b.total();
        if (const int nome = collator.compare(a.descricao, b.descricao); nome != 0)
            return nome < 0;
        // The collator can call two different names equal, for instance when they differ only in
        // case. The plain comparison and then the decimal places settle such ties, so equal totals
        // keep the same order from one sum to the next.
        if (a.descricao != b.descricao)
            return a.descricao < b.descricao;
        return a.casas < b.casas;
    });
    return linhas;
}

// An order already in the map returns early, which keeps repeated sums from connecting its signals
// twice.
void VisaoDoDiaModel::acompanhar(PedidoStore *pedido) {
    const auto [posicao, novo] = m_acompanhados.try_emplace(pedido, pedido);
    if (!novo)
        return;
    Acompanhamento &acompanhamento = posicao->second;
    acompanhamento.conectar(
        connect(pedido, &PedidoStore::statusChanged, this, &VisaoDoDiaModel::agendar));
    // Items joined or left the order: it is followed anew on the next sum.
    acompanhamento.conectar(connect(pedido, &PedidoStore::itensChanged, this, [this, pedido] {
        m_acompanhados.erase(pedido);
        agendar();
    }));
    // Connects the items the order has at this moment. A later item would go unheard, which is why
    // itensChanged discards the entry.
    for (ItemPedidoStore *item : pedido->itens()) {
        // These five signals cover the item properties that somar reads.
        for (const auto sinal :
             {&ItemPedidoStore::statusChanged, &ItemPedidoStore::quantidadeChanged,
              &ItemPedidoStore::descricaoChanged, &ItemPedidoStore::deletadoChanged,
              &ItemPedidoStore::numeroCasasDecimaisChanged})
            acompanhamento.conectar(connect(item, sinal, this, &VisaoDoDiaModel::agendar));
    }
}

void VisaoDoDiaModel::soltarTodos() {
    for (const QMetaObject::Connection &conexao : std::as_const(m_conexoesLista))
        disconnect(conexao);
    m_conexoesLista.clear();
    m_acompanhados.clear();
}

// Works in two passes: first drop the products that are gone, then walk novas and put each in
// place. From A, B, C to C, A, D: B is removed, C moves to row 0, A already stands at row 1, and D
// is inserted at row 2.
void VisaoDoDiaModel::aplicar(const QList<Linha> &novas) {
    const int antes = count();
    const auto posicaoEm = [](const QList<Linha> &linhas, const Linha &linha, qsizetype desde) {
        for (qsizetype i = desde; i < linhas.size(); ++i)
            if (linhas[i].mesmoProduto(linha))
                return i;
        return qsizetype(-1);
    };
    // Runs backwards, so a removal does not shift the rows still to be checked.
    for (qsizetype i = m_linhas.size() - 1; i >= 0; --i) {
        if (posicaoEm(novas, m_linhas[i], 0) >= 0)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_linhas.removeAt(i);
        endRemoveRows();
    }
    for (qsizetype i = 0; i < novas.size(); ++i) {
        // Rows before i are already final, so the search starts at i. A product found elsewhere is
        // therefore always further down, and i can be passed to beginMoveRows without adjustment.
        const qsizetype atual = posicaoEm(m_linhas, novas[i], i);
        if (atual < 0) {
            beginInsertRows({}, int(i), int(i));
            m_linhas.insert(i, novas[i]);
            endInsertRows();
            continue;
        }
        if (atual != i) {
            beginMoveRows({}, int(atual), int(atual), {}, int(i));
            m_linhas.move(atual, i);
            endMoveRows();
        }
        // Name and decimal places match by now, so the two quantities are all that can differ. A
        // row that merely moved sends no dataChanged.
        if (m_linhas[i].aguardando != novas[i].aguardando ||
            m_linhas[i].emPreparo != novas[i].emPreparo) {
            m_linhas[i] = novas[i];
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    // One product replaced by another leaves the count as it was, and no signal is sent.
    if (count() != antes)
        emit countChanged();
}
