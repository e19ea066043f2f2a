/*
 * Creates the QML item of one page and supplies it with objects from its module. createPage()
 * starts the component, parents the item, fills in initialProperties() and only then completes it.
 * Objects obtained for the page go through keep(), so they live as long as this context even after
 * the module has dropped them. The module scope itself is held weakly: once it is released,
 * scope() throws, and the code serving QML reports that instead of letting it escape.
 */
#include "route_context.h"

#include "route_table.h"
#include "utils/core/error_handler.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>

QString PageRef::name() const {
    // Cuts the file name at its first dot, so both Home.qml and Home.ui.qml give Home.
    return url.isEmpty() ? type : url.fileName().section(u'.', 0, 0);
}

RouteContext::RouteContext(const RouteNode &node, QString path, int level, RouteContext *owner,
                           QVariantMap arguments, Transition transition, int transitionDuration,
                           std::weak_ptr<ModuleScope> scope)
    : m_node(&node), m_page(node.page), m_path(std::move(path)), m_level(level), m_owner(owner),
      m_arguments(std::move(arguments)), m_transition(transition),
      m_transitionDuration(transitionDuration), m_scope(std::move(scope)) {
    // Handed to QML by the router's invokables, which would otherwise give QML the ownership.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString RouteContext::pageName() const {
    return m_page.name();
}

QVariant RouteContext::argument(const QString &key, const QVariant &fallback) const {
    return m_arguments.value(key, fallback);
}

Injector &RouteContext::scope() const {
    const std::shared_ptr<ModuleScope> scope = m_scope.lock();
    // Both checks are needed: a scope can be released while something still holds a pointer to it.
    if (!scope || scope->isReleased())
        throw AppException(QStringLiteral("O módulo da rota %1 já foi liberado.").arg(m_path));
    return *scope;
}

QObject *RouteContext::get(const QString &typeName) {
    try {
        // The page receives a bare pointer, and m_kept holds the reference that keeps it valid.
        // C++ ownership stops the QML garbage collector from deleting an object the shared pointer
        // will also delete.
        QObject *object = keep(scope().getObject(typeName)).get();
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    } catch (...) {
        // QML cannot catch a C++ exception; the page gets null and the error is printed.
        ErrorHandler::instance()->report(std::current_exception(), QStringLiteral("RouteContext"));
        return nullptr;
    }
}

// `route`, and every property the page declares of a class its module binds (`required property
// PedidoController controller`): the page gets its objects typed, never by name.
QVariantMap RouteContext::initialProperties(const QQuickItem *page) {
    QVariantMap properties;
    const QMetaObject *meta = page->metaObject();
    // Inherited properties have the lowest indices, so starting here skips those of QQuickItem,
    // such as parent, and looks only at what more derived types add.
    for (int i = QQuickItem::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (name == u"route") {
            properties.insert(name, QVariant::fromValue(this));
            continue;
        }
        // Null for plain values such as int or string, which no binding can supply.
        const QMetaObject *type = property.metaType().metaObject();
        if (!type || !property.isWritable())
            continue;
        try {
            const std::shared_ptr<QObject> object =
                scope().findObject(QString::fromLatin1(type->className()));
            // Nothing binds this class, so the property keeps whatever the page gives it.
            if (!object)
                continue;
            keep(object);
            QQmlEngine::setObjectOwnership(object.get(), QQmlEngine::CppOwnership);
            properties.insert(name, QVariant::fromValue(object.get()));
        } catch (...) {
            // A required one left out fails the page's creation, which says which.
            ErrorHandler::instance()->report(std::current_exception(), m_path);
        }
    }
    return properties;
}

QQuickItem *RouteContext::createPage(QQuickItem *host) {
    QQmlEngine *engine = qmlEngine(host);
    if (!engine) {
        ErrorHandler::instance()->report(QStringLiteral("Saída de rotas fora de um motor QML"),
                                         captureStackTrace(), m_path);
        return nullptr;
    }
    QQmlComponent component(engine);
    if (!m_page.url.isEmpty()) {
        component.loadUrl(m_page.url);
    } else {
        // A page given by type becomes a tiny document: type Home in module Tavrik yields "import
        // Tavrik" followed by "Home {}".
        const QString source = QStringLiteral("import %1\n%2 {}\n").arg(m_page.module, m_page.type);
        component.setData(source.toUtf8(), QUrl());
    }
    // beginCreate() leaves the object unfinished, which allows required properties to be set
    // before completeCreate() evaluates the bindings.
    QObject *object = component.isError() ? nullptr : component.beginCreate(engine->rootContext());
    auto *page = qobject_cast<QQuickItem *>(object);
    if (!page) {
        // Disposes of a root object that is not an Item; when the component failed, the pointer is
        // null and this does nothing.
        delete object;
        const QString why = component.isError() ? component.errorString()
                                                : QStringLiteral("a página não é um Item");
        ErrorHandler::instance()->report(
            QStringLiteral("Página %1 não criada: %2").arg(pageName(), why), captureStackTrace(),
            m_path);
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    // Parented before completion, so an inner outlet in the page finds its owner while it starts.
    page->setParent(host);
    // setParent() ties the page's lifetime to the host, while setParentItem() places it in the
    // visual tree; neither implies the other here.
    page->setParentItem(host);
    component.setInitialProperties(page, initialProperties(page));
    component.completeCreate();
    m_host = host;
    return page;
}

// Announces the change first, then settles the context's lifetime. With a host it becomes the
// host's child and is destroyed along with it. Without one, because no page was created or the
// host is already gone, it deletes itself once control returns to the event loop.
void RouteContext::retire() {
    m_active = false;
    emit activeChanged();
    if (m_host)
        setParent(m_host);
    else
        deleteLater();
}
