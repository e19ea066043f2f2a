#pragma once

#include <QObject>
#include <QProperty>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// Application-wide state: the drawer. One instance for the whole run, owned by the root module;
// QML reaches the same instance as a singleton. The order source's connection status is the
// board's (PedidoController), not the application's.
class AppController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool drawerOpened READ drawerOpened NOTIFY drawerOpenedChanged BINDABLE
                   bindableDrawerOpened)
    Q_PROPERTY(bool mostrarConteudoDrawer READ mostrarConteudoDrawer NOTIFY
                   mostrarConteudoDrawerChanged BINDABLE bindableMostrarConteudoDrawer)

public:
    // No default constructor: QML would make a second instance with it instead of asking create().
    explicit AppController(QObject *parent);
    ~AppController() override;

    // The instance QML sees: the one the root module created.
    static AppController *create(QQmlEngine *, QJSEngine *);
    static AppController *instance();

    bool drawerOpened() const { return m_drawerOpened; }
    bool mostrarConteudoDrawer() const { return m_mostrarConteudoDrawer; }
    QBindable<bool> bindableDrawerOpened() { return &m_drawerOpened; }
    QBindable<bool> bindableMostrarConteudoDrawer() { return &m_mostrarConteudoDrawer; }

    // Closing the drawer also hides its content; opening never shows it by itself.
    Q_INVOKABLE void setDrawerOpened(bool value);
    Q_INVOKABLE void setMostrarConteudoDrawer(bool value);

signals:
    void drawerOpenedChanged();
    void mostrarConteudoDrawerChanged();
    // Whoever shows a snack bar hides it (the drawer asks when it changes screens).
    void esconderSnackBar();

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AppController, bool, m_drawerOpened, false,
                                         &AppController::drawerOpenedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AppController, bool, m_mostrarConteudoDrawer, false,
                                         &AppController::mostrarConteudoDrawerChanged)
};
