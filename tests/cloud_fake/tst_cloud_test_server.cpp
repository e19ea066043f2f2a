#include "app/shared/signalr/hub_connection.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "fake_clock.h"
#include "test_utils.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QWebSocket>
#include <memory>

namespace {
const QByteArray kKey =
    QByteArrayLiteral("4f3c2a1b0e9d8c7b6a5f4e3d2c1b0a9f8e7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b");
// The group names written out in send() and in the tests contain this number, so they must change
// together with it.
const QString kCnpj = QStringLiteral("11222333000181");

// The headers a device sends; a test spoils one of them.
enum class Headers { Device, NoKey, WrongKey, NoCnpj, OtherCnpj, OtherCompanyGroup };

// A status of 0 means that no answer came in time, and it matches no HTTP status. A body that is
// not JSON gives a null document, whose array() and object() are empty, so a test that needs an
// array checks isArray() first.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

// Sends one request and waits up to 5 seconds for the whole answer, running the event loop so that
// the server can produce it. It cannot serve a test that holds the answer back on a FakeClock,
// because nothing would move the clock during the wait.
Answer send(const QByteArray &method, const QString &url, const QByteArray &body = {},
            Headers headers = Headers::Device) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // The wrong key is 64 characters long, like kKey, so a check of the length alone would let it
    // through.
    if (headers != Headers::NoKey)
        request.setRawHeader("Chave", headers == Headers::WrongKey ? QByteArray(64, 'a') : kKey);
    if (headers == Headers::OtherCnpj)
        request.setRawHeader("CPFCNPJ", "99888777000166");
    else if (headers != Headers::NoCnpj)
        request.setRawHeader("CPFCNPJ", kCnpj.toUtf8());
    request.setRawHeader("ISTAVRIK", "true");
    // The group is station 1's even when the path names another station, as in the reads of
    // stations 2 and 5.
    request.setRawHeader("userId", headers == Headers::OtherCompanyGroup
                                       ? "group_99888777000166_1"
                                       : "group_11222333000181_1");
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    // Takes the method as plain bytes, so a table row can choose GET or POST. The reply is
    // declared after the manager and is therefore destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
        return {};
    return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}

// The accepted JSON types of an object's keys, as the device reads them.
enum Kind : int {
    // Each kind has a bit of its own, so a table entry can accept several: Integer | Null is 2 + 8
    // = 10, and a null value, 8, passes because 8 & 10 is not 0.
    Text = 1,
    Integer = 2,
    Real = 4,
    Null = 8,
    Bool = 16,
    Array = 32,
    // Marks a key that may be left out. Without this bit in its table entry, a missing key is a
    // problem even where null is accepted.
    Absent = 64,
};

using Schema = QList<std::pair<QString, int>>;

// Holds types only; the range of "tipo" and the need for at least one item are checked in
// problemsOf().
const Schema kPedido{
    {u"externalId"_qs, Text},
    {u"identificador"_qs, Text},
    {u"numeroAtendimento"_qs, Integer | Null},
    {u"atendente"_qs, Text | Null},
    {u"observacao"_qs, Text | Null},
    {u"tipo"_qs, Integer},
    {u"itens"_qs, Array},
};
// "deletado" is the one key in these tables that may be missing. The times are plain text here,
// and problemsOf() checks their form.
const Schema kItem{
    {u"bytesImagem"_qs, Text | Null},
    {u"urlImagem"_qs, Text | Null},
    {u"descricao"_qs, Text},
    {u"descricaoDetalhada"_qs, Text | Null},
    {u"quantidade"_qs, Integer | Real},
    {u"complementos"_qs, Array},
    {u"observacao"_qs, Text | Null},
    {u"externalId"_qs, Text},
    {u"modoPreparo"_qs, Text | Null},
    {u"ingredientes"_qs, Text | Null},
    {u"status"_qs, Integer},
    {u"deletado"_qs, Bool | Null | Absent},
    {u"dataHoraPedido"_qs, Text},
    {u"codigoPedido"_qs, Text},
    {u"numeroCasasDecimais"_qs, Integer},
    {u"tipo"_qs, Integer},
    {u"dataHoraFinalizadoPreparo"_qs, Text | Null},
    {u"sabores"_qs, Array},
};
const Schema kSabor{
    {u"descricao"_qs, Text},   {u"idItem"_qs, Text},
    {u"idItemMisto"_qs, Text}, {u"quantidade"_qs, Integer | Real},
    {u"tipoItem"_qs, Integer}, {u"complementos"_qs, Array},
};
const Schema kComplemento{{u"descricao"_qs, Text}, {u"idItemPedido"_qs, Text}};

int kindOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return Text;
    case QJsonValue::Double:
        // JSON has a single number type, so the value decides: 2.0 equals its whole part and is an
        // Integer, while 0.5 is cut to 0, differs and is a Real.
        return value.toDouble() == double(qint64(value.toDouble())) ? Integer : Real;
    case QJsonValue::Null:
        return Null;
    case QJsonValue::Bool:
        return Bool;
    case QJsonValue::Array:
        return Array;
    case QJsonValue::Undefined:
        return Absent;
    default:
        // An object lands here. 0 shares no bit with any table entry, so it is refused under every
        // key.
        return 0;
    }
}

