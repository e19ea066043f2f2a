/*
 * Keeps the drawer state in one C++-owned object, which the constructor registers in g_instance
 * for instance() and QML's create() to return.
 */
#include "app_controller.h"

#include "utils/core/binding_reserve.h"
#include "utils/core/property_update_group.h"

#include <QQmlEngine>

namespace {
AppController *g_instance = nullptr;
}

AppController::AppController(QObject *parent) : QObject(parent) {
    g_instance = this;
    reserveBindings(this);
}

AppController::~AppController() {
    // An instance that is no longer the registered one leaves the pointer alone.
    if (g_instance == this)
        g_instance = nullptr;
}

AppController *AppController::instance() {
    return g_instance;
}

AppController *AppController::create(QQmlEngine *, QJSEngine *) {
    Q_ASSERT(g_instance);
    // Without this the QML engine could delete an object that C++ owns.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void AppController::setDrawerOpened(bool value) {
    const PropertyUpdateGroup group;
    m_drawerOpened = value;
    if (!value)
        m_mostrarConteudoDrawer = false;
}

void AppController::setMostrarConteudoDrawer(bool value) {
    m_mostrarConteudoDrawer = value;
}
