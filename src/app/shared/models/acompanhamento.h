#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <utility>

// What a list model keeps for each object it follows: its connections to the object, ended when
// the entry goes, and how many of the model's rows hold the object. Kept in a map by the object's
// address; `vivo()` tells an entry whose object died (its address may be reused) from a live one.
class Acompanhamento {
public:
    Acompanhamento() = default;
    explicit Acompanhamento(QObject *objeto) : m_objeto(objeto) {}
    Acompanhamento(Acompanhamento &&outro) noexcept
        : linhas(outro.linhas), m_objeto(std::move(outro.m_objeto)),
          m_conexoes(std::exchange(outro.m_conexoes, {})) {}
    Acompanhamento &operator=(Acompanhamento &&outro) noexcept {
        if (this != &outro) {
            soltar();
            linhas = outro.linhas;
            m_objeto = std::move(outro.m_objeto);
            m_conexoes = std::exchange(outro.m_conexoes, {});
        }
        return *this;
    }
    Acompanhamento(const Acompanhamento &) = delete;
    Acompanhamento &operator=(const Acompanhamento &) = delete;
    ~Acompanhamento() { soltar(); }

    void conectar(QMetaObject::Connection conexao) { m_conexoes.append(std::move(conexao)); }
    bool vivo() const { return !m_objeto.isNull(); }

    int linhas = 0;

private:
    void soltar() {
        for (const QMetaObject::Connection &conexao : std::as_const(m_conexoes))
            QObject::disconnect(conexao);
        m_conexoes.clear();
    }

    QPointer<QObject> m_objeto;
    QList<QMetaObject::Connection> m_conexoes;
};
