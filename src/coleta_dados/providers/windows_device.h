#pragma once

#include "coleta_dados/providers/command_runner.h"
#include "coleta_dados/providers/device_info_provider.h"
#include "coleta_dados/providers/smbios.h"

#include <functional>

namespace ColetaDados {

// Where the Windows facts come from; tests replace the commands and the registry.
struct WindowsDeviceSources {
    CommandRunner run;
    std::function<QString()> registryProductName;
    std::function<int()> buildNumber;
    // The firmware's SMBIOS structure table, where wmic itself reads; empty when unknown.
    std::function<QByteArray()> smbios = [] { return QByteArray(); };

    // wmic, the registry, the running system's build number and the firmware tables (the last
    // three only on Windows).
    static WindowsDeviceSources system();
};

// Device facts from wmic and the registry. Recent Windows ships without wmic: when it cannot be
// run, the same facts come from the firmware's SMBIOS tables. A query that has neither, or whose
// command output has no second line, fails.
class WindowsDevice final : public DeviceInfoProvider {
public:
    WindowsDevice() : WindowsDevice(WindowsDeviceSources::system()) {}
    explicit WindowsDevice(WindowsDeviceSources sources) : m_sources(std::move(sources)) {}

    // The product UUID, or the BIOS serial number when the UUID is empty. Both always run.
    QCoro::Task<QString> serial() override;
    QCoro::Task<QString> manufacturer() override;
    QString sistemaOperacional() const override { return QStringLiteral("Windows"); }
    QCoro::Task<QString> versaoSistemaOperacional() override;

    // The second line of a command's output, trimmed.
    static QString secondLine(const QByteArray &output, const QString &command);
    // Windows 11 still names itself "Windows 10" in the registry; the build number tells.
    static QString productName(QString registryName, int buildNumber);

private:
    // `campo` picks the fact from the SMBIOS tables when wmic cannot be run.
    QCoro::Task<QString> query(QString arguments, QString SistemaSmbios::*campo);

    WindowsDeviceSources m_sources;
};

} // namespace ColetaDados
