#pragma once

#include "injector.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <vector>

class ModuleScope;
struct RouteNode;

// A screen: a QML component by URL, or by type name in a QML module ("Tavrik" unless given).
struct PageRef {
    QUrl url;
    QString module;
    QString type;

    static PageRef fromUrl(QUrl url) { return {std::move(url), {}, {}}; }
    static PageRef fromType(QString type, QString module = QStringLiteral("Tavrik")) {
        return {{}, std::move(module), std::move(type)};
    }
    QString name() const;
};

// One page on the navigation stack, as its outlet and the page itself see it. It lives while the
// page is on the stack and, after that, as long as the page item, so a page that is animating out
// can still read its arguments and objects.
class RouteContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelo roteador")
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString pageName READ pageName CONSTANT)
    Q_PROPERTY(QVariantMap arguments READ arguments CONSTANT)
    Q_PROPERTY(Transition transition READ transition CONSTANT)
    Q_PROPERTY(int transitionDuration READ transitionDuration CONSTANT)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    enum class Transition { Default, Fade };
    Q_ENUM(Transition)

    RouteContext(const RouteNode &node, QString path, int level, RouteContext *owner,
                 QVariantMap arguments, Transition transition, int transitionDuration,
                 std::weak_ptr<ModuleScope> scope);

    // The declaration this page came from; only the router, which owns it, looks at it.
    const RouteNode *node() const { return m_node; }
    QString path() const { return m_path; }
    QString pageName() const;
    QVariantMap arguments() const { return m_arguments; }
    Transition transition() const { return m_transition; }
    int transitionDuration() const { return m_transitionDuration; }
    bool isActive() const { return m_active; }
    // 0 for pages in the window's outlet, n + 1 for pages in the inner outlet of a level-n page.
    int level() const { return m_level; }
    // The page whose inner outlet shows this one; null at level 0.
    RouteContext *owner() const { return m_owner; }

    Q_INVOKABLE QVariant argument(const QString &key, const QVariant &fallback = {}) const;

    // Resolves from the page's module. What the page obtains is kept alive with the page, so a
    // factory called twice gives two objects: ask once and keep it in a property.
    template <typename T> std::shared_ptr<T> get() { return keep(scope().get<T>()); }
    Q_INVOKABLE QObject *get(const QString &typeName);

    // Builds the page item inside host (an outlet's wrapper item), handing it this context as its
    // `route` property when it declares one, and its module's object for each property it declares
    // of a class the module binds (kept as get() keeps them).
    Q_INVOKABLE QQuickItem *createPage(QQuickItem *host);

    // Called by the router when the page leaves the stack.
    void retire();

signals:
    void activeChanged();

private:
    Injector &scope() const;
    QVariantMap initialProperties(const QQuickItem *page);
    template <typename T> std::shared_ptr<T> keep(std::shared_ptr<T> object) {
        m_kept.push_back(object);
        return object;
    }

    const RouteNode *m_node;
    const PageRef m_page;
    const QString m_path;
    const int m_level;
    const QPointer<RouteContext> m_owner;
    const QVariantMap m_arguments;
    const Transition m_transition;
    const int m_transitionDuration;
    const std::weak_ptr<ModuleScope> m_scope;
    std::vector<std::shared_ptr<void>> m_kept;
    QPointer<QQuickItem> m_host;
    bool m_active = true;
};
