#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// Forwards every connection it accepts to one address. Frozen, it forwards nothing either way
// and keeps every socket open: a server or network gone silent without closing anything.
class TcpProxy : public QObject {
    Q_OBJECT
public:
    TcpProxy(QHostAddress destino, quint16 portaDestino, QObject *parent = nullptr);

    quint16 porta() const { return m_servidor.serverPort(); }
    // Frozen, what arrives waits; thawed, it flows again.
    void congelar(bool congelado);
    int conexoes() const { return m_conexoes; }

private:
    void aceitar();
    void encaminhar(QTcpSocket *de, QTcpSocket *para);

    QTcpServer m_servidor;
    QHostAddress m_destino;
    quint16 m_portaDestino;
    bool m_congelado = false;
    int m_conexoes = 0;
};
