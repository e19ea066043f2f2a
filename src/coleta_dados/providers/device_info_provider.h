#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

namespace ColetaDados {

// Where one platform finds the facts that describe the device in a telemetry report.
class DeviceInfoProvider {
public:
    virtual ~DeviceInfoProvider() = default;

    virtual QCoro::Task<QString> serial() = 0;
    // Sent as the device's model.
    virtual QCoro::Task<QString> manufacturer() = 0;
    virtual QString sistemaOperacional() const = 0;
    virtual QCoro::Task<QString> versaoSistemaOperacional() = 0;

    // The provider for the platform this program runs on.
    static std::shared_ptr<DeviceInfoProvider> forCurrentPlatform();
};

} // namespace ColetaDados
