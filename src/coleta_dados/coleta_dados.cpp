#include "coleta_dados.h"

#include "coleta_dados/coleta_dados_api.h"
#include "coleta_dados/device_info_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

namespace ColetaDados {

namespace {
const QString kContext = QStringLiteral("Coleta de dados");
} // namespace

bool isTestRun() {
    return !qEnvironmentVariableIsEmpty(kTestRunVariable);
}

QCoro::Task<> event(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device) {
    if (isTestRun())
        co_return;
    try {
        OrderedJsonObject report = co_await DeviceInfoUtils::getAll(std::move(device));
        // An event key equal to a device key would overwrite that value in place.
        report.insert(dados.toMap());
        co_await Api::post(std::move(report));
    } catch (...) {
        printError(kContext + QStringLiteral(" (") + dados.evento + u')', std::current_exception());
    }
}

// Moved into event()'s parameters, the arguments outlive this call.
void fireEvent(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device) {
    fireAndForget(event(std::move(dados), std::move(device)), kContext);
}

} // namespace ColetaDados
