#pragma once

#include "utils/connectivity_utils.h"

#include <QString>

namespace ZelmoErro {
// The user-facing message for a failed request of the cloud point of sale: the error body's
// "title", a line break and its "errors" -> "messages" joined by ", "; or, when the body does not
// have them or they are all blank, a text chosen by the kind of failure. Never blank.
QString mensagem(const FalhaHttp &falha);
} // namespace ZelmoErro
