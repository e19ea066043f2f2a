#pragma once

#include "coleta_dados/dados_evento.h"
#include "coleta_dados/providers/device_info_provider.h"

#include <QCoroTask>
#include <memory>

// Usage telemetry: one report per event, made of the device information followed by the event,
// posted to the telemetry service. Reporting never fails the caller: every failure is printed
// (with its stack) to the debug output and the event is dropped; nothing is queued or retried.
namespace ColetaDados {

// The environment variable that marks an automated test run; while it holds any non-empty text
// no report is sent. The test harness sets it for every test; a test that needs a real post
// unsets it for its own duration.
inline constexpr char kTestRunVariable[] = "TAVRIK_TEST_RUN";
bool isTestRun();

// Gathers the device information and posts the report. Never throws. Without a provider, the
// current platform's is used.
QCoro::Task<> event(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device = {});

// Starts event() without waiting for it, for callers that must not be held up.
void fireEvent(DadosEvento dados, std::shared_ptr<DeviceInfoProvider> device = {});

} // namespace ColetaDados
