#pragma once

#include "coleta_dados/providers/linux_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Stand-ins for the files a Linux machine describes itself with, in a temporary directory.
class DeviceFixture {
public:
    // Writes a source file; a null text leaves it missing.
    void write(const QString &name, const QString &text) {
        if (text.isNull())
            return;
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    // A directory in place of a file cannot be read as one.
    void makeUnreadable(const QString &name) { QDir(m_dir.path()).mkpath(name); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    ColetaDados::LinuxDeviceSources sources() const {
        return {{path(QStringLiteral("product_uuid")), path(QStringLiteral("product_serial")),
                 path(QStringLiteral("machine-id"))},
                path(QStringLiteral("sys_vendor")),
                {path(QStringLiteral("etc-os-release")), path(QStringLiteral("lib-os-release"))}};
    }
    std::shared_ptr<ColetaDados::LinuxDevice> device() const {
        return std::make_shared<ColetaDados::LinuxDevice>(sources());
    }

private:
    QTemporaryDir m_dir;
};