// Where an object departs from its table: a missing key, a key of another type, a key the table
// does not know.
void check(const QJsonObject &object, const Schema &schema, const QString &where,
           QStringList &problems) {
    QSet<QString> known;
    for (const auto &[key, kinds] : schema) {
        known << key;
        // For example, "tipo" sent as the text "2" has kind 1 where the table accepts 2; 1 & 2 is
        // 0, so it is reported. The value is printed inside an array because a JSON document
        // cannot hold it bare, and a missing key prints as [null].
        const int kind = kindOf(object.value(key));
        // An integer is also a real number.
        if (!(kind & kinds) && !(kind == Integer && (kinds & Real)))
            problems << u"%1.%2: %3"_qs.arg(
                where, key,
                QString::fromUtf8(
                    QJsonDocument(QJsonArray{object.value(key)}).toJson(QJsonDocument::Compact)));
    }
    // The first loop looks up only the keys it expects, so extra ones show up only by going
    // through the object itself.
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            problems << u"%1: unknown key %2"_qs.arg(where, key);
    }
}

// Empty text is not a valid time, so a caller that allows a blank must test for it before calling.
bool isIsoTime(const QString &text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

// Walks from each order to its items, their add-ons and flavours, and the flavours' add-ons, and
// gathers every problem instead of stopping at the first. An empty list means that all fits. The
// place grows on the way down, as in "pedido-1001/item-1001-1 flavour add-on". An entry that is
// not an object turns into an empty one and is reported for its missing keys.
QStringList problemsOf(const QJsonArray &pedidos) {
    QStringList problems;
    for (const QJsonValue &pedidoValue : pedidos) {
        const QJsonObject pedido = pedidoValue.toObject();
        const QString where = pedido.value(u"externalId"_qs).toString();
        check(pedido, kPedido, where, problems);
        // toInt() gives 0 for a missing key, a text or a fraction, and 0 lies outside 1 to 8, so
        // these are reported here as well as by check().
        if (const int tipo = pedido.value(u"tipo"_qs).toInt(); tipo < 1 || tipo > 8)
            problems << where + u": order kind "_qs + QString::number(tipo);
        const QJsonArray itens = pedido.value(u"itens"_qs).toArray();
        if (itens.isEmpty())
            problems << where + u": no items"_qs;
        for (const QJsonValue &itemValue : itens) {
            const QJsonObject item = itemValue.toObject();
            const QString itemWhere = where + u"/"_qs + item.value(u"externalId"_qs).toString();
            check(item, kItem, itemWhere, problems);
            // A status of the wrong type reads as 0, which is in range; only check() catches that
            // one. A wrong "tipo" also reads as 0 and fails here too.
            if (item.value(u"status"_qs).toInt() < 0 || item.value(u"status"_qs).toInt() > 2 ||
                item.value(u"tipo"_qs).toInt() < 1 || item.value(u"tipo"_qs).toInt() > 3)
                problems << itemWhere + u": status or kind out of range"_qs;
            if (!isIsoTime(item.value(u"dataHoraPedido"_qs).toString()))
                problems << itemWhere + u": dataHoraPedido"_qs;
            const QString finished = item.value(u"dataHoraFinalizadoPreparo"_qs).toString();
            // Null reads as empty text, and a blank such as " " is accepted as well: the
            // demonstration contains items with a blank finishing time. dataHoraPedido gets no
            // such allowance.
            if (!finished.trimmed().isEmpty() && !isIsoTime(finished))
                problems << itemWhere + u": dataHoraFinalizadoPreparo"_qs;
            // The decoded bytes must begin with the PNG signature. Null is accepted, so only a
            // text is decoded.
            if (item.value(u"bytesImagem"_qs).isString() &&
                !QByteArray::fromBase64(item.value(u"bytesImagem"_qs).toString().toLatin1())
                     .startsWith("\x89PNG"))
                problems << itemWhere + u": bytesImagem is not a picture"_qs;
            for (const QJsonValue &complemento : item.value(u"complementos"_qs).toArray())
                check(complemento.toObject(), kComplemento, itemWhere + u" add-on"_qs, problems);
            for (const QJsonValue &saborValue : item.value(u"sabores"_qs).toArray()) {
                const QJsonObject sabor = saborValue.toObject();
                const QString saborWhere = itemWhere + u" flavour"_qs;
                check(sabor, kSabor, saborWhere, problems);
                for (const QJsonValue &complemento : sabor.value(u"complementos"_qs).toArray())
                    check(complemento.toObject(), kComplemento, saborWhere + u" add-on"_qs,
                          problems);
            }
        }
    }
    return problems;
}

// Looks through all the orders, so a caller needs only the item's id. The first match wins, and an
// empty object means there was none.
QJsonObject itemOf(const QJsonArray &pedidos, const QString &externalId) {
    for (const QJsonValue &pedido : pedidos) {
        for (const QJsonValue &item : pedido[u"itens"_qs].toArray()) {
            if (item[u"externalId"_qs].toString() == externalId)
                return item.toObject();
        }
    }
    return {};
}

// A JSON document holds only an array or an object at the top, so the value is wrapped in an array
// and the two brackets are cut off again: null becomes [null] and then null. An empty argument
// list becomes [[]] and then [].
QString compact(const QJsonValue &value) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
}

