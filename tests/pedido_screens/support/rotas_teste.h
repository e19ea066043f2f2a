/*
 * Builds a small tree of route modules for the order-screen tests. RaizModule mounts HomeModule,
 * whose page route nests two PaginaModule instances as its children, and each of those serves one
 * page at its own root. A path is therefore the sum of its mounts: "/home", then "/pedido", then
 * "/".
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"

#include <QStringList>
#include <QUrl>
#include <memory>

// The routes around the board as the home screen declares them: /home/ with an inner outlet,
// /home/pedido/ (the board, with the fixtures' controller) and /home/pedido_finalizado/ (the real
// finished-order page, with its two required arguments).
namespace RotasTeste {

// The name becomes a resource path: "HomeTeste" gives
// qrc:/PedidoScreensTest/support/pages/HomeTeste.qml. Resource paths are case-sensitive, so it
// must match the file name exactly.
inline PageRef paginaTeste(const QString &nome) {
    return PageRef::fromUrl(
        QUrl(QStringLiteral("qrc:/PedidoScreensTest/support/pages/%1.qml").arg(nome)));
}

class PaginaModule : public Module {
public:
    PaginaModule(PageRef pagina, QStringList obrigatorios = {})
        : m_pagina(std::move(pagina)), m_obrigatorios(std::move(obrigatorios)) {}

    void routes(RouteBuilder &routes) override {
        Route rota = routes.child(QStringLiteral("/"), m_pagina);
        // Without required arguments the route is left as child() made it; required() is called
        // just for a non-empty list.
        if (!m_obrigatorios.isEmpty())
            rota.required(m_obrigatorios);
    }

private:
    PageRef m_pagina;
    QStringList m_obrigatorios;
};

class HomeModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), paginaTeste(QStringLiteral("HomeTeste")))
            .children([](RouteBuilder &inner) {
                inner.module(QStringLiteral("/pedido"), std::make_shared<PaginaModule>(paginaTeste(
                                                            QStringLiteral("PedidoTeste"))));
                // This page is named by its type, not by a test file's URL, and declares both of
                // its arguments as required.
                inner.module(QStringLiteral("/pedido_finalizado"),
                             std::make_shared<PaginaModule>(
                                 PageRef::fromType(QStringLiteral("PedidoFinalizadoPage")),
                                 QStringList{QStringLiteral("pedido"),
                                             QStringLiteral("statusChangeController")}));
            });
    }
};

class RaizModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        routes.module(QStringLiteral("/home"), std::make_shared<HomeModule>());
    }
};

} // namespace RotasTeste
