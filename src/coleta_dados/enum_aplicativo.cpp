#include "enum_aplicativo.h"

#include "utils/core/tabela_enum.h"

namespace ColetaDados::EnumAplicativo {

namespace {
struct Membro {
    Value value;
    const char16_t *descricao;
};

constexpr Membro membros[] = {
    {tavrik, u"Tavrik"},
};
} // namespace

QString descricao(Value aplicativo) {
    const Membro *membro = procurarMembro(membros, aplicativo);
    return membro ? QString::fromUtf16(membro->descricao) : QString();
}

Value getByValue(int value) {
    return membroDaTabela(membros, value).value;
}

} // namespace ColetaDados::EnumAplicativo
