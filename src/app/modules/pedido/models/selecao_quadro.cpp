/*
 * Keeps one selected row in step with a changing model. m_selecionada is a persistent index that
 * Qt moves along with its row, m_linha is the number published to bindings, and m_vaga holds a
 * fallback position. The signals sent before a change store the fallback, and those sent after it
 * run seguir, which picks the new row from the index or the fallback.
 */
#include "selecao_quadro.h"

#include "utils/core/binding_reserve.h"

#include <algorithm>

SelecaoQuadro::SelecaoQuadro(QObject *parent) : QObject(parent) {
    reserveBindings(this);
}

void SelecaoQuadro::setModel(QAbstractItemModel *model) {
    if (m_model == model)
        return;
    // Cuts the connections from the old model to this object, so its later changes cannot move a
    // selection made in the new one.
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    m_selecionada = QPersistentModelIndex();
    m_vaga = -1;
    m_linha = -1;
    if (model) {
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int primeira, int ultima) {
                    lembrarVaga(primeira, ultima);
                });
        // A reset, or a proxy that drops and takes back rows in one go, keeps the position.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { m_vaga = m_linha; });
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                [this] { m_vaga = m_linha; });
        connect(model, &QAbstractItemModel::rowsInserted, this, &SelecaoQuadro::seguir);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &SelecaoQuadro::seguir);
        connect(model, &QAbstractItemModel::rowsMoved, this, &SelecaoQuadro::seguir);
        connect(model, &QAbstractItemModel::modelReset, this, &SelecaoQuadro::seguir);
        connect(model, &QAbstractItemModel::layoutChanged, this, &SelecaoQuadro::seguir);
    }
    emit modelChanged();
}

int SelecaoQuadro::contagem() const {
    return m_model ? m_model->rowCount() : 0;
}

void SelecaoQuadro::definir(int linha) {
    if (linha < 0 || linha >= contagem()) {
        m_selecionada = QPersistentModelIndex();
        m_linha = -1;
        return;
    }
    // The index is set before m_linha, whose change notifies, so a handler finds both describing
    // the same row.
    m_selecionada = m_model->index(linha, 0);
    m_linha = linha;
}

// When a range goes, the next card lands on its first row: with row 3 selected and rows 2 to 4
// removed, the fallback is 2.
void SelecaoQuadro::lembrarVaga(int primeira, int ultima) {
    if (m_linha >= primeira && m_linha <= ultima)
        m_vaga = primeira;
}

// With row 2 of three selected and removed, the fallback 2 is capped to the last remaining row, 1.
// On an emptied list the cap gives -1, which definir turns into no selection. The fallback is used
// once and then cleared.
void SelecaoQuadro::seguir() {
    if (m_linha < 0)
        return;
    const int vaga = m_vaga >= 0 ? m_vaga : m_linha;
    m_vaga = -1;
    if (m_selecionada.isValid())
        m_linha = m_selecionada.row();
    else // the selected order left: the card now in its place, the last one if it was the last
        definir(std::min(vaga, contagem() - 1));
}

void SelecaoQuadro::proxima(int seNenhuma) {
    if (m_linha < 0)
        selecionar(seNenhuma);
    else
        selecionar(std::min(m_linha + 1, contagem() - 1));
}

void SelecaoQuadro::anterior(int seNenhuma) {
    if (m_linha < 0)
        selecionar(seNenhuma);
    else
        selecionar(std::max(m_linha - 1, 0));
}

void SelecaoQuadro::primeira() {
    selecionar(0);
}

void SelecaoQuadro::ultima() {
    selecionar(contagem() - 1);
}

// Unlike definir, ignores a row out of range instead of clearing the selection. This is what makes
// primeira and ultima harmless on an empty list.
void SelecaoQuadro::selecionar(int linha) {
    if (linha >= 0 && linha < contagem())
        definir(linha);
}
