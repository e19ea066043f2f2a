#pragma once

#include "route_context.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class Router;

// The router as QML sees it, under the name "Router". A singleton whose create() hands out the
// C++-owned router's facade: the router needs its root module, so QML cannot build it, and C++
// controllers navigate through the same object. Build the router before the QML engine first
// touches "Router" and keep it alive longer than the engine.
class RouterQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)

public:
    explicit RouterQml(Router *router);
    static RouterQml *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString path() const;
    bool canPop() const;

    // Failures are printed (QML cannot catch them); the task then yields undefined.
    Q_INVOKABLE QCoro::QmlTask navigate(const QString &target, const QVariantMap &arguments = {});
    // Yields the value handed to pop() once the pushed page leaves the stack.
    Q_INVOKABLE QCoro::QmlTask push(const QString &target, const QVariantMap &arguments = {});
    Q_INVOKABLE bool pop(const QVariant &result = {});
    Q_INVOKABLE QString resolve(const QString &target) const;

    // For RouterOutlet: the pages its level shows, bottom to top.
    Q_INVOKABLE QList<QObject *> pages(RouteContext *owner) const;

signals:
    void pathChanged();
    void stackChanged();

private:
    QPointer<Router> m_router;
};
