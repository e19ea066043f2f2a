#include "coleta_dados/dados_evento.h"
#include "coleta_dados/enum_aplicativo.h"
#include "coleta_dados/ordered_json.h"
#include "utils/core/app_exception.h"

#include <QJsonDocument>
#include <QTest>

using ColetaDados::DadosEvento;
using ColetaDados::OrderedJsonObject;
using ColetaDados::OrderedJsonValue;

// Qt Test runs each private slot as a test; a slot whose name ends in _data runs first and fills
// the rows for its namesake.
class TstColetaDadosJson : public QObject {
    Q_OBJECT
private slots:
    void keepsInsertionOrderAtEveryLevel() {
        // Keys are out of alphabetical order at each level, so a container that sorts them, as
        // QJsonObject does, would start with "alfa" and fail here.
        const OrderedJsonObject object{
            {u"zeta"_qs, 1},
            {u"alfa"_qs, OrderedJsonObject{{u"y"_qs, true}, {u"b"_qs, nullptr}}},
            {u"meio"_qs,
             QList<OrderedJsonValue>{OrderedJsonObject{{u"k2"_qs, u"x"_qs}, {u"k1"_qs, 2.5}},
                                     u"s"_qs}},
            {u"beta"_qs, QJsonArray{1, 2}},
        };
        QCOMPARE(
            object.toJson(),
            QByteArray(R"({"zeta":1,"alfa":{"y":true,"b":null},"meio":[{"k2":"x","k1":2.5},"s"],)"
                       R"("beta":[1,2]})"));
        QCOMPARE(object.keys(), (QStringList{u"zeta"_qs, u"alfa"_qs, u"meio"_qs, u"beta"_qs}));
    }

    // The completion step of an event: "aplicativo" and "idPontoImpressao" keep their place when
    // the detail already has them and go to the end otherwise.
    void insertReplacesInPlaceOrAppends_data() {
        QTest::addColumn<QStringList>("initialKeys");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("absent: appended in insertion order")
            << QStringList{u"externalId"_qs, u"codigoPedido"_qs}
            << QByteArray(R"({"externalId":"v","codigoPedido":"v","aplicativo":"Zelmo",)"
                          R"("idPontoImpressao":null})");
        QTest::newRow("present: replaced where they are")
            << QStringList{u"idPontoImpressao"_qs, u"idCliente"_qs, u"aplicativo"_qs,
                           u"nomeDispositivo"_qs}
            << QByteArray(R"({"idPontoImpressao":null,"idCliente":"v","aplicativo":"Zelmo",)"
                          R"("nomeDispositivo":"v"})");
        QTest::newRow("one present, one absent")
            << QStringList{u"aplicativo"_qs, u"etapa"_qs}
            << QByteArray(R"({"aplicativo":"Zelmo","etapa":"v","idPontoImpressao":null})");
    }
    void insertReplacesInPlaceOrAppends() {
        QFETCH(QStringList, initialKeys);
        QFETCH(QByteArray, expected);
        // Trace of the last row: aplicativo and etapa start as "v"; the first insert turns
        // aplicativo into "Zelmo" where it stands, the second finds no idPontoImpressao and
        // appends it.
        OrderedJsonObject detalhe;
        for (const QString &key : initialKeys)
            detalhe.insert(key, u"v"_qs);
        detalhe.insert(u"aplicativo"_qs, u"Zelmo"_qs);
        // An empty optional is stored as null, so the key is still written instead of being left
        // out.
        detalhe.insert(u"idPontoImpressao"_qs, std::optional<QString>());
        QCOMPARE(detalhe.toJson(), expected);
    }

    void mergingAndRemovingKeepOrder() {
        OrderedJsonObject report{{u"b"_qs, 1}, {u"a"_qs, 2}};
        // The other object's keys are taken in turn: d is appended, a is overwritten in second
        // place, c is appended, which gives b, a, d, c.
        report.insert(OrderedJsonObject{{u"d"_qs, 3}, {u"a"_qs, 4}, {u"c"_qs, 5}});
        QCOMPARE(report.toJson(), QByteArray(R"({"b":1,"a":4,"d":3,"c":5})"));
        QVERIFY(report.remove(u"a"_qs));
        QVERIFY(!report.remove(u"a"_qs));
        QCOMPARE(report.toJson(), QByteArray(R"({"b":1,"d":3,"c":5})"));
        // A missing key reads as null instead of failing, so a null result does not prove that the
        // key is there.
        QVERIFY(report.value(u"a"_qs).isNull());
        QCOMPARE(report.value(u"c"_qs), OrderedJsonValue(5));
    }

