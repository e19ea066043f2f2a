#pragma once

#include <QObject>
#include <QPointer>

// The one rule for a coroutine that may outlive the object it works for: take a guard before the
// first co_await, check it after every resumption, and touch nothing of the object once it says
// the object is gone. Parameters are taken by value; nothing is held by reference across a wait.
class LifeGuard {
public:
    explicit LifeGuard(const QObject *owner) : m_owner(owner) {}

    bool alive() const { return !m_owner.isNull(); }
    explicit operator bool() const { return alive(); }

private:
    QPointer<const QObject> m_owner;
};
