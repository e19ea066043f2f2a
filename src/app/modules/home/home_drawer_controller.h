#pragma once

#include "home_drawer_item.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QtQmlIntegration>
#include <functional>

class AppController;
class HomeController;

// The drawer's entries and what choosing one does: ask before dropping unsaved configuration
// changes, then select it and open its screen.
class HomeDrawerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<HomeDrawerItem> itens READ itensQml CONSTANT)
    Q_PROPERTY(HomeController *homeController READ homeController WRITE setHomeController NOTIFY
                   homeControllerChanged)
    // Told to hide the snack bar when the drawer changes screens.
    Q_PROPERTY(AppController *appController READ appController WRITE setAppController NOTIFY
                   appControllerChanged)

public:
    using Navigate = std::function<QCoro::Task<>(QString)>;

    explicit HomeDrawerController(QObject *parent = nullptr);

    QList<HomeDrawerItem *> itens() const { return m_itens; }
    QQmlListProperty<HomeDrawerItem> itensQml() { return {this, &m_itens}; }
    HomeController *homeController() const { return m_homeController; }
    void setHomeController(HomeController *controller);
    AppController *appController() const { return m_appController; }
    void setAppController(AppController *controller);
    // Tests replace the router's navigate.
    void setNavigate(Navigate navigate) { m_navigate = std::move(navigate); }
    // Shows the board, then pushes `rota` over it, and calls aoFechar once that screen has gone.
    using AbrirSobreQuadro =
        std::function<QCoro::Task<>(QString rota, std::function<void()> aoFechar)>;
    void setAbrirSobreQuadro(AbrirSobreQuadro abrir) { m_abrirSobreQuadro = std::move(abrir); }

    // Never fails: a screen that cannot be opened is reported in the error dialog and the
    // selection stays on the screen shown.
    QCoro::Task<> escolher(HomeDrawerItem *item);
    Q_INVOKABLE QCoro::QmlTask escolherFromQml(HomeDrawerItem *item) { return escolher(item); }

signals:
    void homeControllerChanged();
    void appControllerChanged();

private:
    QCoro::Task<> _abrirSobreQuadro(QString rota);
    void _voltarAoQuadro(const QString &rota);

    QList<HomeDrawerItem *> m_itens;
    QPointer<HomeController> m_homeController;
    QPointer<AppController> m_appController;
    Navigate m_navigate;
    AbrirSobreQuadro m_abrirSobreQuadro;
};