// A device on the hub (our own client) for one station; records "<target> <arguments>".
class Device {
public:
    // Unlike send(), it names the group of the station it is given. The handlers are registered
    // here, before start(), so that the first push after connecting is already recorded. They hold
    // the address of this object, which must therefore stay where it was made.
    Device(CloudTestServer &server, const QString &idPontoImpressao) {
        const HubConnection::Headers headers{
            {QByteArrayLiteral("Chave"), kKey},
            {QByteArrayLiteral("CPFCNPJ"), kCnpj.toUtf8()},
            {QByteArrayLiteral("userId"), server.grupo(idPontoImpressao).toUtf8()},
        };
        connection = std::make_unique<HubConnection>(QUrl(server.hubUrl()), headers);
        // Only these targets are recorded. "Marca" is the tests' own: it is sent to show that
        // whatever was sent before it has arrived.
        for (const QString &target :
             {u"NovoPedido"_qs, u"RemoverPedido"_qs, u"Desvincular"_qs, u"Marca"_qs}) {
            connection->on(target, [this, target](QJsonArray arguments) {
                calls << target + u" "_qs + compact(arguments);
            });
        }
        QObject::connect(connection.get(), &HubConnection::reconnected, [this] { ++reconnected; });
    }
    // Runs the connection's start to its end, so a test may expect pushes once this returns true.
    // A failed start throws; it becomes false here, which the caller's QVERIFY reports.
    bool start() {
        try {
            await(connection->start());
        } catch (...) {
            return false;
        }
        return connection->state() == HubConnection::State::Connected;
    }

    std::unique_ptr<HubConnection> connection;
    QStringList calls;
    int reconnected = 0;
};

// What a Device records for "Marca" sent without arguments: the target, a blank and the empty
// list.
const QString kMarker = u"Marca []"_qs;
} // namespace

// Tests that need a server make their own, so orders, failures and recorded requests do not carry
// over from one test or table row to the next.
class TstCloudTestServer : public QObject {
    Q_OBJECT

    QString pedidosUrl(const CloudTestServer &server, const QString &query = u"idVinculacao=7"_qs) {
        return server.apiBaseUrl() + u"/Tavrik/1?"_qs + query;
    }

private slots:
    // What the device reads must fit the tables of the order, item, flavour and add-on objects,
    // both the demonstration orders and those the simulator makes; the demonstration shows every
    // kind of order and item.
    void pedidosFitTheTables() {
        FakeClock clock;
        CloudTestServer server(kKey, kCnpj);
        QVERIFY(server.isListening());
        // Pairs station 1 with the number that pedidosUrl() sends. Station 2 is given none here,
        // and its read with the number 3 further down is still expected to return its order.
        server.setIdVinculacao(u"1"_qs, u"7"_qs);
        // This order lacks nearly every key of the table. If it leaked into station 1's answer,
        // both the count of 8 and problemsOf() would show it.
        const QJsonObject outraEstacao{{u"externalId"_qs, u"outra"_qs}};
        server.setPedidos(u"2"_qs, QJsonArray{outraEstacao});
        CloudOrderSimulator simulator(&server, u"1"_qs, 7);
        simulator.carregarDemonstracao();

        const Answer answer = send("GET", pedidosUrl(server));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.json().isArray());
        const QJsonArray pedidos = answer.json().array();
        QCOMPARE(pedidos.size(), 8);
        const QStringList problems = problemsOf(pedidos);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

