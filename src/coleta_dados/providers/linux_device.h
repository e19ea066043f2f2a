#pragma once

#include "coleta_dados/providers/device_info_provider.h"

#include <QStringList>

namespace ColetaDados {

// Files the Linux facts are read from; tests point them at fixtures.
struct LinuxDeviceSources {
    // The first one that can be read and is not blank gives the serial. The DMI files are
    // readable by root only on most systems, so a desktop user usually gets the machine id.
    QStringList serialFiles{QStringLiteral("/sys/class/dmi/id/product_uuid"),
                            QStringLiteral("/sys/class/dmi/id/product_serial"),
                            QStringLiteral("/etc/machine-id")};
    QString vendorFile{QStringLiteral("/sys/class/dmi/id/sys_vendor")};
    // The first one that exists is used, as os-release(5) prescribes.
    QStringList osReleaseFiles{QStringLiteral("/etc/os-release"),
                               QStringLiteral("/usr/lib/os-release")};
};

// Device facts from the machine's own files. A missing or unreadable source gives empty text.
class LinuxDevice final : public DeviceInfoProvider {
public:
    LinuxDevice() = default;
    explicit LinuxDevice(LinuxDeviceSources sources) : m_sources(std::move(sources)) {}

    QCoro::Task<QString> serial() override;
    QCoro::Task<QString> manufacturer() override;
    QString sistemaOperacional() const override { return QStringLiteral("Linux"); }
    QCoro::Task<QString> versaoSistemaOperacional() override;

    // PRETTY_NAME of an os-release text, unquoted; empty when absent.
    static QString prettyName(const QByteArray &osRelease);

private:
    LinuxDeviceSources m_sources;
};

} // namespace ColetaDados
