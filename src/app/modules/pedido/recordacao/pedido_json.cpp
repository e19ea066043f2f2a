/*
 * Turns an order into a single compact JSON object and builds the order again from that text.
 * Below the two public functions, the helpers come in pairs that share a name, and the argument
 * type picks the direction: an entity or plain Qt value goes to JSON, a QJsonValue comes back.
 * Control runs down from the order to its items, then to their sabores and complementos. The key
 * strings are the contract between the two halves, so a field added or renamed in a writer needs
 * the same change in its reader. Absent optional values travel as null, and a missing key reads as
 * a default, not as an error.
 */
#include "pedido_json.h"

#include "utils/core/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// An empty but present string is written as "", distinct from null, so "no value" and "empty
// value" stay apart after a round trip.
QJsonValue texto(const std::optional<QString> &valor) {
    return valor ? QJsonValue(*valor) : QJsonValue(QJsonValue::Null);
}

// Null, a missing key and a value of another type all come back as nullopt, because isString()
// holds for real strings alone.
std::optional<QString> texto(const QJsonValue &valor) {
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// Converted to local time first, so the text carries no UTC offset, for example a time part of
// T12:30:05.250. The reader below then takes it as local time. An invalid QDateTime becomes null.
QJsonValue dataHora(const QDateTime &valor) {
    return valor.isValid() ? QJsonValue(valor.toLocalTime().toString(Qt::ISODateWithMs))
                           : QJsonValue(QJsonValue::Null);
}

// Gives an invalid QDateTime for null, a missing key or text that does not parse; callers that
// need an optional test isValid().
QDateTime dataHora(const QJsonValue &valor) {
    return valor.isString() ? QDateTime::fromString(valor.toString(), Qt::ISODateWithMs)
                            : QDateTime();
}

QJsonArray complementos(const QList<ComplementoItemEntity> &lista) {
    QJsonArray array;
    for (const ComplementoItemEntity &c : lista)
        array.append(QJsonObject{{QStringLiteral("descricao"), c.descricao},
                                 {QStringLiteral("idItemPedido"), c.idItemPedido}});
    return array;
}

// toArray() gives an empty array for anything that is not one, so a missing list reads as no
// complementos.
QList<ComplementoItemEntity> complementos(const QJsonValue &valor) {
    QList<ComplementoItemEntity> lista;
    for (const QJsonValue &c : valor.toArray())
        lista.append(
            ComplementoItemEntity{c[u"descricao"].toString(), c[u"idItemPedido"].toString()});
    return lista;
}

// Enumerations are stored by their numeric value, which ties stored records to those numbers:
// renumbering an enumeration changes what older text means.
QJsonObject sabor(const SaborItemEntity &s) {
    return {{QStringLiteral("descricao"), s.descricao},
            {QStringLiteral("idItem"), s.idItem},
            {QStringLiteral("idItemMisto"), s.idItemMisto},
            {QStringLiteral("tipoItem"), s.tipoItem.value()},
            {QStringLiteral("complementos"), complementos(s.complementos)},
            {QStringLiteral("quantidade"), s.quantidade},
            {QStringLiteral("observacao"), texto(s.observacao)}};
}

// Designated initializers must follow the declaration order of the struct's fields, so a reordered
// struct needs the same order here. Missing numbers read as 0, and that 0 is also what getByValue
// receives when tipoItem is absent.
SaborItemEntity sabor(const QJsonValue &s) {
    return {.descricao = s[u"descricao"].toString(),
            .idItem = s[u"idItem"].toString(),
            .idItemMisto = s[u"idItemMisto"].toString(),
            .tipoItem = TipoItemEnum::getByValue(s[u"tipoItem"].toInt()),
            .complementos = complementos(s[u"complementos"]),
            .quantidade = s[u"quantidade"].toDouble(),
            .observacao = texto(s[u"observacao"])};
}

// The image and the sabores are built beforehand, since one is optional and the other a list of
// nested objects; the rest is written straight into the returned object.
QJsonObject item(const ItemPedidoEntity &i) {
    QJsonValue imagem(QJsonValue::Null);
    // An image without bytes still gives an object, with bytesImagem null, so "image with only a
    // URL" and "no image at all" are told apart when read. Bytes go through Base64 because JSON
    // strings hold text: the bytes 01 02 03 become "AQID".
    if (i.imagem)
        imagem =
            QJsonObject{{QStringLiteral("bytesImagem"),
                         i.imagem->bytesImagem
                             ? QJsonValue(QString::fromLatin1(i.imagem->bytesImagem->toBase64()))
                             : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("urlImagem"), texto(i.imagem->urlImagem)}};
    QJsonArray sabores;
    for (const SaborItemEntity &s : i.sabores)
        sabores.append(sabor(s));
    // An item whose preparation has not finished falls back to an invalid date in the last entry,
    // which dataHora writes as null.
    return {{QStringLiteral("imagem"), imagem},
            {QStringLiteral("descricao"), i.descricao},
            {QStringLiteral("descricaoDetalhada"), texto(i.descricaoDetalhada)},
            {QStringLiteral("dataHoraPedido"), dataHora(i.dataHoraPedido)},
            {QStringLiteral("quantidade"), i.quantidade},
            {QStringLiteral("complementos"), complementos(i.complementos)},
            {QStringLiteral("observacao"), texto(i.observacao)},
            {QStringLiteral("externalId"), i.externalId},
            {QStringLiteral("modoPreparo"), texto(i.modoPreparo)},
            {QStringLiteral("ingredientes"), texto(i.ingredientes)},
            {QStringLiteral("status"), i.status.value()},
            {QStringLiteral("deletado"), i.deletado},
            {QStringLiteral("codigoPedido"), i.codigoPedido},
            {QStringLiteral("tipoItem"), i.tipoItem.value()},
            {QStringLiteral("sabores"), sabores},
            {QStringLiteral("numeroCasasDecimais"), i.numeroCasasDecimais},
            {QStringLiteral("dataHoraFinalizadoPreparo"),
             dataHora(i.dataHoraFinalizadoPreparo.value_or(QDateTime()))}};
}

// Fills the fields that map one to one in the initializer, then adds those that need a test or a
// loop: the image, the sabores and the finish time.
ItemPedidoEntity item(const QJsonValue &i) {
    ItemPedidoEntity resultado{.descricao = i[u"descricao"].toString(),
                               .descricaoDetalhada = texto(i[u"descricaoDetalhada"]),
                               .dataHoraPedido = dataHora(i[u"dataHoraPedido"]),
                               .quantidade = i[u"quantidade"].toDouble(),
                               .complementos = complementos(i[u"complementos"]),
                               .observacao = texto(i[u"observacao"]),
                               .externalId = i[u"externalId"].toString(),
                               .modoPreparo = texto(i[u"modoPreparo"]),
                               .ingredientes = texto(i[u"ingredientes"]),
                               .status = StatusPedidoEnum::getByValue(i[u"status"].toInt()),
                               .deletado = i[u"deletado"].toBool(),
                               .codigoPedido = i[u"codigoPedido"].toString(),
                               .tipoItem = TipoItemEnum::getByValue(i[u"tipoItem"].toInt()),
                               .numeroCasasDecimais = i[u"numeroCasasDecimais"].toInt()};
    const QJsonValue imagem = i[u"imagem"];
    // Null is not an object, so an item stored without an image keeps the optional empty.
    if (imagem.isObject()) {
        const QJsonValue bytes = imagem[u"bytesImagem"];
        // Tested by type and not by length: an empty string gives present but empty bytes, while
        // null gives nullopt. Base64 text is plain ASCII, so the Latin-1 conversion loses nothing.
        resultado.imagem = ItemPedidoImagemEntity{
            bytes.isString() ? std::optional(QByteArray::fromBase64(bytes.toString().toLatin1()))
                             : std::nullopt,
            texto(imagem[u"urlImagem"])};
    }
    for (const QJsonValue &s : i[u"sabores"].toArray())
        resultado.sabores.append(sabor(s));
    const QDateTime finalizado = dataHora(i[u"dataHoraFinalizadoPreparo"]);
    // Assigned only when valid, otherwise the optional would hold an invalid date and an
    // unfinished item would look finished to code that tests just for presence.
    if (finalizado.isValid())
        resultado.dataHoraFinalizadoPreparo = finalizado;
    return resultado;
}
} // namespace

