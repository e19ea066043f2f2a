#include "zelmo_erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {
// Any JSON value as text, the way the service's messages are joined.
QString textoDe(const QJsonValue &valor) {
    if (valor.isString())
        return valor.toString();
    if (valor.isNull() || valor.isUndefined())
        return QStringLiteral("null");
    if (valor.isObject())
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    if (valor.isArray())
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    return valor.toVariant().toString();
}

// "title", a line break and "errors" -> "messages" joined; nothing when the body lacks either, or
// when all of them are blank, which would leave the user a message without a word.
std::optional<QString> mensagemDoCorpo(const QByteArray &corpo) {
    const QJsonDocument documento = QJsonDocument::fromJson(corpo);
    if (!documento.isObject())
        return std::nullopt;
    const QJsonObject objeto = documento.object();
    const QJsonValue titulo = objeto.value(QStringLiteral("title"));
    const QJsonValue mensagens =
        objeto.value(QStringLiteral("errors")).toObject().value(QStringLiteral("messages"));
    if (!titulo.isString() || !mensagens.isArray())
        return std::nullopt;
    QStringList textos;
    for (const QJsonValue &mensagem : mensagens.toArray())
        textos << textoDe(mensagem);
    const auto vazio = [](const QString &texto) { return texto.trimmed().isEmpty(); };
    if (vazio(titulo.toString()) && std::all_of(textos.cbegin(), textos.cend(), vazio))
        return std::nullopt;
    return titulo.toString() + u'\n' + textos.join(QStringLiteral(", "));
}

// Qt's own "unknown" kinds, for failures that did not bring an answer.
bool tipoDesconhecido(QNetworkReply::NetworkError erro) {
    return erro == QNetworkReply::UnknownProxyError || erro == QNetworkReply::UnknownContentError ||
           erro == QNetworkReply::UnknownServerError;
}

} // namespace

namespace ZelmoErro {

QString mensagem(const FalhaHttp &falha) {
    if (falha.status != 0 && !falha.corpo.isEmpty()) {
        if (const std::optional<QString> doServico = mensagemDoCorpo(falha.corpo))
            return *doServico;
    }
    if (falha.tempoEsgotado())
        return QStringLiteral("Tempo de conexão excedido.");
    if (falha.erro == QNetworkReply::OperationCanceledError)
        return QStringLiteral("Requisição cancelada.");
    if (falha.status == 0 && tipoDesconhecido(falha.erro))
        return QStringLiteral("Erro desconhecido.");
    return falha.descricao.trimmed().isEmpty() ? QStringLiteral("Erro ao buscar dados.")
                                               : falha.descricao;
}

} // namespace ZelmoErro
