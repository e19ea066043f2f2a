/*
 * Keeps each connection status with its label and colour in one constexpr table, which every
 * lookup here searches. A new status needs a row in it, or its label comes back empty and its
 * colour invalid.
 */
#include "status_conexao_enum.h"

#include "app/shared/theme/paleta_fixa.h"
#include "utils/core/tabela_enum.h"

namespace StatusConexaoEnum {
namespace {
struct Membro {
    Value value;
    const char16_t *descricao;
    QRgb cor;
};

constexpr Membro membros[] = {
    {conectado, u"Conectado", PaletaFixa::green},
    {desconectado, u"Desconectado", PaletaFixa::red},
    {conectando, u"Conectando...", PaletaFixa::orange},
};
} // namespace

QString descricao(Value status) {
    const Membro *membro = procurarMembro(membros, status);
    return membro ? QString::fromUtf16(membro->descricao) : QString();
}

// A value without a row, such as 7 cast to Value, gives an invalid QColor, where getByValue
// throws.
QColor cor(Value status) {
    const Membro *membro = procurarMembro(membros, status);
    return membro ? QColor::fromRgba(membro->cor) : QColor();
}

Value getByValue(int value) {
    return membroDaTabela(membros, value).value;
}
} // namespace StatusConexaoEnum