// Writes the order's own fields and its items in their list order, which deJson keeps. A missing
// numeroAtendimento is null and not 0, so 0 remains a usable number.
QByteArray PedidoJson::paraJson(const PedidoEntity &pedido) {
    QJsonArray itens;
    for (const ItemPedidoEntity &i : pedido.itens)
        itens.append(item(i));
    const QJsonObject objeto{{QStringLiteral("identificador"), pedido.identificador},
                             {QStringLiteral("numeroAtendimento"),
                              pedido.numeroAtendimento ? QJsonValue(*pedido.numeroAtendimento)
                                                       : QJsonValue(QJsonValue::Null)},
                             {QStringLiteral("externalId"), pedido.externalId},
                             {QStringLiteral("tipoPedido"), pedido.tipoPedido.value()},
                             {QStringLiteral("atendente"), texto(pedido.atendente)},
                             {QStringLiteral("observacao"), texto(pedido.observacao)},
                             {QStringLiteral("itens"), itens},
                             {QStringLiteral("codigoPedido"), pedido.codigoPedido}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// Rejects text that does not parse and also valid JSON whose root is an array. Past that check it
// is lenient: absent fields take their defaults, so an empty object gives an order without items.
PedidoEntity PedidoJson::deJson(const QByteArray &json) {
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &erro);
    if (!documento.isObject())
        throw AppException(QStringLiteral("Pedido guardado ilegível: %1").arg(erro.errorString()));
    const QJsonObject p = documento.object();
    PedidoEntity pedido{.identificador = p[u"identificador"].toString(),
                        .externalId = p[u"externalId"].toString(),
                        .tipoPedido = TipoPedidoEnum::getByValue(p[u"tipoPedido"].toInt()),
                        .atendente = texto(p[u"atendente"]),
                        .observacao = texto(p[u"observacao"]),
                        .codigoPedido = p[u"codigoPedido"].toString()};
    // JSON has a single number type, so isDouble() is also true for whole numbers such as 12; null
    // fails the test and leaves the optional empty.
    if (p[u"numeroAtendimento"].isDouble())
        pedido.numeroAtendimento = p[u"numeroAtendimento"].toInt();
    for (const QJsonValue &i : p[u"itens"].toArray())
        pedido.itens.append(item(i));
    return pedido;
}
