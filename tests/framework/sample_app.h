/*
 * Builds a small application on the real module framework, in which Pairing decides whether
 * navigation may pass. AppModule mounts SplashModule at the root behind PairingGuard, SplashModule
 * mounts HomeModule at /home, and HomeModule nests the order and settings modules inside HomePage.
 * The same Pairing pointer travels down through the constructors to each VinculacaoServiceDouble,
 * so a flag flipped by a test reaches the next check. The doubles derive from Tracked, which lets
 * tests read from Census when a module's objects come and go.
 */
#pragma once

// The application's module tree with doubles in place of the real screens and services: the
// framework's first user, shared by the router and outlet tests.

#include "census.h"

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "utils/core/app_exception.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

// What the pairing double answers; tests change it between navigations.
class Pairing : public QObject {
    Q_OBJECT
public:
    // Unpaired by default, so a test that wants to get past the guard sets this before navigating.
    bool paired = false;
    // Looked at before paired: with both set, the check throws.
    bool failing = false;
    // While set, every pairing check waits for release().
    bool holding = false;
    // One entry per check, in call order. It is added before any wait, so a check still held is
    // already listed.
    QStringList checkedPaths;

    // Wakes the checks waiting now. It leaves holding set, so a later check waits again unless the
    // test clears the flag.
    void release() { emit released(); }

signals:
    void released();
};

// The type that modules bind and constructors ask for, so users of the service never name the
// double.
class IVinculacaoService {
public:
    virtual ~IVinculacaoService() = default;
    virtual QCoro::Task<bool> isPaired(QString askedFor) = 0;
};

class VinculacaoServiceDouble : public IVinculacaoService, public Tracked {
public:
    // Census counts under the text given to Tracked, not the class name: tests look for
    // "VinculacaoService", without "Double".
    explicit VinculacaoServiceDouble(QPointer<Pairing> pairing)
        : Tracked(QStringLiteral("VinculacaoService")), m_pairing(std::move(pairing)) {}

    // Both failing and paired are read after the wait, so a test can still change the answer while
    // a check is held. The local pointer lives in the coroutine frame, which spares the resumed
    // code from reading a member.
    QCoro::Task<bool> isPaired(QString askedFor) override {
        const QPointer<Pairing> pairing = m_pairing;
        pairing->checkedPaths << askedFor;
        if (pairing->holding)
            co_await qCoro(pairing.data(), &Pairing::released);
        if (pairing->failing)
            throw AppException(QStringLiteral("Falha ao ler a vinculação."));
        co_return pairing->paired;
    }

private:
    QPointer<Pairing> m_pairing;
};

// Passes the service's answer on unchanged. An exception from the service also goes through, and
// the router has to deal with it.
class PairingGuard : public RouteGuard {
public:
    PairingGuard(std::shared_ptr<IVinculacaoService> service, QString redirectTo)
        : RouteGuard(std::move(redirectTo)), m_service(std::move(service)) {}

    QCoro::Task<bool> canActivate(QString path) override {
        co_return co_await m_service->isPaired(std::move(path));
    }

private:
    // Shared ownership keeps the service alive for as long as the guard, including during a
    // suspended check.
    std::shared_ptr<IVinculacaoService> m_service;
};

class AppControllerDouble : public QObject, public Tracked {
    Q_OBJECT
public:
    AppControllerDouble() : Tracked(QStringLiteral("AppController")) {}
};

class SplashControllerDouble : public Tracked {
public:
    SplashControllerDouble() : Tracked(QStringLiteral("SplashController")) {}
};

class HomeControllerDouble : public QObject, public Tracked {
    Q_OBJECT
public:
    explicit HomeControllerDouble(std::shared_ptr<IVinculacaoService> service)
        : Tracked(QStringLiteral("HomeController")), m_service(std::move(service)) {}

private:
    std::shared_ptr<IVinculacaoService> m_service;
};

class AvisoSonoroDouble : public Tracked {
public:
    AvisoSonoroDouble() : Tracked(QStringLiteral("AvisoSonoroController")) {}
};

// Takes its three dependencies in the same order as the type list PedidoModule gives to construct;
// change both together.
class PedidoControllerDouble : public QObject, public Tracked {
    Q_OBJECT
public:
    PedidoControllerDouble(std::shared_ptr<IVinculacaoService> service,
                           std::shared_ptr<AvisoSonoroDouble> aviso,
                           std::shared_ptr<HomeControllerDouble> home)
        : Tracked(QStringLiteral("PedidoController")), m_service(std::move(service)),
          m_aviso(std::move(aviso)), m_home(std::move(home)) {}

    // Plain pointers for comparing identity; the controller keeps ownership.
    AvisoSonoroDouble *aviso() const { return m_aviso.get(); }
    HomeControllerDouble *home() const { return m_home.get(); }

private:
    std::shared_ptr<IVinculacaoService> m_service;
    std::shared_ptr<AvisoSonoroDouble> m_aviso;
    // Holding this keeps the home controller alive while any order controller exists.
    std::shared_ptr<HomeControllerDouble> m_home;
};

class ConfiguracaoControllerDouble : public QObject, public Tracked {
    Q_OBJECT
public:
    explicit ConfiguracaoControllerDouble(std::shared_ptr<IVinculacaoService> service)
        : Tracked(QStringLiteral("ConfiguracaoController")), m_service(std::move(service)) {}

private:
    std::shared_ptr<IVinculacaoService> m_service;
};

