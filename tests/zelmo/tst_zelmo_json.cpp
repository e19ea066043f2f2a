/*
 * Checks how ZelmoJson turns the service's JSON into order entities and how it writes the bodies
 * sent back. pedidoJson() is one valid order that most reading tests start from; comItem() changes
 * a single key of its first item, so a row differs from a good order in one point. Accepted values
 * are compared field by field, refused ones through the error text that falha() returns. Written
 * bodies are compared byte for byte.
 */
#include "app/modules/pedido/hubs/zelmo_json.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes, which keeps the test source free of raw strings.
QJsonObject json(const char *aspasSimples) {
    // Every single quote is replaced, so the texts cannot hold an apostrophe. Source that does not
    // parse gives an empty object, not an error.
    return QJsonDocument::fromJson(QByteArray(aspasSimples).replace('\'', '"')).object();
}

// Same notation as json(), but left as bytes: going through an object would sort the keys and lose
// the order to compare.
QByteArray corpo(const char *aspasSimples) {
    return QByteArray(aspasSimples).replace('\'', '"');
}

// An order as the cloud sends it: one single item and one two-flavour pizza.
QJsonObject pedidoJson() {
    // The two items differ on purpose. The first has its quantity as text, no "deletado" key and a
    // time without a zone; the second has a numeric quantity, no picture keys, a UTC time and
    // flavours.
    return json(
        "{"
        "'externalId': 'ext-1', 'identificador': '12', 'numeroAtendimento': 345,"
        "'atendente': 'Ana', 'observacao': 'Sem pressa', 'tipo': 1,"
        "'itens': ["
        "{'bytesImagem': null, 'urlImagem': 'http://127.0.0.1/x.png', 'descricao': 'X-Burguer',"
        "'descricaoDetalhada': null, 'quantidade': '2', 'complementos':"
        "[{'descricao': 'Bacon', 'idItemPedido': 'it-1'}],"
        "'observacao': 'Sem cebola', 'externalId': 'it-1', 'modoPreparo': 'Chapa',"
        "'ingredientes': null, 'status': 1, 'dataHoraPedido': '2024-03-05T14:07:09.120',"
        "'codigoPedido': 'B7', 'numeroCasasDecimais': 0, 'tipo': 1,"
        "'dataHoraFinalizadoPreparo': '  ', 'sabores': []},"
        "{'descricao': 'Pizza', 'quantidade': 1, 'complementos': [], 'externalId': 'it-2',"
        "'status': 0, 'deletado': true, 'dataHoraPedido': '2024-03-05T17:07:10Z',"
        "'codigoPedido': 'B8', 'numeroCasasDecimais': 0, 'tipo': 2,"
        "'dataHoraFinalizadoPreparo': null, 'sabores': ["
        "{'descricao': 'Calabresa', 'idItem': 's-1', 'idItemMisto': 'it-2', 'quantidade': 0.5,"
        "'tipoItem': 2, 'complementos': [{'descricao': 'Cebola', 'idItemPedido': 's-1'}]},"
        "{'descricao': 'Marguerita', 'idItem': 's-2', 'idItemMisto': 'it-2', 'quantidade': 0.5,"
        "'tipoItem': 2, 'complementos': []}]}"
        "]}");
}

// Gives a copy of the order with one key of its first item set, or removed when the value is
// undefined. The order is taken by value, so the caller's object stays as it was.
QJsonObject comItem(QJsonObject pedido, const QString &chave, const QJsonValue &valor) {
    QJsonArray itens = pedido.value(u"itens"_qs).toArray();
    QJsonObject item = itens.at(0).toObject();
    if (valor.isUndefined())
        item.remove(chave);
    else
        item.insert(chave, valor);
    // The array and the item are copies, so the change must be written back at both levels to
    // reach the order.
    itens.replace(0, item);
    pedido.insert(u"itens"_qs, itens);
    return pedido;
}

// Gives the error text of a refused order, or an empty string when the order is accepted.
QString falha(const QJsonObject &json) {
    try {
        ZelmoJson::pedido(json);
    } catch (const std::exception &) {
        return errorText(std::current_exception());
    }
    return {};
}
} // namespace

class TstZelmoJson : public QObject {
    Q_OBJECT

private slots:
    void orderAndItems() {
        const PedidoEntity pedido = ZelmoJson::pedido(pedidoJson());
        QCOMPARE(pedido.externalId, u"ext-1"_qs);
        QCOMPARE(pedido.identificador, u"12"_qs);
        QCOMPARE(pedido.numeroAtendimento, std::optional<int>(345));
        QCOMPARE(pedido.atendente, std::optional<QString>(u"Ana"_qs));
        QCOMPARE(pedido.tipoPedido, TipoPedidoEnum::getByValue(1));
        // The batch is the first item's.
        QCOMPARE(pedido.codigoPedido, u"B7"_qs);
        QCOMPARE(pedido.itens.size(), 2);

        const ItemPedidoEntity &burguer = pedido.itens[0];
        // Sent as the text '2'; the second item sends a plain number, and both forms are accepted.
        QCOMPARE(burguer.quantidade, 2.0);
        QCOMPARE(burguer.imagem->urlImagem, std::optional<QString>(u"http://127.0.0.1/x.png"_qs));
        QCOMPARE(burguer.complementos.size(), 1);
        QCOMPARE(burguer.complementos[0].idItemPedido, u"it-1"_qs);
        QCOMPARE(burguer.status, StatusPedidoEnum::emAndamento);
        // The key is absent from this item, which counts as not deleted.
        QVERIFY(!burguer.deletado);
        // A time without a zone is taken as local time.
        QCOMPARE(burguer.dataHoraPedido,
                 QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime));
        QVERIFY(!burguer.dataHoraFinalizadoPreparo); // blank
        QVERIFY(!burguer.ingredientes);

