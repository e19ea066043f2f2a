#include "device_info_utils.h"

#include <QCoreApplication>

namespace ColetaDados::DeviceInfoUtils {

QString versaoProduto() {
    return QCoreApplication::applicationVersion().section(u'+', 0, 0);
}

QCoro::Task<OrderedJsonObject> getAll(std::shared_ptr<DeviceInfoProvider> device) {
    if (!device)
        device = DeviceInfoProvider::forCurrentPlatform();
    OrderedJsonObject info;
    info.insert(QStringLiteral("versaoProduto"), versaoProduto());
    info.insert(QStringLiteral("serialDispositivo"), co_await device->serial());
    info.insert(QStringLiteral("modeloDispositivo"), co_await device->manufacturer());
    info.insert(QStringLiteral("sistemaOperacional"), device->sistemaOperacional());
    info.insert(QStringLiteral("versaoSistemaOperacional"),
                co_await device->versaoSistemaOperacional());
    co_return info;
}

} // namespace ColetaDados::DeviceInfoUtils
