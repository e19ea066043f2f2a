/*
 * Answers the device questions by running wmic and taking the second line of its output. query()
 * is the shared path: it tries the command first and reads the SMBIOS table only when running it
 * threw. The version takes another path, from the registry name corrected by the build number.
 * System access goes through the functions in m_sources.
 */
#include "windows_device.h"

#include "utils/core/app_exception.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <QOperatingSystemVersion>
#include <QSettings>
#include <windows.h>
#endif

namespace ColetaDados {

namespace {
constexpr int kFirstWindows11Build = 22000;

// The two mark bytes are cut off before decoding; output without the mark is read in the local
// 8-bit encoding.
QString decode(const QByteArray &output) {
    // Redirected wmic output is sometimes UTF-16 with a byte order mark.
    if (output.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(output.sliced(2));
    return QString::fromLocal8Bit(output);
}

QString systemProductName() {
#ifdef Q_OS_WIN
    // The 64-bit view is named explicitly, since a 32-bit program would otherwise be redirected to
    // its own part of the registry.
    const QSettings key(
        QStringLiteral(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion)"),
        QSettings::Registry64Format);
    return key.value(QStringLiteral("ProductName")).toString();
#else
    return {};
#endif
}

int systemBuildNumber() {
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current().microVersion();
#else
    return 0;
#endif
}

QByteArray systemSmbios() {
#ifdef Q_OS_WIN
    // A header of 8 bytes (calling method, version, DMI revision, length), then the table.
    constexpr DWORD kRsmb = 'R' << 24 | 'S' << 16 | 'M' << 8 | 'B';
    // Called without a buffer, the function returns the size it needs; 8 bytes or fewer leave no
    // room for a table.
    const UINT size = GetSystemFirmwareTable(kRsmb, 0, nullptr, 0);
    if (size <= 8)
        return {};
    QByteArray raw(qsizetype(size), Qt::Uninitialized);
    // A result other than the announced size means the buffer was not filled as expected, so it is
    // dropped.
    if (GetSystemFirmwareTable(kRsmb, 0, raw.data(), size) != size)
        return {};
    return raw.sliced(8);
#else
    return {};
#endif
}
} // namespace

WindowsDeviceSources WindowsDeviceSources::system() {
    return {runCommand, systemProductName, systemBuildNumber, systemSmbios};
}

// For "UUID\r\nABC \r\n" the split gives "UUID\r", "ABC \r" and "", and trimming the second leaves
// "ABC". Output without a line break gives one element and throws.
QString WindowsDevice::secondLine(const QByteArray &output, const QString &command) {
    const QStringList lines = decode(output).split(u'\n');
    if (lines.size() < 2)
        throw AppException(
            QStringLiteral("O comando \"%1\" não devolveu o valor esperado.").arg(command));
    return lines.at(1).trimmed();
}

QString WindowsDevice::productName(QString registryName, int buildNumber) {
    // Build 22000 turns "Windows 10 Pro" into "Windows 11 Pro"; build 19045 leaves it alone.
    if (buildNumber >= kFirstWindows11Build)
        registryName.replace(QStringLiteral("10"), QStringLiteral("11"));
    return registryName;
}

QCoro::Task<QString> WindowsDevice::query(QString arguments, QString SistemaSmbios::*campo) {
    const QString command = QStringLiteral("wmic ") + arguments;
    QByteArray output;
    std::exception_ptr semWmic;
    try {
        // The split is at each space, so a single argument cannot itself contain one.
        output = co_await m_sources.run(QStringLiteral("wmic"), arguments.split(u' '));
    } catch (...) {
        // Kept so that the original failure can be rethrown if the tables have no answer either.
        semWmic = std::current_exception();
    }
    // Outside the try block, so output without a second line fails the query instead of switching
    // to SMBIOS.
    if (!semWmic)
        co_return secondLine(output, command);
    const std::optional<SistemaSmbios> sistema = sistemaSmbios(m_sources.smbios());
    if (!sistema)
        std::rethrow_exception(semWmic);
    // The chosen field may be empty, which serial() treats as a missing UUID.
    co_return (*sistema).*campo;
}

QCoro::Task<QString> WindowsDevice::serial() {
    const QString uuid = co_await query(QStringLiteral("csproduct get UUID"), &SistemaSmbios::uuid);
    const QString biosSerial =
        co_await query(QStringLiteral("bios get serialnumber"), &SistemaSmbios::serial);
    co_return uuid.isEmpty() ? biosSerial : uuid;
}

QCoro::Task<QString> WindowsDevice::manufacturer() {
    co_return co_await query(QStringLiteral("computersystem get manufacturer"),
                             &SistemaSmbios::fabricante);
}

QCoro::Task<QString> WindowsDevice::versaoSistemaOperacional() {
    co_return productName(m_sources.registryProductName(), m_sources.buildNumber());
}

} // namespace ColetaDados
