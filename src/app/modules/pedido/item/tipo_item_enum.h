/*
 * Defines the item kinds as a value type backed by a constexpr table, and a QML singleton that
 * exposes them by name. TabelaEnum takes the class as its own template argument.
 */
#pragma once

#include "utils/core/tabela_enum.h"

#include <QtQml/qqmlregistration.h>

// How an item is composed: one product, several flavours, or a combination of products.
class TipoItemEnum : public TabelaEnum<TipoItemEnum> {
    Q_GADGET
    QML_VALUE_TYPE(tipoItemEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    // Only declared here because the class is still incomplete; the constexpr definitions have to
    // follow its closing brace.
    static const TipoItemEnum normal;
    static const TipoItemEnum multissabor;
    static const TipoItemEnum combo;

private:
    // Gives the base access to the private table and message below.
    friend TabelaEnum;
    static constexpr MembroEnum membros[] = {
        {1, u"Normal", u"normal"},
        {2, u"Multissabor", u"multissabor"},
        {3, u"Combo", u"combo"},
    };
    static constexpr const char16_t *desconhecido = u"Tipo de item desconhecido: %1";
};

// The argument is spelled as in the third column of membros, so a rename has to change both.
inline constexpr TipoItemEnum TipoItemEnum::normal = doNome(u"normal");
inline constexpr TipoItemEnum TipoItemEnum::multissabor = doNome(u"multissabor");
inline constexpr TipoItemEnum TipoItemEnum::combo = doNome(u"combo");

// The members as QML sees them: TipoItemEnum.multissabor, TipoItemEnum.getByValue(2).
class TipoItemEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TipoItemEnum)
    QML_SINGLETON
    TABELA_ENUM_QML_MEMBRO(TipoItemEnum, normal)
    TABELA_ENUM_QML_MEMBRO(TipoItemEnum, multissabor)
    TABELA_ENUM_QML_MEMBRO(TipoItemEnum, combo)
    TABELA_ENUM_QML(TipoItemEnum)
};
