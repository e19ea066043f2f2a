#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>

// What a task handed to QML settles with: its value, or the failure to show. A C++ exception
// never reaches QML, so every operation a screen starts settles with one of these, and the
// screens show `mensagem` as it is.
class ResultadoTarefa {
    Q_GADGET
    QML_VALUE_TYPE(resultadoTarefa)
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QVariant valor READ valor CONSTANT)
    Q_PROPERTY(QString mensagem READ mensagem CONSTANT)
    Q_PROPERTY(Tipo tipo READ tipo CONSTANT)
    Q_PROPERTY(QString pilha READ pilha CONSTANT)

public:
    enum class Tipo {
        Nenhum,
        // Raised by the program itself: the message is meant for the user.
        Aplicacao,
        // Anything else: its text form is shown.
        Inesperado,
    };
    Q_ENUM(Tipo)

    ResultadoTarefa() = default;
    static ResultadoTarefa sucesso(QVariant valor = {});
    static ResultadoTarefa falha(const std::exception_ptr &erro);

    bool ok() const { return m_tipo == Tipo::Nenhum; }
    QVariant valor() const { return m_valor; }
    // Without "Exception: "; empty on success.
    QString mensagem() const { return m_mensagem; }
    Tipo tipo() const { return m_tipo; }
    // Where the failure was raised.
    QString pilha() const { return m_pilha; }

private:
    QVariant m_valor;
    QString m_mensagem;
    Tipo m_tipo = Tipo::Nenhum;
    QString m_pilha;
};

// The task's outcome as a ResultadoTarefa; it never throws.
QCoro::Task<ResultadoTarefa> comoResultado(QCoro::Task<> tarefa);
