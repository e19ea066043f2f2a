#include "command_runner.h"

#include "utils/core/app_exception.h"

#include <QCoroSignal>
#include <QProcess>
#include <chrono>

namespace ColetaDados {

namespace {

// QCoro 0.8 delivers an awaited signal through a queued call with all its arguments, and a queued
// call has no value for the private tag of QProcess::stateChanged (binding it is undefined
// behaviour). The state changes are relayed through a signal of our own, without the tag.
class StateRelay : public QObject {
    Q_OBJECT
public:
    explicit StateRelay(QProcess *process) {
        connect(process, &QProcess::stateChanged, this, &StateRelay::changed);
    }

signals:
    void changed();
};

} // namespace

QCoro::Task<QByteArray> runCommand(QString program, QStringList arguments) {
    using namespace std::chrono_literals;
    const QString command = (QStringList{program} + arguments).join(u' ');
    QProcess process;
    StateRelay relay(&process);
    // wmic waits for input until its standard input is closed.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    // Follows the state itself: a program that cannot start never emits `started`, so waiting for
    // that signal would hold the event until its time limit. A hung command must not keep its
    // event waiting for ever either.
    while (process.state() != QProcess::NotRunning) {
        if (!co_await qCoro(&relay, &StateRelay::changed, 30s))
            throw AppException(
                QStringLiteral("O comando \"%1\" não terminou a tempo.").arg(command));
    }
    if (process.error() == QProcess::FailedToStart)
        throw AppException(QStringLiteral("Não foi possível executar \"%1\": %2")
                               .arg(command, process.errorString()));
    co_return process.readAllStandardOutput();
}

} // namespace ColetaDados

#include "command_runner.moc"
