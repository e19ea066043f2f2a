#pragma once

#include "utils/core/blocking_wait.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <optional>

// Runs a coroutine to completion on the event loop and returns its result; failures rethrow.
template <typename T> T await(QCoro::Task<T> task) {
    return blockingWait(std::move(task));
}
inline void await(QCoro::Task<> task) {
    blockingWait(std::move(task));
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

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                     : std::nullopt) {
        apply(value);
    }
    ~ScopedEnv() { apply(m_previous); }

private:
    void apply(const std::optional<QByteArray> &value) {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// The checkout and the built programs a test starts, named by the environment ctest gives each
// test. They are not compiled in, so that a clone elsewhere reuses the compiler cache.
inline QString caminhoDoTeste(const char *variavel) {
    const QString caminho = qEnvironmentVariable(variavel);
    if (caminho.isEmpty())
        qFatal("%s is not set: run the tests through ctest (scripts/test).", variavel);
    return caminho;
}
inline QString fonteDoTeste(const char *relativo) {
    return caminhoDoTeste("TAVRIK_SOURCE_DIR") + QLatin1String(relativo);
}