        QSet<int> tipos;
        QSet<int> statuses;
        // Each flag is set as soon as one item or order anywhere shows the feature and is never
        // cleared. A demonstration item may be the only one behind a flag, so changing it can fail
        // a check below.
        bool multissaborWithAddOns = false, combo = false, weighed = false, picture = false,
             pictureAddress = false, cancelled = false, deletadoAbsent = false, notes = false,
             blankFinish = false;
        for (const QJsonValue &pedido : pedidos) {
            tipos << pedido[u"tipo"_qs].toInt();
            notes |= pedido[u"observacao"_qs].isString();
            for (const QJsonValue &item : pedido[u"itens"_qs].toArray()) {
                statuses << item[u"status"_qs].toInt();
                const QJsonArray sabores = item[u"sabores"_qs].toArray();
                // Needs a single item of kind 2 that has at least two flavours, one of them with
                // add-ons; the parts spread over several items do not count.
                multissaborWithAddOns |=
                    item[u"tipo"_qs].toInt() == 2 && sabores.size() >= 2 &&
                    std::any_of(sabores.begin(), sabores.end(), [](const QJsonValue &s) {
                        return !s[u"complementos"_qs].toArray().isEmpty();
                    });
                combo |= item[u"tipo"_qs].toInt() == 3 && !sabores.isEmpty();
                const double quantidade = item[u"quantidade"_qs].toDouble();
                // The number of decimal places alone is not enough; the quantity must have a
                // fraction too. 0.35 is cut to 0 and counts, while 2.0 equals its whole part and
                // does not.
                weighed |= item[u"numeroCasasDecimais"_qs].toInt() > 0 &&
                           quantidade != double(qint64(quantidade));
                picture |= item[u"bytesImagem"_qs].isString();
                cancelled |= item[u"deletado"_qs].toBool();
                // toBool() on the line above gives false for a missing key as well as for false
                // and null, so absence needs a test of its own.
                deletadoAbsent |= !item.toObject().contains(u"deletado"_qs);
                notes |= item[u"observacao"_qs].isString();
                // Null also reads as empty text, so the value must first be a string to count as
                // blank.
                blankFinish |= item[u"dataHoraFinalizadoPreparo"_qs].isString() &&
                               item[u"dataHoraFinalizadoPreparo"_qs].toString().trimmed().isEmpty();
                if (item[u"urlImagem"_qs].isString()) {
                    // The address is served by the same server, so the demonstration shows it.
                    const Answer image = send("GET", item[u"urlImagem"_qs].toString());
                    pictureAddress |= image.status == 200 && image.contentType == "image/png" &&
                                      image.body.startsWith("\x89PNG");
                }
            }
        }
        // With eight orders and eight kinds, each order must be of a different kind. The extra
        // parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(tipos, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(statuses, (QSet<int>{0, 1, 2}));
        QVERIFY(multissaborWithAddOns);
        QVERIFY(combo);
        QVERIFY(weighed);
        QVERIFY(picture);
        QVERIFY(pictureAddress);
        QVERIFY(cancelled);
        QVERIFY(deletadoAbsent);
        QVERIFY(notes);
        QVERIFY(blankFinish);

        // Orders the simulator makes and changes fit too, and the station never fills up.
        for (int i = 0; i < 60; ++i)
            QVERIFY(!simulator.passo().isEmpty());
        const QJsonArray changed = send("GET", pedidosUrl(server)).json().array();
        QVERIFY(changed.size() <= CloudOrderSimulator::maxPedidos);
        const QStringList changedProblems = problemsOf(changed);
        QVERIFY2(changedProblems.isEmpty(), qPrintable(changedProblems.join(u'\n')));
        // The answer must equal the stored orders exactly, so nothing is lost or altered on the
        // way out.
        QCOMPARE(changed, server.pedidos(u"1"_qs));

