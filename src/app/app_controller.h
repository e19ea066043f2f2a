#pragma once

#include "app/shared/enums/status_conexao_enum.h"

#include <QColor>
#include <QObject>
#include <QProperty>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// Application-wide state: the drawer and the connection status of the order source. One instance
// for the whole run, owned by the root module; QML reaches the same instance as a singleton.
class AppController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool drawerOpened READ drawerOpened NOTIFY drawerOpenedChanged BINDABLE
                   bindableDrawerOpened)
    Q_PROPERTY(bool mostrarConteudoDrawer READ mostrarConteudoDrawer NOTIFY
                   mostrarConteudoDrawerChanged BINDABLE bindableMostrarConteudoDrawer)
    Q_PROPERTY(StatusConexaoEnum::Value statusConexao READ statusConexao NOTIFY statusConexaoChanged
                   BINDABLE bindableStatusConexao)
    Q_PROPERTY(QString statusConexaoDescricao READ statusConexaoDescricao NOTIFY
                   statusConexaoDescricaoChanged)
    Q_PROPERTY(QColor statusConexaoCor READ statusConexaoCor NOTIFY statusConexaoCorChanged)

public:
    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // The instance QML sees: the one the root module created.
    static AppController *create(QQmlEngine *, QJSEngine *);
    static AppController *instance();

    bool drawerOpened() const { return m_drawerOpened; }
    bool mostrarConteudoDrawer() const { return m_mostrarConteudoDrawer; }
    StatusConexaoEnum::Value statusConexao() const { return m_statusConexao; }
    QString statusConexaoDescricao() const { return m_statusConexaoDescricao; }
    QColor statusConexaoCor() const { return m_statusConexaoCor; }
    QBindable<bool> bindableDrawerOpened() { return &m_drawerOpened; }
    QBindable<bool> bindableMostrarConteudoDrawer() { return &m_mostrarConteudoDrawer; }
    QBindable<StatusConexaoEnum::Value> bindableStatusConexao() { return &m_statusConexao; }

    // Closing the drawer also hides its content; opening never shows it by itself.
    Q_INVOKABLE void setDrawerOpened(bool value);
    Q_INVOKABLE void setMostrarConteudoDrawer(bool value);
    Q_INVOKABLE void setStatusConexao(StatusConexaoEnum::Value value);

signals:
    void drawerOpenedChanged();
    void mostrarConteudoDrawerChanged();
    void statusConexaoChanged();
    void statusConexaoDescricaoChanged();
    void statusConexaoCorChanged();
    // Whoever shows a snack bar hides it (the drawer asks when it changes screens).
    void esconderSnackBar();

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AppController, bool, m_drawerOpened, false,
                                         &AppController::drawerOpenedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AppController, bool, m_mostrarConteudoDrawer, false,
                                         &AppController::mostrarConteudoDrawerChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AppController, StatusConexaoEnum::Value, m_statusConexao,
                                         StatusConexaoEnum::conectando,
                                         &AppController::statusConexaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(AppController, QString, m_statusConexaoDescricao,
                               &AppController::statusConexaoDescricaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(AppController, QColor, m_statusConexaoCor,
                               &AppController::statusConexaoCorChanged)
};

// How QML names the one AppController. Qt 6.4 builds a QML singleton with a public default
// constructor when the class has one, ignoring its create(): declared on AppController itself,
// QML would get a second instance that the order sources never write. This wrapper's create()
// hands QML the existing instance.
struct AppControllerQml {
    Q_GADGET
    QML_FOREIGN(AppController)
    QML_NAMED_ELEMENT(AppController)
    QML_SINGLETON

public:
    static AppController *create(QQmlEngine *engine, QJSEngine *jsEngine) {
        return AppController::create(engine, jsEngine);
    }
};