    void equalityHonoursOrder() {
        const OrderedJsonObject ab{{u"a"_qs, 1}, {u"b"_qs, 2}};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY(ab == (OrderedJsonObject{{u"a"_qs, 1}, {u"b"_qs, 2}}));
        QVERIFY(!(ab == OrderedJsonObject{{u"b"_qs, 2}, {u"a"_qs, 1}}));
        // The number 2 and the text "2" differ: values compare by type as well as content.
        QVERIFY(!(ab == OrderedJsonObject{{u"a"_qs, 1}, {u"b"_qs, u"2"_qs}}));
    }

    void scalarsAreWrittenAsJson_data() {
        QTest::addColumn<OrderedJsonValue>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quote, backslash, new line")
            << OrderedJsonValue(u"a\"b\\c\nd"_qs) << QByteArray("\"a\\\"b\\\\c\\nd\"");
        QTest::newRow("control character")
            << OrderedJsonValue(u"\x01"_qs) << QByteArray("\"\\u0001\"");
        QTest::newRow("accents stay UTF-8")
            << OrderedJsonValue("Configuração") << QByteArray("\"Configuração\"");
        QTest::newRow("integer") << OrderedJsonValue(-3) << QByteArray("-3");
        // This is 2^53 + 1. Held as a double it would round to 9007199254740992, so the value has
        // to stay an integer all the way to the text.
        QTest::newRow("id beyond double precision")
            << OrderedJsonValue(qint64(9007199254740993)) << QByteArray("9007199254740993");
        QTest::newRow("fraction") << OrderedJsonValue(1.25) << QByteArray("1.25");
        QTest::newRow("false") << OrderedJsonValue(false) << QByteArray("false");
        QTest::newRow("null") << OrderedJsonValue(nullptr) << QByteArray("null");
        QTest::newRow("undefined is null")
            << OrderedJsonValue(QJsonValue(QJsonValue::Undefined)) << QByteArray("null");
        QTest::newRow("empty optional")
            << OrderedJsonValue(std::optional<int>()) << QByteArray("null");
        QTest::newRow("filled optional")
            << OrderedJsonValue(std::optional<int>(7)) << QByteArray("7");
    }
    void scalarsAreWrittenAsJson() {
        QFETCH(OrderedJsonValue, value);
        QFETCH(QByteArray, text);
        // The key carries a quote too, so each row also checks that names are escaped like values.
        const OrderedJsonObject object{{u"k\"ey"_qs, value}};
        const QByteArray json = object.toJson();
        QCOMPARE(json, QByteArray("{\"k\\\"ey\":") + text + '}');
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // QJsonObject drops a key whose value is undefined, so the "undefined is null" row matches
        // only if toJsonObject() has turned it into null first.
        QCOMPARE(parsed.object(), object.toJsonObject());
    }

    void eventMapOrder() {
        const DadosEvento dados{
            u"Finalizou pedido"_qs,
            u"42"_qs,
            ColetaDados::EnumAplicativo::tavrik,
            {{u"externalId"_qs, u"e1"_qs}, {u"qtdItens"_qs, 2}},
        };
        QCOMPARE(dados.toMap().toJson(),
                 QByteArray(R"({"evento":"Finalizou pedido","idCliente":"42","produto":"Tavrik",)"
                            R"("detalhe":{"externalId":"e1","qtdItens":2}})"));
        // A default event still writes all four keys, with an empty object for detalhe and Tavrik
        // as the product.
        QCOMPARE(DadosEvento{}.toMap().toJson(),
                 QByteArray(R"({"evento":"","idCliente":"","produto":"Tavrik","detalhe":{}})"));
    }

    void aplicativoByValue() {
        using namespace ColetaDados;
        QCOMPARE(EnumAplicativo::getByValue(10), EnumAplicativo::tavrik);
        QCOMPARE(EnumAplicativo::descricao(EnumAplicativo::tavrik), u"Tavrik"_qs);
        // An unknown number throws instead of falling back to some default application.
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, EnumAplicativo::getByValue(0));
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, EnumAplicativo::getByValue(11));
    }
};

QTEST_GUILESS_MAIN(TstColetaDadosJson)
#include "tst_coleta_dados_json.moc"
