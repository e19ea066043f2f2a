#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One dialog asked for by DialogService: what to show, and the answer once it closes.
// The dialog host shows it and calls finish() when the dialog goes away, however it went.
class DialogRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pedido de diálogo criado pelo DialogService")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(bool finished READ isFinished NOTIFY finished)

public:
    enum Kind { Error, Success, Confirm };
    Q_ENUM(Kind)

    DialogRequest(Kind kind, QString message, QString confirmText = {}, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString confirmText() const { return m_confirmText; }
    bool isFinished() const { return m_finished; }
    // Yes only when the confirm button closed a confirmation; every other close is no.
    bool result() const { return m_result; }

    // The first call wins: a popup's "closed" after an explicit answer must not overwrite it.
    Q_INVOKABLE void finish(bool result = false);

signals:
    void finished();

private:
    Kind m_kind;
    QString m_message;
    QString m_confirmText;
    bool m_finished = false;
    bool m_result = false;
};