        // Each station reads its own orders only.
        QCOMPARE(send("GET", server.apiBaseUrl() + u"/Tavrik/2?idVinculacao=3"_qs).json().array(),
                 (QJsonArray{outraEstacao}));
        QCOMPARE(send("GET", server.apiBaseUrl() + u"/Tavrik/5?idVinculacao=3"_qs).json().array(),
                 QJsonArray());
    }

    // The two POSTs change the stored orders as the device asked and send the changed orders to
    // the station's devices.
    void posts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // "<item externalId> <status> <dataHoraFinalizadoPreparo as JSON>"
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("pushed"); // orders sent in one "NovoPedido"

        const QString producao = u"/Tavrik/alterarStatusProducao"_qs;
        const QString itens = u"/Tavrik/AlterarStatusItens"_qs;
        // idPedido is the order's code, 1002, and not its externalId, pedido-1002. The time in the
        // body is stored as it came. item-1001-1 belongs to another order and shows that the
        // change stays within the one named.
        QTest::newRow("order finished")
            << producao
            << QByteArray(R"({"status":2,"dataHoraFinalizacao":"2024-03-05T14:07:09.120",)"
                          R"("idPedido":"1002","idPontoImpressao":"1"})")
            << QStringList{u"item-1002-1 2 \"2024-03-05T14:07:09.120\""_qs,
                           u"item-1001-1 1 null"_qs}
            << QStringList{u"pedido-1002"_qs};
        // A null station matches whichever station has the order, and a null finishing time is
        // filled from the server's clock, which posts() sets to 14:07.
        QTest::newRow("order finished at the server's time, any station")
            << producao
            << QByteArray(R"({"status":2,"dataHoraFinalizacao":null,"idPedido":"1003",)"
                          R"("idPontoImpressao":null})")
            << QStringList{u"item-1003-1 2 \"2024-03-05T14:07:00.000\""_qs}
            << QStringList{u"pedido-1003"_qs};
        // The change covers the whole order: both items go back to 0, and neither keeps a
        // finishing time.
        QTest::newRow("order back to waiting")
            << producao
            << QByteArray(R"({"status":0,"dataHoraFinalizacao":null,"idPedido":"1006",)"
                          R"("idPontoImpressao":"1"})")
            << QStringList{u"item-1006-1 0 null"_qs, u"item-1006-2 0 null"_qs}
            << QStringList{u"pedido-1006"_qs};
        // The items belong to different orders, yet both orders travel in one push. item-1004-2 is
        // not in the request and must keep its blank finishing time, written here as JSON with its
        // quotes.
        QTest::newRow("items of two orders")
            << itens << QByteArray(R"({"itens":["item-1001-2","item-1004-1"],"status":1})")
            << QStringList{u"item-1001-2 1 null"_qs, u"item-1004-1 1 null"_qs,
                           u"item-1001-1 1 null"_qs, u"item-1004-2 0 \" \""_qs}
            << QStringList{u"pedido-1001"_qs, u"pedido-1004"_qs};
        // Only the named item changes, but the push carries the whole order, with item-1008-1
        // still waiting.
        QTest::newRow("item finished")
            << itens << QByteArray(R"({"status":2,"itens":["item-1008-2"]})")
            << QStringList{u"item-1008-2 2 \"2024-03-05T14:07:00.000\""_qs,
                           u"item-1008-1 0 null"_qs}
            << QStringList{u"pedido-1008"_qs};
    }
    void posts() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, items);
        QFETCH(QStringList, pushed);
        // This is the time the server writes when a request finishes something without giving one,
        // hence the 14:07:00.000 in the rows.
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        CloudTestServer server(kKey, kCnpj);
        CloudOrderSimulator simulator(&server, u"1"_qs, 7);
        simulator.carregarDemonstracao();
        // The device must be connected before the request is sent, because the push goes to the
        // connections open at that moment.
        Device device(server, u"1"_qs);
        QVERIFY(device.start());

        const Answer answer = send("POST", server.apiBaseUrl() + path, body);
        QCOMPARE(answer.status, 200);
        // The device's own hub requests are recorded as well, so the POST is the last entry and
        // not the only one.
        QCOMPARE(server.requests().last().body, body);
        for (const QString &expected : items) {
            const QJsonObject item = itemOf(server.pedidos(u"1"_qs), expected.section(u' ', 0, 0));
            QCOMPARE(item[u"status"_qs].toInt(), expected.section(u' ', 1, 1).toInt());
            // The third field runs to the end of the text, so the blank inside the quotes of
            // item-1004-2 is not taken for a separator.
            QCOMPARE(compact(item[u"dataHoraFinalizadoPreparo"_qs]), expected.section(u' ', 2));
        }
        // Read from the store after the request, so the push must carry the new values. The row
        // also fixes the sequence of the orders within the message.
        QJsonArray orders;
        for (const QString &id : pushed)
            orders.append(server.pedido(id));
        // The whole list is compared: one message with all the changed orders passes, and a
        // message for each order would not.
        QTRY_COMPARE(device.calls, QStringList{u"NovoPedido "_qs + compact(orders)});
        // The changed orders still fit the tables.
        const QStringList problems = problemsOf(server.pedidos(u"1"_qs));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // What the service refuses: the answer's status and error body, and nothing changed.
    void rejects_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // Headers and Endpoint travel as int, which a test table can hold without registering the
        // type; rejects() casts them back.
        QTest::addColumn<int>("headers"); // Headers
        QTest::addColumn<int>("failing"); // an Endpoint made to fail, or -1
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");        // null: no body
        QTest::addColumn<QStringList>("messages"); // empty: any, but some

        // These paths start at the root because the hub is not under the API's base address.
        // posts_data() gives its paths relative to that base.
        const QString pedidos = u"/api/v1/Tavrik/1?idVinculacao=7"_qs;
        const QString producao = u"/api/v1/Tavrik/alterarStatusProducao"_qs;
        const QString itens = u"/api/v1/Tavrik/AlterarStatusItens"_qs;
        const QString negotiate = u"/tavrik/negotiate?negotiateVersion=1"_qs;
        // This body and the next would succeed with the right headers, so a refusal can come only
        // from what the row spoils.
        const QByteArray finish =
            R"({"status":2,"dataHoraFinalizacao":null,"idPedido":"1001","idPontoImpressao":"1"})";
        const QByteArray itemBody = R"({"itens":["item-1001-1"],"status":2})";
        const QString unauthorized = u"Não autorizado."_qs;
        const QString denied = u"Acesso negado."_qs;
        const QString invalid = u"Requisição inválida."_qs;
        const QByteArray get = "GET", post = "POST";
        const int device = int(Headers::Device);

        QTest::newRow("no key") << get << pedidos << QByteArray() << int(Headers::NoKey) << -1
                                << 401 << unauthorized << QStringList();
        QTest::newRow("wrong key") << post << producao << finish << int(Headers::WrongKey) << -1
                                   << 401 << unauthorized << QStringList();
        QTest::newRow("hub, wrong key")
            << post << negotiate << QByteArray() << int(Headers::WrongKey) << -1 << 401
            << unauthorized << QStringList();
        // With a right key but no company the answer is 403; 401 is kept for a missing or wrong
        // key.
        QTest::newRow("no company") << get << pedidos << QByteArray() << int(Headers::NoCnpj) << -1
                                    << 403 << denied << QStringList();
        QTest::newRow("other company") << post << itens << itemBody << int(Headers::OtherCnpj) << -1
                                       << 403 << denied << QStringList();
        QTest::newRow("hub, other company's group")
            << post << negotiate << QByteArray() << int(Headers::OtherCompanyGroup) << -1 << 403
            << denied << QStringList();
        // rejects() pairs the station with 7. Another number and no number at all are both refused
        // in the same way.
        QTest::newRow("other pairing")
            << get << u"/api/v1/Tavrik/1?idVinculacao=8"_qs << QByteArray() << device << -1 << 400
            << invalid << QStringList();
        QTest::newRow("no pairing") << get << u"/api/v1/Tavrik/1"_qs << QByteArray() << device << -1
                                    << 400 << invalid << QStringList();
        QTest::newRow("not JSON") << post << itens << QByteArray("itens=item-1001-1&status=2")
                                  << device << -1 << 400 << invalid << QStringList();
        QTest::newRow("an array") << post << producao << QByteArray("[]") << device << -1 << 400
                                  << invalid << QStringList();
        // A text is not converted to a number, even when it spells a valid status.
        QTest::newRow("status as text")
            << post << producao
            << QByteArray(R"({"status":"2","dataHoraFinalizacao":null,"idPedido":"1001",)"
                          R"("idPontoImpressao":"1"})")
            << device << -1 << 400 << invalid << QStringList();
        // 3 is the first value above the range of 0 to 2.
        QTest::newRow("status out of range")
            << post << itens << QByteArray(R"({"itens":["item-1001-1"],"status":3})") << device
            << -1 << 400 << invalid << QStringList();
        QTest::newRow("status not whole")
            << post << itens << QByteArray(R"({"itens":["item-1001-1"],"status":1.5})") << device
            << -1 << 400 << invalid << QStringList();
        QTest::newRow("items not texts")
            << post << itens << QByteArray(R"({"itens":[1001],"status":1})") << device << -1 << 400
            << invalid << QStringList();
        // An empty list is refused as a bad request, not accepted as a change of nothing.
        QTest::newRow("no items") << post << itens << QByteArray(R"({"itens":[],"status":1})")
                                  << device << -1 << 400 << invalid << QStringList();
        QTest::newRow("no order")
            << post << producao
            << QByteArray(R"({"status":1,"dataHoraFinalizacao":null,"idPontoImpressao":"1"})")
            << device << -1 << 400 << invalid << QStringList();
        QTest::newRow("finishing time not a time")
            << post << producao
            << QByteArray(R"({"status":2,"dataHoraFinalizacao":"ontem","idPedido":"1001",)"
                          R"("idPontoImpressao":"1"})")
            << device << -1 << 400 << invalid << QStringList();
        // The order exists, but at station 1. Naming station 2 hides it, whereas null, as in
        // posts_data(), would find it at any station.
        QTest::newRow("order of another station")
            << post << producao
            << QByteArray(R"({"status":2,"dataHoraFinalizacao":null,"idPedido":"1001",)"
                          R"("idPontoImpressao":"2"})")
            << device << -1 << 404 << u"Pedido não encontrado."_qs << QStringList();
        QTest::newRow("external id instead of the order's code")
            << post << producao
            << QByteArray(R"({"status":2,"dataHoraFinalizacao":null,"idPedido":"pedido-1001",)"
                          R"("idPontoImpressao":"1"})")
            << device << -1 << 404 << u"Pedido não encontrado."_qs << QStringList();
        // The ids must all be looked up before anything is changed: item-1001-1 exists and comes
        // first, yet it has to stay as it was. The message names only the id that was not found.
        QTest::newRow("one unknown item: none changes")
            << post << itens << QByteArray(R"({"itens":["item-1001-1","item-x"],"status":2})")
            << device << -1 << 404 << u"Item não encontrado."_qs << QStringList{u"item-x"_qs};
        QTest::newRow("made to fail")
            << post << itens << itemBody << device << int(CloudTestServer::Endpoint::StatusItens)
            << 422 << u"Falha ao alterar"_qs
            << QStringList{u"Item bloqueado"_qs, u"Tente de novo"_qs};
        // The key is checked before the failure that was set, so the answer is 401 and not the 422
        // of the row above.
        QTest::newRow("made to fail, key first")
            << post << itens << itemBody << int(Headers::NoKey)
            << int(CloudTestServer::Endpoint::StatusItens) << 401 << unauthorized << QStringList();
        // QString() is null, not merely empty, and that is what asks for an answer without a body.
        QTest::newRow("made to fail without a body")
            << get << pedidos << QByteArray() << device << int(CloudTestServer::Endpoint::Pedidos)
            << 503 << QString() << QStringList();
        QTest::newRow("hub made to fail")
            << post << negotiate << QByteArray() << device
            << int(CloudTestServer::Endpoint::Negotiate) << 422 << u"Falha ao alterar"_qs
            << QStringList{u"Item bloqueado"_qs, u"Tente de novo"_qs};
    }
    void rejects() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, headers);
        QFETCH(int, failing);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        CloudTestServer server(kKey, kCnpj);
        server.setIdVinculacao(u"1"_qs, u"7"_qs);
        CloudOrderSimulator simulator(&server, u"1"_qs, 7);
        simulator.carregarDemonstracao();
        // Taken before the request so that the comparison at the end shows any change, including a
        // partial one.
        const QJsonArray before = server.pedidos(u"1"_qs);
        if (failing >= 0)
            server.setFailure(CloudTestServer::Endpoint(failing), status, title, messages);

        const Answer answer = send(method, server.rootUrl() + path, body, Headers(headers));
        QCOMPARE(answer.status, status);
        if (title.isNull()) {
            QVERIFY(answer.body.isEmpty());
        } else {
            const QJsonObject error = answer.json().object();
            QCOMPARE(error.value(u"title"_qs).toString(), title);
            // Looking up a key in something that is not an object gives an undefined value, so a
            // missing "errors" fails the next check cleanly.
            const QJsonValue list = error.value(u"errors"_qs)[u"messages"_qs];
            QVERIFY(list.isArray());
            QStringList received;
            for (const QJsonValue &message : list.toArray()) {
                QVERIFY(message.isString());
                received << message.toString();
            }
            // Where a row gives no messages, their wording is left open, but there must be at
            // least one and none may be empty.
            if (messages.isEmpty())
                QVERIFY(!received.isEmpty() && !received.contains(QString()));
            else
                QCOMPARE(received, messages);
        }
        QCOMPARE(server.pedidos(u"1"_qs), before);
        // Refused requests are recorded too, and a refusal must not lead to a second one.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, method);
    }

    // A device hears the orders of its own station only: the new order the simulator makes goes
    // to station 1's devices, "Desvincular" for station 2 to station 2's. Dropping one group's
    // connections leaves the other's alone, and the dropped device comes back into its group.
    void hubGroups() {
        CloudTestServer server(kKey, kCnpj);
        CloudOrderSimulator simulator(&server, u"1"_qs, 7);
        simulator.carregarDemonstracao();
        Device kitchen(server, u"1"_qs);
        Device bar(server, u"2"_qs);
        QVERIFY(kitchen.start());
        QVERIFY(bar.start());
        const QString group1 = server.grupo(u"1"_qs), group2 = server.grupo(u"2"_qs);
        QCOMPARE(group1, u"group_11222333000181_1"_qs);
        QTRY_COMPARE(server.openConnections(group1), 1);
        QTRY_COMPARE(server.openConnections(group2), 1);
        // The kitchen connected first, so the first WebSocket request is its own.
        const RecordedRequest upgrade = server.requestsTo(u"/tavrik"_qs).first();
        QCOMPARE(upgrade.header("userId"), group1.toUtf8());

        QVERIFY(simulator.novoPedido().startsWith(u"Novo pedido"_qs));
        const QJsonObject novo = server.pedidos(u"1"_qs).last().toObject();
        // The demonstration ends at pedido-1008, so the simulator's next order gets 1009. The
        // removal further down relies on this id.
        QCOMPARE(novo[u"externalId"_qs].toString(), u"pedido-1009"_qs);
        // The result is the number of connections the message went to, here the bar's only one.
        QCOMPARE(server.sendDesvincular(u"2"_qs), 1);
        // Each socket keeps its order: once the marker has arrived, nothing sent before it is
        // still on its way.
        QCOMPARE(server.sendToGroup(group1, u"Marca"_qs, {}), 1);
        QCOMPARE(server.sendToGroup(group2, u"Marca"_qs, {}), 1);
        QTRY_VERIFY(kitchen.calls.contains(kMarker) && bar.calls.contains(kMarker));
        // The lists are compared whole, so a message meant for the other station would show up
        // before the marker.
        QCOMPARE(kitchen.calls,
                 (QStringList{u"NovoPedido "_qs + compact(QJsonArray{novo}), kMarker}));
        QCOMPARE(bar.calls, (QStringList{u"Desvincular []"_qs, kMarker}));

        server.dropConnections(group1);
        // The count is checked without waiting: the event loop has not run since the drop, so the
        // device cannot have come back yet.
        QCOMPARE(server.openConnections(group1), 0);
        QCOMPARE(server.openConnections(group2), 1);
        QTRY_COMPARE(kitchen.reconnected, 1);
        // The removal is pushed only to connections already in the group, so the test waits for
        // the server to count the device again before going on.
        QTRY_COMPARE(server.openConnections(group1), 1);
        kitchen.calls.clear();
        QVERIFY(server.removerPedido(u"pedido-1009"_qs));
        // The message carries the removed order itself, just as it was when it was created, and
        // not only its id.
        QTRY_COMPARE(kitchen.calls, QStringList{u"RemoverPedido "_qs + compact(QJsonArray{novo})});
        QCOMPARE(bar.reconnected, 0);
    }

    // The hub pings its devices every 15 s on the clock, or they would drop it after 30 s of quiet.
    // A bare WebSocket shows every frame the hub sends.
    void keepAlive() {
        FakeClock clock;
        CloudTestServer server(kKey, kCnpj);
        // A bare socket has no client to negotiate for it, so the test asks for the token itself
        // and puts it in the socket's address.
        const Answer negotiated =
            send("POST", server.hubUrl() + u"/negotiate?negotiateVersion=1"_qs);
        QCOMPARE(negotiated.status, 200);
        const QString token = negotiated.json()[u"connectionToken"_qs].toString();
        QVERIFY(!token.isEmpty());

        QWebSocket socket;
        QStringList frames;
        connect(&socket, &QWebSocket::textMessageReceived, this,
                [&](const QString &frame) { frames << frame; });
        QNetworkRequest request{
            QUrl(u"ws://127.0.0.1:%1/tavrik?id=%2"_qs.arg(server.port()).arg(token))};
        request.setRawHeader("Chave", kKey);
        request.setRawHeader("CPFCNPJ", kCnpj.toUtf8());
        request.setRawHeader("userId", server.grupo(u"1"_qs).toUtf8());
        socket.open(request);
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        // A hub message ends with the character 0x1e. This one agrees on the JSON protocol, and
        // the hub accepts with an empty object; until then it sends no calls.
        socket.sendTextMessage(u"{\"protocol\":\"json\",\"version\":1}\x1e"_qs);
        QTRY_COMPARE(frames, QStringList{u"{}\x1e"_qs});
        QCOMPARE(server.openConnections(server.grupo(u"1"_qs)), 1);

        // The marker comes after anything sent before it on this socket.
        const QString marker = u"{\"arguments\":[],\"target\":\"Marca\",\"type\":1}\x1e"_qs;
        // One millisecond short of the 15 seconds. The second frame, after the handshake's answer,
        // must be the marker; a ping sent too early would take its place.
        clock.advance(std::chrono::milliseconds(14999));
        server.sendToGroup(server.grupo(u"1"_qs), u"Marca"_qs, {});
        QTRY_COMPARE(frames.size(), 2);
        QCOMPARE(frames.last(), marker);
        // Completes the 15 seconds. The marker went out only a millisecond earlier on the clock,
        // so other traffic does not put the ping off. Type 6 is the ping of the hub protocol.
        clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(frames.size(), 3);
        QCOMPARE(frames.last(), u"{\"type\":6}\x1e"_qs);
    }

    // The keys of a body as the device wrote them, whatever QJsonObject would make of them.
    void jsonKeys() {
        // A text value that looks like keys, nested objects and arrays, blanks around the colon.
        const QByteArray body = "{\"status\":2,\"dataHoraFinalizacao\":\"a,\\\"b\\\":{\","
                                "\"idPedido\":{\"x\":[1,{\"y\":2}]}, \"idPontoImpressao\" : null}";
        // Only the keys of the outermost object count, in the sequence they were written: "b" sits
        // inside a text, and "x" and "y" are nested. QJsonObject would sort the keys and keep just
        // one of any duplicates.
        const QStringList keys{u"status"_qs, u"dataHoraFinalizacao"_qs, u"idPedido"_qs,
                               u"idPontoImpressao"_qs};
        QCOMPARE(CloudTestServer::jsonKeys(body), keys);
        // The body holds the six characters of a JSON escape, and the key comes back decoded.
        const QByteArray escaped = "{\"\\u00e9\":1,\"a\":2}";
        QCOMPARE(CloudTestServer::jsonKeys(escaped), (QStringList{u"é"_qs, u"a"_qs}));
        // An array and a body cut short have no keys to give, so the result is an empty list.
        QVERIFY(CloudTestServer::jsonKeys("[1]").isEmpty());
        QVERIFY(CloudTestServer::jsonKeys("{").isEmpty());
    }

    // An answer held back is written once the delay has passed on the clock.
    void delays() {
        FakeClock clock;
        CloudTestServer server(kKey, kCnpj);
        server.setDelay(CloudTestServer::Endpoint::Pedidos, std::chrono::seconds(20));
        // The request is made by hand because send() would wait for the answer while the clock
        // stands still.
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(pedidosUrl(server))};
        request.setRawHeader("Chave", kKey);
        request.setRawHeader("CPFCNPJ", kCnpj.toUtf8());
        std::unique_ptr<QNetworkReply> kept(manager.get(request));
        // The server must have the request before the clock moves; otherwise the delay would start
        // after the jump and the answer would still be 20 seconds away.
        QVERIFY(server.waitForRequests(1));
        clock.advance(std::chrono::milliseconds(19999));
        // Gives an answer released too early a chance to go out, so that the next check is not
        // made before any event has run.
        QCoreApplication::processEvents();
        QVERIFY(!kept->isFinished());
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(kept->isFinished());
        QCOMPARE(kept->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Station 1 has no orders here, and the body is an empty array rather than nothing.
        QCOMPARE(kept->readAll(), QByteArray("[]"));
    }
};

QTEST_GUILESS_MAIN(TstCloudTestServer)
#include "tst_cloud_test_server.moc"
