#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Shared by the fuzz targets: the input as the real code receives it, a failed invariant as a
// crash that libFuzzer keeps, and a fixed process set-up.
namespace Fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Text decoded as UTF-8, as from a network body, a database field or a typed text.
inline QString text(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken invariant: says which and with what, then aborts, so libFuzzer saves the input.
[[noreturn]] inline void fail(const char *what, const QString &detail = {}) {
    std::fprintf(stderr, "Invariante violada: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

inline void check(bool ok, const char *what, const QString &detail = {}) {
    if (!ok)
        fail(what, detail);
}

// A zone with daylight saving time in its history (Brazil's until 2019), so that gaps and repeated
// hours of local time are reached; Qt's warnings of rejected input are dropped, failures kept.
inline void setUp() {
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
}

} // namespace Fuzz
