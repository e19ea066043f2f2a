#pragma once

#include "module.h"
#include "route_context.h"
#include "route_table.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

// Navigation over the route tree of a root module, and the lifetimes of the modules it passes.
//
// The stack holds one entry per navigate/push; an entry is the chain of pages its path shows, one
// per outlet level. Outlets (RouterOutlet.qml) show, for their level, the pages of every entry;
// a page shared by consecutive entries (HomePage under both /home/pedido/ and a pushed
// /home/pedido_finalizado/) is the same page, so only the inner outlet changes.
//
// A module mount is bound when an entry first needs it and released when no entry does; the root
// module is bound for the router's whole life. The router binds itself in the root module, so
// factories can take a Router to navigate.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)

public:
    explicit Router(std::shared_ptr<Module> root, QObject *parent = nullptr);
    ~Router() override;

    // The router QML talks to: the last one built that still exists.
    static Router *current();

    // Replaces the whole stack with target. Runs the guards of every route on the way; a guard
    // that says no (or throws) sends the navigation to its redirect instead. A newer navigation
    // started while guards run wins: the older one then does nothing. Pages the shown path shares
    // with target stay (HomePage when going from /home/pedido/ to /home/configuracao/), except that
    // navigating to the very page shown builds it again, with the arguments given. Throws
    // AppException for a path no route answers, a missing required argument or a failed singleton.
    // A target that an entry beneath the top shows, given without arguments, closes the entries
    // above that one instead: what was opened over a screen goes back to it.
    QCoro::Task<> navigate(QString target, QVariantMap arguments = {});
    // Shows target above what is shown; completes with pop()'s result when it leaves the stack
    // (an invalid QVariant when a navigate removed it, a guard redirected it, or it never landed).
    QCoro::Task<QVariant> push(QString target, QVariantMap arguments = {});
    // Closes the topmost entry; false when only one is left.
    bool pop(QVariant result = {});

    // The path shown (the top entry's), "/a/b/".
    QString path() const { return m_path; }
    bool canPop() const { return m_stack.size() > 1; }
    // Resolves target against the path shown, as a relative reference against a base URI.
    QString resolve(const QString &target) const { return RouteTable::resolve(m_path, target); }

    Injector &injector() const { return *m_rootScope; }
    bool isBound(const Module &module) const;

    // The pages of owner's inner outlet (or of the window's, for null), bottom to top.
    QList<RouteContext *> pages(const RouteContext *owner) const;
    // The pages of the path shown, outermost first.
    QList<RouteContext *> shown() const;

signals:
    void pathChanged();
    void stackChanged();

private:
    enum class Mode { Replace, Push };
    class PushResult;
    struct Entry {
        QString path;
        std::vector<std::shared_ptr<RouteContext>> pages;
        std::vector<const RouteNode *> mounts;
        std::shared_ptr<PushResult> result;
    };

    QCoro::Task<bool> go(QString target, QVariantMap arguments, Mode mode,
                         std::shared_ptr<PushResult> result);
    void commit(const RouteMatch &match, const QVariantMap &arguments, Mode mode,
                std::shared_ptr<PushResult> result);
    void settle(std::vector<Entry> removed, const QVariant &result);

    // Bound first: declaring the routes may already ask the root for objects (guards).
    std::shared_ptr<ModuleScope> m_rootScope;
    RouteTable m_table;
    std::map<const RouteNode *, std::shared_ptr<ModuleScope>> m_scopes;
    std::vector<Entry> m_stack;
    QString m_path = QStringLiteral("/");
    QString m_loggedPath;
    quint64 m_generation = 0;
};
