/*
 * Turns the service's JSON orders into records and builds the bodies of the status writes. pedido
 * descends from the order to its items, their flavours and their complements through small readers
 * that each accept one shape of value. The first misfit throws an AppException that names the key,
 * so a caller gets a complete order or none.
 */
#include "zelmo_json.h"

#include "utils/core/app_exception.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace {
// Never returns, so a reader can go on after the call as if its check had passed. The message
// names the key but not the item or flavour it was in.
[[noreturn]] void invalido(const QString &chave, const QString &esperado) {
    throw AppException(QStringLiteral("Pedido inválido: \"%1\" deve ser %2.").arg(chave, esperado));
}

// `nome` serves the error message only.
QJsonObject objeto(const QJsonValue &value, const QString &nome) {
    if (!value.isObject())
        invalido(nome, QStringLiteral("um objeto"));
    return value.toObject();
}

QString texto(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    if (!value.isString())
        invalido(chave, QStringLiteral("um texto"));
    return value.toString();
}

// A missing key and a null one mean the same. An empty text stays a text, and another type is
// still refused.
std::optional<QString> textoOuNulo(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        invalido(chave, QStringLiteral("um texto ou nulo"));
    return value.toString();
}

// Every integer key is read into an int: one beyond its range would wrap into another value.
int inteiro(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    const double numero = value.toDouble();
    if (!value.isDouble() || std::trunc(numero) != numero ||
        numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
        invalido(chave, QStringLiteral("um número inteiro"));
    return int(numero);
}

std::optional<int> inteiroOuNulo(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return inteiro(json, chave);
}

// A missing list is refused like a wrong type: an item without flavours or complements has to
// carry an empty list.
QJsonArray lista(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    if (!value.isArray())
        invalido(chave, QStringLiteral("uma lista"));
    return value.toArray();
}

// A number, or a text that holds one.
double quantidade(const QJsonObject &json, const QString &chave) {
    const QJsonValue value = json.value(chave);
    if (value.isDouble())
        return value.toDouble();
    // Stays false for a value that is neither number nor text, which then fails below. The text "
    // 1.5 " reads as 1.5, but "1,5" is refused, because QString reads numbers in the C locale.
    bool ok = false;
    const double numero = value.isString() ? value.toString().trimmed().toDouble(&ok) : 0;
    // The text "nan" or "inf" reads as a double, but is no quantity.
    if (!ok || !std::isfinite(numero))
        invalido(chave, QStringLiteral("um número"));
    return numero;
}

// With a zone designator the time is kept in UTC; without one it is a local time.
QDateTime dataHora(const QString &chave, QString text) {
    text = text.trimmed();
    // The date takes the first ten characters, so index 10 holds the separator: "yyyy-MM-dd HH:mm"
    // gets its T here.
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        invalido(chave, QStringLiteral("uma data e hora ISO 8601"));
    // An offset is converted as well: 10:00-03:00 becomes 13:00 UTC.
    return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toUTC();
}

QList<ComplementoItemEntity> complementos(const QJsonObject &json) {
    QList<ComplementoItemEntity> result;
    for (const QJsonValue &value : lista(json, QStringLiteral("complementos"))) {
        const QJsonObject complemento = objeto(value, QStringLiteral("complementos"));
        result.append({.descricao = texto(complemento, QStringLiteral("descricao")),
                       .idItemPedido = texto(complemento, QStringLiteral("idItemPedido"))});
    }
    return result;
}

SaborItemEntity sabor(const QJsonValue &value) {
    const QJsonObject json = objeto(value, QStringLiteral("sabores"));
    const QJsonValue quantidadeSabor = json.value(QStringLiteral("quantidade"));
    // Stricter than the quantity of an item: a flavour's must be a JSON number, and the text "0.5"
    // is refused.
    if (!quantidadeSabor.isDouble())
        invalido(QStringLiteral("quantidade"), QStringLiteral("um número"));
    return SaborItemEntity{
        .descricao = texto(json, QStringLiteral("descricao")),
        .idItem = texto(json, QStringLiteral("idItem")),
        .idItemMisto = texto(json, QStringLiteral("idItemMisto")),
        .tipoItem = TipoItemEnum::getByValue(inteiro(json, QStringLiteral("tipoItem"))),
        .complementos = complementos(json),
        .quantidade = quantidadeSabor.toDouble(),
        .observacao = std::nullopt,
    };
}

// The bytes win over the address: once "bytesImagem" holds a text, "urlImagem" is not looked at.
// Without either the item has no picture.
std::optional<ItemPedidoImagemEntity> imagem(const QJsonObject &json) {
    if (const std::optional<QString> base64 = textoOuNulo(json, QStringLiteral("bytesImagem"))) {
        // Without the abort option, characters outside the alphabet would be skipped and a damaged
        // text would give wrong bytes instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            invalido(QStringLiteral("bytesImagem"), QStringLiteral("um texto em Base64"));
        return ItemPedidoImagemEntity{.bytesImagem = *decoded};
    }
    if (const std::optional<QString> url = textoOuNulo(json, QStringLiteral("urlImagem")))
        return ItemPedidoImagemEntity{.urlImagem = *url};
    return std::nullopt;
}

ItemPedidoEntity item(const QJsonValue &value) {
    const QJsonObject json = objeto(value, QStringLiteral("itens"));
    const QJsonValue deletado = json.value(QStringLiteral("deletado"));
    // Checked by hand because toBool(false) below turns other types into false: the text "true"
    // would pass as an item that is not deleted.
    if (!deletado.isBool() && !deletado.isNull() && !deletado.isUndefined())
        invalido(QStringLiteral("deletado"), QStringLiteral("verdadeiro, falso ou nulo"));
    std::optional<QDateTime> finalizado;
    const std::optional<QString> textoFinalizado =
        textoOuNulo(json, QStringLiteral("dataHoraFinalizadoPreparo"));
    // A blank text counts as not finished. The time is brought to local time here, while
    // dataHoraPedido stays in UTC when it came with a zone.
    if (textoFinalizado && !textoFinalizado->trimmed().isEmpty())
        finalizado =
            dataHora(QStringLiteral("dataHoraFinalizadoPreparo"), *textoFinalizado).toLocalTime();
    QList<SaborItemEntity> sabores;
    for (const QJsonValue &s : lista(json, QStringLiteral("sabores")))
        sabores.append(sabor(s));
    return ItemPedidoEntity{
        .imagem = imagem(json),
        .descricao = texto(json, QStringLiteral("descricao")),
        .descricaoDetalhada = textoOuNulo(json, QStringLiteral("descricaoDetalhada")),
        .dataHoraPedido = dataHora(QStringLiteral("dataHoraPedido"),
                                   texto(json, QStringLiteral("dataHoraPedido"))),
        .quantidade = quantidade(json, QStringLiteral("quantidade")),
        .complementos = complementos(json),
        .observacao = textoOuNulo(json, QStringLiteral("observacao")),
        .externalId = texto(json, QStringLiteral("externalId")),
        .modoPreparo = textoOuNulo(json, QStringLiteral("modoPreparo")),
        .ingredientes = textoOuNulo(json, QStringLiteral("ingredientes")),
        .status = StatusPedidoEnum::getByValue(inteiro(json, QStringLiteral("status"))),
        .deletado = deletado.toBool(false),
        .codigoPedido = texto(json, QStringLiteral("codigoPedido")),
        .tipoItem = TipoItemEnum::getByValue(inteiro(json, QStringLiteral("tipo"))),
        .sabores = std::move(sabores),
        .numeroCasasDecimais = inteiro(json, QStringLiteral("numeroCasasDecimais")),
        .dataHoraFinalizadoPreparo = finalizado,
    };
}

} // namespace

