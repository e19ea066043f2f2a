/*
 * Records where an error was raised and later turns a caught exception into text and a stack.
 * AppException captures its stack while it is constructed; errorText and errorStackTrace rethrow a
 * stored exception to learn its type, and stackOf takes a fresh capture when the exception brings
 * no stack. The platform decides which captureStackTrace body is compiled, and the last one
 * returns an empty string, so callers must accept an empty stack.
 */
#include "app_exception.h"

#include <QStringList>
#include <memory>

// The stack as the platform can give it: symbols from glibc's backtrace, modules and offsets on
// Windows (read them with the program's PDB), none elsewhere.
#if defined(Q_OS_WIN)
#include <QFileInfo>
#include <windows.h>
#elif __has_include(<execinfo.h>)
#include <cxxabi.h>
#include <execinfo.h>
#define TAVRIK_BACKTRACE 1
#endif

// Members initialise in declaration order, so m_message is set before toString() builds m_what
// from it. The 2 drops the frames of captureStackTrace and of this constructor.
AppException::AppException(QString message)
    : m_message(std::move(message)), m_stackTrace(captureStackTrace(2)),
      m_what(toString().toStdString()) {}

#ifdef TAVRIK_BACKTRACE
static QString demangleFrame(const char *frame) {
    // Frames look like "binary(mangled+0x1f) [0xaddr]".
    const QString text = QString::fromLocal8Bit(frame);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype plus = text.indexOf(u'+', open);
    // Returns frames without a parenthesis or without a name, as in "app(+0x1f)", where plus
    // equals open + 1. In "app(_Z3foov+0x1f)" open is 3 and plus is 11, so the name is the 7
    // characters from index 4.
    if (open < 0 || plus <= open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLatin1();
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name)
        return text;
    return text.left(open + 1) + QString::fromLocal8Bit(name.get()) + text.mid(plus);
}

QString captureStackTrace(int skipFrames) {
    void *frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one malloc block holding both the pointers and their texts, so a
    // single free releases everything.
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = skipFrames; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(demangleFrame(symbols.get()[i]));
    return lines.join(u'\n');
}
#elif defined(Q_OS_WIN)
QString captureStackTrace(int skipFrames) {
    void *frames[64];
    const USHORT count = CaptureStackBackTrace(DWORD(skipFrames), 64, frames, nullptr);
    QStringList lines;
    for (USHORT i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<quintptr>(frames[i]);
        HMODULE module = nullptr;
        wchar_t path[MAX_PATH] = {};
        QString frame = QStringLiteral("0x") + QString::number(address, 16);
        // UNCHANGED_REFCOUNT takes no reference on the module, so there is nothing to release
        // afterwards.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(frames[i]), &module) &&
            GetModuleFileNameW(module, path, MAX_PATH) > 0)
            frame = QFileInfo(QString::fromWCharArray(path)).fileName() + QStringLiteral("+0x") +
                    QString::number(address - reinterpret_cast<quintptr>(module), 16);
        lines << QStringLiteral("#%1 %2").arg(i).arg(frame);
    }
    return lines.join(u'\n');
}
#else
QString captureStackTrace(int) {
    return {};
}
#endif

QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        // This handler must precede the one for std::exception, its base class, which would
        // otherwise catch it first.
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString errorStackTrace(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.stackTrace();
    } catch (...) {
        return {};
    }
}

QString stackOf(const std::exception_ptr &error, int skipFrames) {
    const QString stack = errorStackTrace(error);
    // Skips captureStackTrace and this function.
    return stack.isEmpty() ? captureStackTrace(2 + skipFrames) : stack;
}
