#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProperty>
#include <QtQml/qqmlregistration.h>

// The card the board's keys work on, as a row of the board's list. It follows the rows as orders
// come and go: the same order stays selected while it is on the board; when it leaves, the card
// that takes its place is selected (the one before it when it was the last), and none when the
// board empties. Nothing is selected until a key asks for it.
class SelecaoQuadro : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    // -1: none.
    Q_PROPERTY(int linha READ linha NOTIFY linhaChanged BINDABLE bindableLinha)

public:
    explicit SelecaoQuadro(QObject *parent = nullptr);

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    int linha() const { return m_linha; }
    QBindable<int> bindableLinha() { return &m_linha; }

    // One card on or back, stopping at the ends; with none selected, `seNenhuma` is selected
    // (the screen passes the first card in view).
    Q_INVOKABLE void proxima(int seNenhuma);
    Q_INVOKABLE void anterior(int seNenhuma);
    Q_INVOKABLE void primeira();
    Q_INVOKABLE void ultima();
    // A row outside the list changes nothing.
    Q_INVOKABLE void selecionar(int linha);

signals:
    void modelChanged();
    void linhaChanged();

private:
    int contagem() const;
    void definir(int linha);
    void lembrarVaga(int primeira, int ultima);
    void seguir();

    QPointer<QAbstractItemModel> m_model;
    QPersistentModelIndex m_selecionada;
    // Where the selected row stood before it left the list.
    int m_vaga = -1;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SelecaoQuadro, int, m_linha, -1,
                                         &SelecaoQuadro::linhaChanged)
};
