#pragma once

#include <QList>
#include <QString>

// The usage events the application reports; the description is what the report carries.
class ColetaDadosEventoEnum {
public:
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
    QString descricao() const { return QString::fromUtf8(m_descricao); }

    friend constexpr bool operator==(ColetaDadosEventoEnum a, ColetaDadosEventoEnum b) {
        return a.m_value == b.m_value;
    }

private:
    constexpr ColetaDadosEventoEnum(int value, const char *descricao)
        : m_value(value), m_descricao(descricao) {}
    int m_value;
    const char *m_descricao;
};

inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouItens{0, "Finalizou itens"};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaItens{
    1, "Voltou etapa itens"};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouPedido{2,
                                                                              "Finalizou pedido"};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaPedido{
    3, "Voltou etapa pedido"};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::vinculou{4, "Vinculou aplicativo"};
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::desvinculou{5,
                                                                          "Desvinculou aplicativo"};
