#pragma once

#include "coleta_dados/ordered_json.h"
#include "coleta_dados/providers/device_info_provider.h"

#include <QCoroTask>
#include <memory>

namespace ColetaDados::DeviceInfoUtils {

// "versaoProduto", "serialDispositivo", "modeloDispositivo", "sistemaOperacional",
// "versaoSistemaOperacional", in this order, gathered anew on every call. Without a provider,
// the current platform's is used.
QCoro::Task<OrderedJsonObject> getAll(std::shared_ptr<DeviceInfoProvider> device = {});

// The application's version without a build number ("1.2.0+7" gives "1.2.0").
QString versaoProduto();

} // namespace ColetaDados::DeviceInfoUtils