namespace ZelmoJson {

// One bad item fails the whole order, so an order is never shown with items left out.
PedidoEntity pedido(const QJsonValue &value) {
    const QJsonObject json = objeto(value, QStringLiteral("pedido"));
    QList<ItemPedidoEntity> itens;
    for (const QJsonValue &i : lista(json, QStringLiteral("itens")))
        itens.append(item(i));
    // The order's code comes from its first item, and first() may not be called on an empty list.
    if (itens.isEmpty())
        invalido(QStringLiteral("itens"), QStringLiteral("uma lista com ao menos um item"));
    // Copied before the list is moved into the record below, after which it could no longer be
    // relied on.
    const QString codigoPedido = itens.first().codigoPedido;
    return PedidoEntity{
        .identificador = texto(json, QStringLiteral("identificador")),
        .numeroAtendimento = inteiroOuNulo(json, QStringLiteral("numeroAtendimento")),
        .externalId = texto(json, QStringLiteral("externalId")),
        .tipoPedido = TipoPedidoEnum::getByValue(inteiro(json, QStringLiteral("tipo"))),
        .atendente = textoOuNulo(json, QStringLiteral("atendente")),
        .observacao = textoOuNulo(json, QStringLiteral("observacao")),
        .itens = std::move(itens),
        .codigoPedido = codigoPedido,
    };
}

// The text carries no zone, so it means the local time of this machine: 13:00 UTC at an offset of
// -03:00 is written as 10:00:00.000.
QString dataHoraLocal(const QDateTime &dataHora) {
    return dataHora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

ColetaDados::OrderedJsonObject
corpoStatusProducao(int status, const std::optional<QDateTime> &dataHoraFinalizacao,
                    const QString &idPedido, const std::optional<QString> &idPontoImpressao) {
    // Without a finishing time the key stays in the body with an empty optional.
    std::optional<QString> finalizacao;
    if (dataHoraFinalizacao)
        finalizacao = dataHoraLocal(*dataHoraFinalizacao);
    return {{QStringLiteral("status"), status},
            {QStringLiteral("dataHoraFinalizacao"), finalizacao},
            {QStringLiteral("idPedido"), idPedido},
            {QStringLiteral("idPontoImpressao"), idPontoImpressao}};
}

// Sends the ids as a list of texts in the order given; an empty list gives an empty array.
ColetaDados::OrderedJsonObject corpoStatusItens(const QStringList &itens, int status) {
    return {{QStringLiteral("itens"), QJsonArray::fromStringList(itens)},
            {QStringLiteral("status"), status}};
}

} // namespace ZelmoJson
