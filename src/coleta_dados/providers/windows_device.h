#pragma once

#include "coleta_dados/providers/command_runner.h"
#include "coleta_dados/providers/device_info_provider.h"

#include <functional>

namespace ColetaDados {

// Where the Windows facts come from; tests replace the commands and the registry.
struct WindowsDeviceSources {
    CommandRunner run;
    std::function<QString()> registryProductName;
    std::function<int()> buildNumber;

    // wmic, the registry and the running system's build number (the last two only on Windows).
    static WindowsDeviceSources system();
};

// Device facts from wmic and the registry. A command that cannot be run, or whose output has no
// second line, fails the query.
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
    QCoro::Task<QString> query(QString arguments);

    WindowsDeviceSources m_sources;
};

} // namespace ColetaDados
