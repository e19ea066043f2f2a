#include "app_exception.h"

#include <QStringList>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

AppException::AppException(QString message)
    : m_message(std::move(message)), m_stackTrace(captureStackTrace(2)),
      m_what(toString().toStdString()) {}

static QString demangleFrame(const char *frame) {
    // Frames look like "binary(mangled+0x1f) [0xaddr]".
    const QString text = QString::fromLocal8Bit(frame);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype plus = text.indexOf(u'+', open);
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
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = skipFrames; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(demangleFrame(symbols.get()[i]));
    return lines.join(u'\n');
}

QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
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