// For example, "HomePage" becomes qrc:/FrameworkTestPages/pages/HomePage.qml.
inline PageRef testPage(const QString &name) {
    return PageRef::fromUrl(QUrl(QStringLiteral("qrc:/FrameworkTestPages/pages/%1.qml").arg(name)));
}

// Serves in two roles: imported for its binding, and mounted at /vinculacao for its page.
class VinculacaoModule : public Module {
public:
    explicit VinculacaoModule(QPointer<Pairing> pairing) : m_pairing(std::move(pairing)) {}

    void binds(Binds &binds) override {
        // The lambda copies the pointer instead of capturing the module. Each request makes a new
        // service, yet all of them consult the same Pairing.
        binds.factory<IVinculacaoService>([pairing = m_pairing](Injector &) {
            return std::make_shared<VinculacaoServiceDouble>(pairing);
        });
    }
    // By type name, as the application's own pages are declared.
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("VinculacaoPage"),
                                                            QStringLiteral("FrameworkTestPages")));
    }

private:
    QPointer<Pairing> m_pairing;
};

class ConfiguracaoModule : public Module {
public:
    // There is no import for IVinculacaoService here; it resolves from above, where AppModule
    // imports it.
    void binds(Binds &binds) override {
        binds.factory<ConfiguracaoControllerDouble>(
            construct<ConfiguracaoControllerDouble, IVinculacaoService>);
    }
    void routes(RouteBuilder &routes) override {
        // Without a routerBack from the caller the page receives an empty string rather than no
        // value.
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("ConfiguracaoPage")))
            .defaults({{QStringLiteral("routerBack"), QString()}});
    }
};

class PedidoFinalizadoModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        // Both keys must be given; navigation with only one of them throws.
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("PedidoFinalizadoPage")))
            .required({QStringLiteral("pedido"), QStringLiteral("statusChangeController")});
    }
};

class PedidoModule : public Module {
public:
    explicit PedidoModule(QPointer<Pairing> pairing) : m_pairing(std::move(pairing)) {}

    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>(m_pairing)};
    }
    void binds(Binds &binds) override {
        // One instance per bound module, shared by every order controller, whereas the controller
        // itself is made anew on each request.
        binds.singleton<AvisoSonoroDouble>(construct<AvisoSonoroDouble>);
        binds.factory<PedidoControllerDouble>(construct<PedidoControllerDouble, IVinculacaoService,
                                                        AvisoSonoroDouble, HomeControllerDouble>);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("PedidoPage")));
    }

private:
    QPointer<Pairing> m_pairing;
};

class HomeModule : public Module {
public:
    explicit HomeModule(QPointer<Pairing> pairing) : m_pairing(std::move(pairing)) {}

    void binds(Binds &binds) override {
        // A singleton here, so the order module mounted below gets the same controller as
        // HomePage.
        binds.singleton<HomeControllerDouble>(construct<HomeControllerDouble, IVinculacaoService>);
    }
    void routes(RouteBuilder &routes) override {
        constexpr auto fade = RouteContext::Transition::Fade;
        // Children appear inside HomePage, which stays: /home/pedido/ shows HomePage>PedidoPage.
        // The lambda reads m_pairing through this, so the module must be alive when it runs.
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("HomePage")))
            .children([this](RouteBuilder &inner) {
                inner.module(QStringLiteral("/pedido"), std::make_shared<PedidoModule>(m_pairing))
                    .transition(fade, 200);
                inner
                    .module(QStringLiteral("/configuracao"), std::make_shared<ConfiguracaoModule>())
                    .transition(fade, 200);
                inner
                    .module(QStringLiteral("/pedido_finalizado"),
                            std::make_shared<PedidoFinalizadoModule>())
                    .transition(fade, 200);
            });
        // Declared outside the children, so it takes HomePage's place instead of showing within
        // it, and it keeps the default transition.
        routes.module(QStringLiteral("/config_error"), std::make_shared<ConfiguracaoModule>());
    }

private:
    QPointer<Pairing> m_pairing;
};

class SplashModule : public Module {
public:
    explicit SplashModule(QPointer<Pairing> pairing) : m_pairing(std::move(pairing)) {}

    void binds(Binds &binds) override {
        binds.factory<SplashControllerDouble>(construct<SplashControllerDouble>);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("SplashPage")));
        routes.module(QStringLiteral("/home"), std::make_shared<HomeModule>(m_pairing));
    }

private:
    QPointer<Pairing> m_pairing;
};

class AppModule : public Module {
public:
    explicit AppModule(QPointer<Pairing> pairing) : m_pairing(std::move(pairing)) {}

    // Needed by this module's own routes, which fetch the service for the guard while they are
    // being declared.
    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>(m_pairing)};
    }
    void binds(Binds &binds) override {
        binds.singleton<AppControllerDouble>(construct<AppControllerDouble>);
    }
    void routes(RouteBuilder &routes) override {
        // Guards everything under the root mount. The pairing module stands beside it without a
        // guard, since a refused check redirects there and must be able to land.
        routes.module(QStringLiteral("/"), std::make_shared<SplashModule>(m_pairing))
            .guard(std::make_shared<PairingGuard>(routes.injector().get<IVinculacaoService>(),
                                                  QStringLiteral("/vinculacao/")));
        routes.module(QStringLiteral("/vinculacao"), std::make_shared<VinculacaoModule>(m_pairing));
    }

private:
    QPointer<Pairing> m_pairing;
};
