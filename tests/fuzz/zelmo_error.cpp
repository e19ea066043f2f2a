// How a failed HTTP request becomes the message the user reads: the cloud API's
// (ZelmoErro::mensagem) and the reachability test's (ConnectivityUtils::mensagemFalha). The input
// is a failure as text: a first line "<status> <QNetworkReply::NetworkError value> <0, or 1 when
// our deadline ran out>", the status line's reason text, the network layer's description, then
// the answer's body as bytes. Checks: neither message is ever blank; a network that cannot be
// reached is a connection failure.
#include "app/shared/api/zelmo_erro.h"
#include "fuzz_support.h"

#include <QMetaEnum>

namespace {
// A kind Qt really has: its own value, or else the one at that position in declaration order.
QNetworkReply::NetworkError kind(int number) {
    const QMetaEnum kinds = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    if (kinds.valueToKey(number))
        return QNetworkReply::NetworkError(number);
    const int count = kinds.keyCount();
    return QNetworkReply::NetworkError(kinds.value(((number % count) + count) % count));
}

FalhaHttp failure(const QByteArray &input) {
    QList<QByteArray> parts = input.split('\n');
    while (parts.size() < 4)
        parts.append(QByteArray());
    const QList<QByteArray> head = parts[0].simplified().split(' ');
    FalhaHttp falha;
    falha.status = head.value(0).toInt();
    falha.erro = kind(head.value(1).toInt());
    falha.tempoExcedido = head.value(2) == "1";
    // Qt takes the reason text from the status line's bytes as Latin-1.
    falha.motivo = QString::fromLatin1(parts[1]);
    falha.descricao = QString::fromUtf8(parts[2]);
    falha.corpo = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);
    return falha;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    const FalhaHttp falha = failure(input);
    const QString detail = QString::fromUtf8(input);

    Fuzz::check(!ZelmoErro::mensagem(falha).trimmed().isEmpty(),
                "the cloud API's message is never blank", detail);
    Fuzz::check(!ConnectivityUtils::mensagemFalha(falha).trimmed().isEmpty(),
                "the reachability message is never blank", detail);
    Fuzz::check(!falha.redeInalcancavel() || falha.falhaDeConexao(),
                "an unreachable network is a connection failure", detail);
    return 0;
}
