/*
 * Holds one menu entry's icon, title, route and selection as state that QML can read and follow.
 * The route is fixed at construction, while the other three are bindable properties that emit
 * their own change signals. The controller that creates the entries moves the selection with
 * setSelecionado.
 */
#pragma once

#include <QObject>
#include <QProperty>
#include <QtQmlIntegration>

// One entry of the drawer menu.
class HomeDrawerItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelo controlador do menu")
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged BINDABLE bindableIcon)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged BINDABLE bindableTitle)
    Q_PROPERTY(
        bool selecionado READ selecionado NOTIFY selecionadoChanged BINDABLE bindableSelecionado)
    Q_PROPERTY(QString rota READ rota CONSTANT)

public:
    HomeDrawerItem(QString icon, QString title, QString rota, bool selecionado,
                   QObject *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    bool selecionado() const { return m_selecionado; }
    QString rota() const { return m_rota; }
    QBindable<QString> bindableIcon() { return &m_icon; }
    QBindable<QString> bindableTitle() { return &m_title; }
    QBindable<bool> bindableSelecionado() { return &m_selecionado; }

    // Assigning the value already held emits no selecionadoChanged, so clearing every entry in a
    // loop notifies only for the one that was selected.
    void setSelecionado(bool value) { m_selecionado = value; }

signals:
    void iconChanged();
    void titleChanged();
    void selecionadoChanged();

private:
    // Const to match the CONSTANT property, which has no change signal.
    const QString m_rota;
    Q_OBJECT_BINDABLE_PROPERTY(HomeDrawerItem, QString, m_icon, &HomeDrawerItem::iconChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomeDrawerItem, QString, m_title, &HomeDrawerItem::titleChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomeDrawerItem, bool, m_selecionado,
                               &HomeDrawerItem::selecionadoChanged)
};
