#include "log_utils.h"

#include "utils/core/app_exception.h"
#include "utils/core/app_paths.h"
#include "utils/core/clock.h"
#include "utils/extensions/date_time_extension.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString LogUtils::_loadLogsPath() {
    return QDir::toNativeSeparators(AppPaths::dataFolder() + QStringLiteral("/logs/"));
}

void LogUtils::saveLog(const QString &error, const QString &stackTrace,
                       std::optional<bool> connectionOpen) {
    const QDateTime now = Clock::instance()->now();
    const QString dir = _loadLogsPath();
    const QString path = dir + QStringLiteral("log_") +
                         DateTimeExtension::formattedOnlyShortDate(now).replace(u'/', u'-') +
                         QStringLiteral(".txt");
    if (!QDir().mkpath(dir))
        throw AppException(QStringLiteral("Não foi possível criar a pasta de logs: ") + dir);

    QString entry = QStringLiteral("     Data e hora: ") + DateTimeExtension::formatted(now) +
                    QStringLiteral("\n     \n     Error: ") + error +
                    QStringLiteral("\n     \n     Stack: ") + stackTrace +
                    QStringLiteral("\n     \n     ");
    if (connectionOpen)
        entry += QStringLiteral("Connection open: ") +
                 (*connectionOpen ? QStringLiteral("true") : QStringLiteral("false"));
    entry += QStringLiteral("\n      \n    ");

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entry.toUtf8()) < 0 ||
        !file.flush())
        throw AppException(QStringLiteral("Não foi possível gravar o log em ") + path +
                           QStringLiteral(": ") + file.errorString());
    qDebug().noquote() << "Log salvo em: " + path;
}

void LogUtils::saveLogOrPrint(const QString &error, const QString &stackTrace,
                              std::optional<bool> connectionOpen) noexcept {
    try {
        saveLog(error, stackTrace, connectionOpen);
    } catch (...) {
        qDebug().noquote() << "Não foi possível gravar o log:"
                           << errorText(std::current_exception()) << '\n'
                           << errorStackTrace(std::current_exception()) << "\nO log era:" << error;
    }
}

void LogUtils::deleteOldLogs() {
    const QDir dir(_loadLogsPath());
    if (!dir.exists())
        throw AppException(QStringLiteral("Pasta de logs não encontrada: ") + dir.path());
    const QDateTime now = Clock::instance()->now();
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (!file.fileName().contains(QStringLiteral("log_")))
            continue;
        const qint64 days = file.lastModified().msecsTo(now) / (24LL * 60 * 60 * 1000);
        if (days <= 10)
            continue;
        // One file that cannot go must not keep the others: say which and why, then go on.
        QFile old(file.filePath());
        if (!old.remove())
            qWarning().noquote() << "Não foi possível apagar o log antigo" << old.fileName() + u':'
                                 << old.errorString();
    }
}
