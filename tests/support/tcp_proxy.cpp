/*
 * Relays bytes between each accepted client and a second socket opened to the destination. The two
 * ends find each other through their "par" property, and what cannot be passed on yet stays in the
 * receiving socket's buffer until encaminhar runs again.
 */
#include "tcp_proxy.h"

#include <QTcpSocket>

TcpProxy::TcpProxy(QHostAddress destino, quint16 portaDestino, QObject *parent)
    : QObject(parent), m_destino(std::move(destino)), m_portaDestino(portaDestino) {
    connect(&m_servidor, &QTcpServer::newConnection, this, &TcpProxy::aceitar);
    m_servidor.listen(QHostAddress::LocalHost);
}

void TcpProxy::congelar(bool congelado) {
    m_congelado = congelado;
    if (congelado)
        return;
    // readyRead does not repeat for bytes already waiting, so thawing forwards them by hand. Both
    // ends of a pair are children of the proxy, so each direction gets its turn.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
        if (auto *par = socket->property("par").value<QTcpSocket *>())
            encaminhar(socket, par);
    }
}

void TcpProxy::aceitar() {
    while (QTcpSocket *cliente = m_servidor.nextPendingConnection()) {
        cliente->setParent(this);
        auto *servidor = new QTcpSocket(this);
        cliente->setProperty("par", QVariant::fromValue(servidor));
        servidor->setProperty("par", QVariant::fromValue(cliente));
        ++m_conexoes;
        connect(cliente, &QTcpSocket::readyRead, this,
                [=, this] { encaminhar(cliente, servidor); });
        connect(servidor, &QTcpSocket::readyRead, this,
                [=, this] { encaminhar(servidor, cliente); });
        // A client may write before the outgoing connection is up; those bytes are picked up here.
        connect(servidor, &QTcpSocket::connected, this,
                [=, this] { encaminhar(cliente, servidor); });
        // An end closes the other side, unless frozen: then nothing at all gets through.
        const auto fechar = [this](QTcpSocket *outro) {
            if (!m_congelado)
                outro->disconnectFromHost();
        };
        connect(cliente, &QTcpSocket::disconnected, this, [=] { fechar(servidor); });
        connect(servidor, &QTcpSocket::disconnected, this, [=] { fechar(cliente); });
        servidor->connectToHost(m_destino, m_portaDestino);
    }
}

void TcpProxy::encaminhar(QTcpSocket *de, QTcpSocket *para) {
    if (m_congelado || para->state() != QAbstractSocket::ConnectedState)
        return;
    para->write(de->readAll());
}
