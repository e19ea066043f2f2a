/*
 * Checks that PalavrasAtencao, built from a list of words and phrases, tells whether a text
 * contains one of them. contem_data fills a table of list, text and expected answer, and Qt Test
 * runs contem once per row. Together the rows fix the matching rule: case and accents do not
 * count, a word matches whole or with a plural ending, and a phrase needs its words side by side
 * and in order.
 */
#include "utils/extensions/palavras_atencao.h"

#include <QTest>

namespace {
// Masculine and feminine forms are separate entries, and rows lean on both: "veganas" is marked as
// "vegana" plus s.
const QStringList kPadrao{u"alergia"_qs,     u"alérgico"_qs, u"alérgica"_qs, u"sem glúten"_qs,
                          u"sem lactose"_qs, u"vegano"_qs,   u"vegana"_qs};
} // namespace

class TstPalavrasAtencao : public QObject {
    Q_OBJECT
private slots:
    // What a cook reads as a warning is marked, and words that only look alike are not.
    void contem_data() {
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("marcado");

        QTest::newRow("palavra sozinha") << kPadrao << u"alergia"_qs << true;
        QTest::newRow("no meio da frase") << kPadrao << u"Cliente tem alergia a camarão"_qs << true;
        QTest::newRow("maiúsculas") << kPadrao << u"ALERGIA A AMENDOIM"_qs << true;
        QTest::newRow("sem acento no texto") << kPadrao << u"cliente alergico"_qs << true;
        QTest::newRow("acento a mais no texto") << kPadrao << u"alérgia"_qs << true;
        QTest::newRow("lista sem acento")
            << QStringList{u"sem gluten"_qs} << u"Pão SEM GLÚTEN"_qs << true;
        QTest::newRow("cedilha e til")
            << QStringList{u"camarão"_qs, u"açaí"_qs} << u"sem CAMARAO, com acai"_qs << true;
        QTest::newRow("plural em s") << kPadrao << u"duas pizzas veganas"_qs << true;
        QTest::newRow("plural de alergia") << kPadrao << u"alergias: ovo e leite"_qs << true;
        QTest::newRow("plural em es") << QStringList{u"flor"_qs} << u"sem flores"_qs << true;
        QTest::newRow("palavra mais longa") << kPadrao << u"veganismo"_qs << false;
        // The text holds all of "alérgico", but inside a longer word: a match has to begin where
        // the word begins.
        QTest::newRow("prefixo") << kPadrao << u"antialérgico"_qs << false;
        QTest::newRow("outra terminação") << kPadrao << u"alergista"_qs << false;
        QTest::newRow("parte de palavra") << QStringList{u"sal"_qs} << u"salada"_qs << false;
        QTest::newRow("pontuação em volta") << kPadrao << u"(alergia!)"_qs << true;
        QTest::newRow("vírgula e ponto") << kPadrao << u"ovo,alergia.leite"_qs << true;
        QTest::newRow("frase com hífen") << kPadrao << u"pão sem-glúten"_qs << true;
        QTest::newRow("frase com quebra de linha") << kPadrao << u"sem\n  lactose"_qs << true;
        QTest::newRow("frase separada") << kPadrao << u"sem cebola, com lactose"_qs << false;
        QTest::newRow("frase na ordem inversa") << kPadrao << u"lactose sem"_qs << false;
        QTest::newRow("só o começo da frase") << kPadrao << u"sem cebola"_qs << false;
        // The phrase's first word is the last one of the text, so looking for its second word must
        // stop at the end.
        QTest::newRow("frase no fim do texto") << kPadrao << u"tudo sem"_qs << false;
        // These characters are dropped, not taken as gaps between words; otherwise the text would
        // read as seven single letters.
        QTest::newRow("espaços de largura zero")
            << kPadrao << QStringLiteral("\u200Ba\u200Bl\u200Be\u200Br\u200Bg\u200Bi\u200Ba")
            << true;
        QTest::newRow("acento decomposto") << kPadrao << QStringLiteral("ale\u0301rgica") << true;
        QTest::newRow("texto vazio") << kPadrao << QString() << false;
        QTest::newRow("só espaços") << kPadrao << u"   "_qs << false;
        QTest::newRow("lista vazia") << QStringList() << u"alergia"_qs << false;
        // The text does contain "!!", yet an entry without a letter or digit leaves nothing to
        // match and must mark nothing.
        QTest::newRow("entradas em branco")
            << QStringList{u" "_qs, u"!!"_qs} << u"!! tudo"_qs << false;
        QTest::newRow("entrada com espaços")
            << QStringList{u"  vegano "_qs} << u"vegano"_qs << true;
        // Digits form words and the % only separates: the text yields leite, 0, lactose, and the
        // last two match the entry.
        QTest::newRow("número") << QStringList{u"0 lactose"_qs} << u"leite 0% lactose"_qs << true;
    }
    void contem() {
        QFETCH(QStringList, lista);
        QFETCH(QString, texto);
        QFETCH(bool, marcado);
        QCOMPARE(PalavrasAtencao(lista).contem(texto), marcado);
    }

    // isEmpty answers for the words that remain, not for the entries given: " , " is only
    // separators.
    void listaSemPalavrasFicaVazia() {
        QVERIFY(PalavrasAtencao().isEmpty());
        QVERIFY(PalavrasAtencao({u""_qs, u" , "_qs}).isEmpty());
        QVERIFY(!PalavrasAtencao(kPadrao).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPalavrasAtencao)
#include "tst_palavras_atencao.moc"
