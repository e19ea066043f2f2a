#pragma once

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

// Runs a coroutine to completion on the event loop and returns its result; failures rethrow.
template <typename T> T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

// Switches the working directory for the scope of a test (log files, local database).
class ScopedWorkingDir {
public:
    ScopedWorkingDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScopedWorkingDir() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
