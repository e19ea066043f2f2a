#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

namespace ColetaDados {

// Runs a program to its end and returns its standard output.
using CommandRunner =
    std::function<QCoro::Task<QByteArray>(QString program, QStringList arguments)>;

// The real runner: a child process awaited on the event loop. Throws AppException when the
// program cannot be started or hangs (30 s without a change of state).
QCoro::Task<QByteArray> runCommand(QString program, QStringList arguments);

} // namespace ColetaDados
