#pragma once

#include <QString>

namespace ColetaDados {

// The maker's products as the telemetry service knows them.
namespace EnumAplicativo {
enum Value { tavrik = 10 };

QString descricao(Value aplicativo);
// Throws NoSuchElementError for a value no member has.
Value getByValue(int value);
} // namespace EnumAplicativo

} // namespace ColetaDados
