#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QString>
#include <chrono>

// One failed HTTP request, with what the user-facing messages are chosen from.
struct FalhaHttp {
    QNetworkReply::NetworkError erro = QNetworkReply::UnknownNetworkError;
    // Status of the server's answer; 0 when none came.
    int status = 0;
    // Reason text of the answer's status line.
    QString motivo;
    QByteArray corpo;
    // The network layer's own description of the failure.
    QString descricao;
    // A deadline of ours ran out and aborted the request (the reply then says "cancelled").
    bool tempoExcedido = false;

    // Reads the rest of the reply's body.
    static FalhaHttp de(QNetworkReply &reply, bool tempoExcedido = false);

    // The request never got past connecting: refused, host not found, network or host
    // unreachable, and the like.
    bool falhaDeConexao() const;
    // A connection failure for want of a route to the network (ENETUNREACH). The network layer
    // only says so in its description, which it takes from its own translations.
    bool redeInalcancavel() const;
    bool tempoEsgotado() const;
};

namespace ConnectivityUtils {
// How long the reachability test waits for an answer, on Clock::instance().
inline constexpr std::chrono::seconds prazoTeste{18};

// Does an HTTP server answer at `url` ("http://" + host + ":" + port)? One GET with a client of
// its own: aborted when no answer came within prazoTeste, redirects followed, the body not read.
// Completes when the answer's status is 2xx; otherwise fails with AppException carrying
// mensagemFalha(). An address that is not a valid http(s) URL with a host fails before any
// network activity.
QCoro::Task<> testarConexaoIp(QString url);

// A host as it goes into a URL: trimmed, an IPv6 literal in brackets.
QString hostEmUrl(const QString &host);

// The message for a failed reachability test.
QString mensagemFalha(const FalhaHttp &falha);
} // namespace ConnectivityUtils
