#pragma once

#include "app_exception.h"

#include <QJSEngine>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <iterator>
#include <string_view>

// For the enumerations whose members are the rows of one constexpr table: `value`, description and
// name of a member are read from its row, so an enumeration writes them only there.

// A row: what the point of sale or the service stores, the text and the member's identifier.
struct MembroEnum {
    int value;
    const char16_t *descricao;
    const char16_t *name;
};

// The first row of `tabela` whose value is `value`, or null.
template <class Membro, std::size_t N>
constexpr const Membro *procurarMembro(const Membro (&tabela)[N], qint64 value) {
    for (const Membro &membro : tabela) {
        if (membro.value == value)
            return &membro;
    }
    return nullptr;
}

// The first row of `tabela` whose value is `value`; NoSuchElementError when there is none. For the
// C++ enumerations that keep their rows beside the enum.
template <class Membro, std::size_t N>
const Membro &membroDaTabela(const Membro (&tabela)[N], qint64 value) {
    if (const Membro *membro = procurarMembro(tabela, value))
        return *membro;
    throw NoSuchElementError();
}

// The common part of such an enumeration: a value type holding the position of its row. `Derived`
// makes this class a friend and declares, static constexpr:
//   membros       the rows (MembroEnum or a struct derived from it), in declaration order;
//   desconhecido  the no-such-element message, %1 standing for the value;
//   nenhum        optional, a row for the default, which is then no member.
// Without `nenhum` the default is the first member: a value type needs one.
template <class Derived> class TabelaEnum {
public:
    int value() const { return membro().value; }
    QString descricao() const { return QString::fromUtf16(membro().descricao); }
    // The member's identifier, e.g. "emAndamento".
    QString name() const { return QString::fromUtf16(membro().name); }
    // Position in declaration order.
    int index() const { return m_index; }

    // Every member, in declaration order.
    static const QList<Derived> &values() {
        static const QList<Derived> todos = [] {
            QList<Derived> lista;
            for (int i = 0; i < quantidade(); ++i)
                lista.append(doIndice(i));
            return lista;
        }();
        return todos;
    }

    // The first member whose value is `value`; NoSuchElementError when there is none.
    static Derived getByValue(qint64 value) {
        if (const auto *linha = procurarMembro(Derived::membros, value))
            return doIndice(int(linha - std::begin(Derived::membros)));
        throw NoSuchElementError(QString::fromUtf16(Derived::desconhecido).arg(value));
    }

    friend constexpr bool operator==(const Derived &a, const Derived &b) {
        return a.m_index == b.m_index;
    }

protected:
    static constexpr int quantidade() { return int(std::size(Derived::membros)); }

    // The member whose row is named `nome`, for the definitions of the members: a name no row has
    // does not compile.
    static consteval Derived doNome(std::u16string_view nome) {
        for (int i = 0; i < quantidade(); ++i) {
            if (std::u16string_view(Derived::membros[i].name) == nome)
                return doIndice(i);
        }
        throw "no row has this name";
    }

    static constexpr Derived doIndice(int index) {
        Derived resultado;
        resultado.m_index = index;
        return resultado;
    }

    constexpr const auto &membro() const {
        if constexpr (requires { Derived::nenhum; }) {
            if (m_index < 0)
                return Derived::nenhum;
        }
        return Derived::membros[m_index];
    }

private:
    static constexpr int indicePadrao() {
        if constexpr (requires { Derived::nenhum; })
            return -1;
        return 0;
    }

    int m_index = indicePadrao();
};

// getByValue for a QML singleton `context`: an unknown value becomes a JavaScript error instead of
// a C++ exception.
template <typename Enum> QVariant enumByValueForQml(const QObject *context, int value) {
    try {
        return QVariant::fromValue(Enum::getByValue(value));
    } catch (const NoSuchElementError &error) {
        if (QJSEngine *engine = qjsEngine(context))
            engine->throwError(error.message());
        return {};
    }
}

// The QML singleton of an enumeration (QML_NAMED_ELEMENT as the enumeration, QML_SINGLETON) lists
// `values` and looks members up with getByValue; moc expands these macros.
#define TABELA_ENUM_QML(Enum)                                                                      \
    Q_PROPERTY(QList<Enum> values READ values CONSTANT)                                            \
public:                                                                                            \
    using QObject::QObject;                                                                        \
    QList<Enum> values() const {                                                                   \
        return Enum::values();                                                                     \
    }                                                                                              \
    Q_INVOKABLE QVariant getByValue(int value) const {                                             \
        return enumByValueForQml<Enum>(this, value);                                               \
    }

// One member as a constant property of the singleton: StatusPedidoEnum.emAndamento.
#define TABELA_ENUM_QML_MEMBRO(Enum, nome)                                                         \
    Q_PROPERTY(Enum nome READ nome CONSTANT)                                                       \
public:                                                                                            \
    Enum nome() const {                                                                            \
        return Enum::nome;                                                                         \
    }
