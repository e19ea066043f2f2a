/*
 * A closed set of event constants, each wrapping a number that doubles as the index of its
 * description. The private constructor keeps other code from making further numbers, so an event
 * taken from outside as an int has to pass through getByValue.
 */
#pragma once

#include <QList>
#include <QString>

// The usage events the application reports; the description is what the report carries.
class ColetaDadosEventoEnum {
public:
    // Only declared here, because the class is still incomplete inside its own body; the constexpr
    // definitions follow it.
    static const ColetaDadosEventoEnum finalizouItens;
    static const ColetaDadosEventoEnum voltouEtapaItens;
    static const ColetaDadosEventoEnum finalizouPedido;
    static const ColetaDadosEventoEnum voltouEtapaPedido;
    static const ColetaDadosEventoEnum vinculou;
    static const ColetaDadosEventoEnum desvinculou;

    // Every member, in declaration order.
    static const QList<ColetaDadosEventoEnum> &values();
    // Throws NoSuchElementError when no member has `value`.
    static ColetaDadosEventoEnum getByValue(int value);

    constexpr int value() const { return m_value; }
    QString descricao() const;

    friend constexpr bool operator==(ColetaDadosEventoEnum, ColetaDadosEventoEnum) = default;

private:
    constexpr explicit ColetaDadosEventoEnum(int value) : m_value(value) {}
    int m_value;
};

// Inline, so that several sources can include this header without duplicate definitions. Keep the
// numbers contiguous from 0.
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouItens{0};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaItens{1};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouPedido{2};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaPedido{3};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::vinculou{4};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::desvinculou{5};
