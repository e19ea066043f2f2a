#pragma once

#include <QCoroTask>
#include <QString>

// Decides whether a route, and every route below it, may be entered; when not, the router goes to
// redirectTo() instead.
class RouteGuard {
public:
    explicit RouteGuard(QString redirectTo) : m_redirectTo(std::move(redirectTo)) {}
    virtual ~RouteGuard() = default;

    virtual QCoro::Task<bool> canActivate(QString path) = 0;
    const QString &redirectTo() const { return m_redirectTo; }

private:
    QString m_redirectTo;
};
