/*
 * Picks the provider at compile time: Windows has its own, and other builds get the Linux one.
 */
#include "device_info_provider.h"

#include "linux_device.h"
#include "windows_device.h"

namespace ColetaDados {

std::shared_ptr<DeviceInfoProvider> DeviceInfoProvider::forCurrentPlatform() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsDevice>();
#else
    return std::make_shared<LinuxDevice>();
#endif
}

} // namespace ColetaDados
