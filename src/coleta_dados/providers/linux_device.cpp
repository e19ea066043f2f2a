/*
 * Reads the Linux facts from small text files whose paths come from m_sources. readFile() answers
 * a failure with empty bytes, so the methods on top of it need no error path. The tasks contain no
 * co_await, so the files are read on the caller's thread before it goes on.
 */
#include "linux_device.h"

#include <QFile>
#include <QFileInfo>

namespace ColetaDados {

namespace {
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Shell-style value: double quotes allow backslash escapes, single quotes are literal.
QString unquote(const QString &value) {
    if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
        return value.sliced(1, value.size() - 2);
    if (value.size() < 2 || value.front() != u'"' || value.back() != u'"')
        return value;
    QString text;
    const QString inner = value.sliced(1, value.size() - 2);
    // A backslash is skipped and the character after it kept, so a\"b becomes a"b; a lone
    // backslash at the end stays.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == u'\\' && i + 1 < inner.size())
            ++i;
        text += inner.at(i);
    }
    return text;
}
} // namespace

QString LinuxDevice::prettyName(const QByteArray &osRelease) {
    const QString text = QString::fromUtf8(osRelease);
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        // "PRETTY_NAME=" is 12 characters long, so the slice starts at the value.
        if (trimmed.startsWith(u"PRETTY_NAME="))
            return unquote(trimmed.sliced(12).toString()).trimmed();
    }
    return {};
}

QCoro::Task<QString> LinuxDevice::serial() {
    for (const QString &path : m_sources.serialFiles) {
        // Trimming drops the final newline and makes a blank file count as empty, which moves on
        // to the next path.
        const QString value = QString::fromUtf8(readFile(path)).trimmed();
        if (!value.isEmpty())
            co_return value;
    }
    co_return QString();
}

QCoro::Task<QString> LinuxDevice::manufacturer() {
    co_return QString::fromUtf8(readFile(m_sources.vendorFile)).trimmed();
}

QCoro::Task<QString> LinuxDevice::versaoSistemaOperacional() {
    for (const QString &path : m_sources.osReleaseFiles) {
        if (QFileInfo::exists(path))
            co_return prettyName(readFile(path));
    }
    co_return QString();
}

} // namespace ColetaDados
