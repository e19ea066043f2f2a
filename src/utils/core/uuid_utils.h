#pragma once

#include <QString>

namespace UuidUtils {
// A version-1 (time-based) UUID in its canonical lower-case text form.
QString v1();
} // namespace UuidUtils
