#include "enum_aplicativo.h"

#include "utils/core/app_exception.h"

namespace ColetaDados::EnumAplicativo {

QString descricao(Value aplicativo) {
    switch (aplicativo) {
    case tavrik:
        return QStringLiteral("Tavrik");
    }
    return {};
}

Value getByValue(int value) {
    for (const Value member : {tavrik}) {
        if (member == value)
            return member;
    }
    throw NoSuchElementError();
}

} // namespace ColetaDados::EnumAplicativo
