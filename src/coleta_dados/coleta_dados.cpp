#include "coleta_dados.h"

#include "coleta_dados/api/coleta_dados_api.h"
#include "coleta_dados/utils/device_info_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

#include <QDebug>

namespace ColetaDados {

namespace {
const QString kContext = QStringLiteral("Coleta de dados");

void printFailure(const std::exception_ptr &error, const QString &evento) {
    QString stack = errorStackTrace(error);
    if (stack.isEmpty())
        stack = captureStackTrace(2);
    qWarning().noquote() << kContext + QStringLiteral(" (") + evento + QStringLiteral("): ") +
                                errorText(error) + u'\n' + stack;
}
} // namespace

bool isTestRun() {
    return !qEnvironmentVariableIsEmpty(kTestRunVariable);
}

QCoro::Task<> event(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device) {
    if (isTestRun())
        co_return;
    try {
        OrderedJsonObject report = co_await DeviceInfoUtils::getAll(std::move(device));
        report.insert(dados.toMap());
        co_await Api::post(std::move(report));
    } catch (...) {
        printFailure(std::current_exception(), dados.evento);
    }
}

void fireEvent(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device) {
    fireAndForget(event(std::move(dados), std::move(device)), kContext);
}

} // namespace ColetaDados