        const ItemPedidoEntity &pizza = pedido.itens[1];
        QVERIFY(pizza.deletado);
        // Neither picture key is present, so there is no picture at all rather than an empty one.
        QVERIFY(!pizza.imagem);
        QCOMPARE(pizza.tipoItem, TipoItemEnum::multissabor);
        QCOMPARE(pizza.dataHoraPedido, QDateTime(QDate(2024, 3, 5), QTime(17, 7, 10), Qt::UTC));
        // QDateTime compares moments, so the check above would also pass for the same moment in
        // local time. This one makes sure that the order time stays in UTC, unlike the finish
        // times, which are converted.
        QCOMPARE(pizza.dataHoraPedido.timeSpec(), Qt::UTC);
        QCOMPARE(pizza.sabores.size(), 2);
        QCOMPARE(pizza.sabores[0].idItem, u"s-1"_qs);
        QCOMPARE(pizza.sabores[0].quantidade, 0.5);
        QCOMPARE(pizza.sabores[0].complementos.size(), 1);
        QVERIFY(!pizza.sabores[0].observacao);
    }

    void pictures_data() {
        QTest::addColumn<QJsonValue>("bytes");
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<QByteArray>("esperadoBytes"); // empty: none
        QTest::addColumn<QString>("esperadaUrl");      // empty: none
        const QJsonValue nulo(QJsonValue::Null);
        // An undefined value makes comItem() remove the key, so a row can tell a missing key from
        // a null one.
        const QJsonValue ausente(QJsonValue::Undefined);
        QTest::newRow("bytes win") << QJsonValue(u"iVBORw=="_qs) << QJsonValue(u"http://a/b"_qs)
                                   << QByteArray::fromBase64("iVBORw==") << QString();
        QTest::newRow("address") << nulo << QJsonValue(u"http://a/b"_qs) << QByteArray()
                                 << u"http://a/b"_qs;
        QTest::newRow("address, no bytes key")
            << ausente << QJsonValue(u"http://a/b"_qs) << QByteArray() << u"http://a/b"_qs;
        QTest::newRow("neither") << nulo << nulo << QByteArray() << QString();
    }
    void pictures() {
        QFETCH(QJsonValue, bytes);
        QFETCH(QJsonValue, url);
        QFETCH(QByteArray, esperadoBytes);
        QFETCH(QString, esperadaUrl);
        const QJsonObject json =
            comItem(comItem(pedidoJson(), u"bytesImagem"_qs, bytes), u"urlImagem"_qs, url);
        const std::optional<ItemPedidoImagemEntity> imagem =
            ZelmoJson::pedido(json).itens[0].imagem;
        // A picture must exist exactly when the row expects bytes or an address; with both null
        // there is none.
        QCOMPARE(imagem.has_value(), !esperadoBytes.isEmpty() || !esperadaUrl.isEmpty());
        if (!esperadoBytes.isEmpty())
            QCOMPARE(imagem->bytesImagem, std::optional(esperadoBytes));
        if (!esperadaUrl.isEmpty()) {
            QCOMPARE(imagem->urlImagem, std::optional(esperadaUrl));
            // When the address is used, the bytes must be unset, not an empty array.
            QVERIFY(!imagem->bytesImagem);
        }
    }

    // Finish times: blank or null give none; with a zone the time is converted to local time.
    void finishTimes_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QDateTime>("esperado"); // invalid: none
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDateTime();
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QDateTime();
        QTest::newRow("blank") << QJsonValue(u"   "_qs) << QDateTime();
        // No zone in the text: the expected value is the same clock time, read as local.
        QTest::newRow("local") << QJsonValue(u"2024-03-05T14:30:00.500"_qs)
                               << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0, 500));
        // The cloud's own servers write seven decimals.
        QTest::newRow("seven decimals") << QJsonValue(u"2024-03-05T14:30:00.1234567"_qs)
                                        << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0, 123));
        // Both this row and the next name the same moment, since 14:30 at -03:00 is 17:30 in UTC.
        // The expected value is converted on the machine running the test, so the rows hold in
        // whatever zone it is set to.
        QTest::newRow("utc") << QJsonValue(u"2024-03-05T17:30:00Z"_qs)
                             << QDateTime(QDate(2024, 3, 5), QTime(17, 30), Qt::UTC).toLocalTime();
        QTest::newRow("offset")
            << QJsonValue(u"2024-03-05T14:30:00-03:00"_qs)
            << QDateTime(QDate(2024, 3, 5), QTime(17, 30), Qt::UTC).toLocalTime();
    }
    void finishTimes() {
        QFETCH(QJsonValue, valor);
        QFETCH(QDateTime, esperado);
        const std::optional<QDateTime> finalizado =
            ZelmoJson::pedido(comItem(pedidoJson(), u"dataHoraFinalizadoPreparo"_qs, valor))
                .itens[0]
                .dataHoraFinalizadoPreparo;
        // An invalid expected date stands for no finish time.
        QCOMPARE(finalizado.has_value(), esperado.isValid());
        if (finalizado) {
            QCOMPARE(*finalizado, esperado);
            // Equality alone would accept a UTC value for the same moment, so the conversion is
            // checked separately.
            QCOMPARE(finalizado->timeSpec(), Qt::LocalTime);
        }
    }

    // Anything that does not fit fails the whole order, naming the key.
    void misfits_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("erro"); // a part of the message
        QJsonObject semId = pedidoJson();
        semId.remove(u"externalId"_qs);
        QTest::newRow("order without externalId") << semId << u"\"externalId\""_qs;
        QJsonObject semItens = pedidoJson();
        semItens.insert(u"itens"_qs, QJsonArray());
        QTest::newRow("no items") << semItens << u"\"itens\""_qs;
        // The kind must be a number: the text "1" is refused here, although a quantity may be sent
        // as text.
        QJsonObject tipoTexto = pedidoJson();
        tipoTexto.insert(u"tipo"_qs, u"1"_qs);
        QTest::newRow("kind as text") << tipoTexto << u"\"tipo\""_qs;
        // The expected part of the message is the refused value 9, not the key.
        QTest::newRow("unknown status")
            << comItem(pedidoJson(), u"status"_qs, 9) << u"desconhecido: 9"_qs;
        QTest::newRow("quantity not a number")
            << comItem(pedidoJson(), u"quantidade"_qs, u"dois"_qs) << u"\"quantidade\""_qs;
        // A number beyond int does not wrap into another status; "nan" is no quantity.
        QTest::newRow("status beyond int")
            << comItem(pedidoJson(), u"status"_qs, 4294967297.0) << u"\"status\""_qs;
        // Qt's conversion from text to double accepts "nan", so a successful conversion is not
        // enough to make a quantity.
        QTest::newRow("quantity NaN")
            << comItem(pedidoJson(), u"quantidade"_qs, u"nan"_qs) << u"\"quantidade\""_qs;
        QTest::newRow("bad date") << comItem(pedidoJson(), u"dataHoraPedido"_qs, u"ontem"_qs)
                                  << u"\"dataHoraPedido\""_qs;
        // QByteArray::fromBase64 skips characters outside its alphabet by default, so bad input
        // has to be refused explicitly.
        QTest::newRow("bad Base64")
            << comItem(pedidoJson(), u"bytesImagem"_qs, u"não!"_qs) << u"\"bytesImagem\""_qs;
        QTest::newRow("deleted as text")
            << comItem(pedidoJson(), u"deletado"_qs, u"sim"_qs) << u"\"deletado\""_qs;
    }
    void misfits() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, erro);
        const QString mensagem = falha(json);
        // An accepted order gives an empty message, which contains none of the expected parts, so
        // the row fails in that case too.
        QVERIFY2(mensagem.contains(erro), qPrintable(mensagem));
    }

    // The service reads the keys in this order.
    void writeBodies() {
        const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 9, 120));
        // The batch holds a double quote to check the escaping: B"7 must be written as B\"7 inside
        // the JSON string. In the expected text the quote starts as a single one and is swapped by
        // corpo().
        QCOMPARE(ZelmoJson::corpoStatusProducao(2, quando, u"B\"7"_qs, u"1"_qs).toJson(),
                 corpo("{'status':2,'dataHoraFinalizacao':'2024-03-05T14:07:09.120',"
                       "'idPedido':'B\\'7','idPontoImpressao':'1'}"));
        // Missing values are written as null and their keys stay in place, instead of being left
        // out.
        QCOMPARE(ZelmoJson::corpoStatusProducao(0, std::nullopt, u"B7"_qs, std::nullopt).toJson(),
                 corpo("{'status':0,'dataHoraFinalizacao':null,'idPedido':'B7',"
                       "'idPontoImpressao':null}"));
        // The ids keep the order in which they were given, and "itens" comes before "status".
        QCOMPARE(ZelmoJson::corpoStatusItens({u"it-1"_qs, u"it-2"_qs}, 1).toJson(),
                 corpo("{'itens':['it-1','it-2'],'status':1}"));
    }
};

QTEST_GUILESS_MAIN(TstZelmoJson)
#include "tst_zelmo_json.moc"
