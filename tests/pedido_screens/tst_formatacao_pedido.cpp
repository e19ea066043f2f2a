/*
 * Checks the text, line-count, image and status helpers of FormatacaoPedido. Qt Test runs each
 * slot that has a "_data" partner once per row of that table, and QFETCH reads the row's columns
 * by name. Most texts are compared after semEspacosInvisiveis has stripped the break points, so
 * the tables can hold plain text. The tests share no state: each builds the stores it needs on its
 * own stack.
 */
#include "app/modules/pedido/item/item_pedido_imagem_store.h"
#include "app/modules/pedido/item/sabor_item_store.h"
#include "app/modules/pedido/widgets/formatacao_pedido.h"

#include <QTest>

namespace {
// U+200B draws nothing but allows a line break where it stands.
constexpr QChar zeroWidthSpace(0x200B);

// Takes its argument by value because remove() edits the string in place; the caller's text stays
// as it was.
QString semEspacosInvisiveis(QString texto) {
    return texto.remove(zeroWidthSpace);
}
} // namespace

// The texts of the order screens.
class TestFormatacaoPedido : public QObject {
    Q_OBJECT

private slots:
    void linhaItem_data();
    void linhaItem();
    void linhaItemPodeSerCortadaEntreLetras();
    void linhaSabor_data();
    void linhaSabor();
    void maximoLinhasObservacao_data();
    void maximoLinhasObservacao();
    void textosDeValoresAusentes_data();
    void textosDeValoresAusentes();
    void imagemPrefereBytes();
    void contadoresDeixamFinalizadoDeFora();
};

// The expected texts use a comma for decimals and a dot for thousands: 1.5 with 3 places is
// "1,500x", 1000 with 0 places is "1.000x".
void TestFormatacaoPedido::linhaItem_data() {
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("inteiro") << 2.0 << 0 << "2x X-Bacon";
    QTest::newRow("duas casas") << 2.0 << 2 << "2,00x X-Bacon";
    QTest::newRow("milhar") << 1000.0 << 0 << "1.000x X-Bacon";
    QTest::newRow("tres casas") << 1.5 << 3 << "1,500x X-Bacon";
    // A negative number of places is expected to act as zero, giving "3x".
    QTest::newRow("casas negativas") << 3.0 << -1 << "3x X-Bacon";
    QTest::newRow("arredonda") << 0.3333 << 2 << "0,33x X-Bacon";
}

void TestFormatacaoPedido::linhaItem() {
    // The type given here must be the one the column was added with, or Qt Test aborts at run
    // time.
    QFETCH(double, quantidade);
    QFETCH(int, casas);
    QFETCH(QString, esperado);
    QCOMPARE(semEspacosInvisiveis(FormatacaoPedido::linhaItem(quantidade, casas, "X-Bacon")),
             esperado);
}

// Compares the raw string, since stripping would hide what is tested. "2x Ab" has five visible
// characters and six break points: one in front, then one after each character, the space
// included.
void TestFormatacaoPedido::linhaItemPodeSerCortadaEntreLetras() {
    const QString linha = FormatacaoPedido::linhaItem(2, 0, "Ab");
    QCOMPARE(linha, QString(zeroWidthSpace) + "2" + zeroWidthSpace + "x" + zeroWidthSpace + " " +
                        zeroWidthSpace + "A" + zeroWidthSpace + "b" + zeroWidthSpace);
}

void TestFormatacaoPedido::linhaSabor_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<int>("numeroSabores");
    QTest::addColumn<QString>("esperado");
    // The flavour's own quantity does not matter for a multi-flavour item.
    QTest::newRow("meia pizza") << "multissabor" << 0.5 << 2 << "1/2x Calabresa";
    QTest::newRow("terco") << "multissabor" << 2.0 << 3 << "1/3x Calabresa";
    QTest::newRow("combo") << "combo" << 2.0 << 2 << "2x Calabresa";
    // The store is built without a number of decimal places, so 1.5 is expected as a whole number,
    // 2.
    QTest::newRow("combo fracionado sem casas") << "combo" << 1.5 << 2 << "2x Calabresa";
}

void TestFormatacaoPedido::linhaSabor() {
    QFETCH(QString, tipo);
    QFETCH(double, quantidade);
    QFETCH(int, numeroSabores);
    QFETCH(QString, esperado);
    // Any text other than "combo" selects multissabor, so a new type in the table needs its own
    // case here.
    const TipoItemEnum tipoItem = tipo == "combo" ? TipoItemEnum::combo : TipoItemEnum::multissabor;
    SaborItemStore sabor(
        {.descricao = "Calabresa", .tipoItem = tipoItem, .quantidade = quantidade});
    // Compared without stripping: unlike the item line, a flavour line is expected to hold no
    // zero-width spaces.
    QCOMPARE(FormatacaoPedido::linhaSabor(&sabor, numeroSabores), esperado);
}

// The rows sit on both sides of each limit: up to 20 characters take one line, 21 to 30 take two,
// and from 31 on three, which is also the cap, as the 200 row shows. An empty note still counts as
// one line.
void TestFormatacaoPedido::maximoLinhasObservacao_data() {
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("linhas");
    QTest::newRow("vazia") << 0 << 1;
    QTest::newRow("20") << 20 << 1;
    QTest::newRow("21") << 21 << 2;
    QTest::newRow("30") << 30 << 2;
    QTest::newRow("31") << 31 << 3;
    QTest::newRow("200") << 200 << 3;
}

void TestFormatacaoPedido::maximoLinhasObservacao() {
    QFETCH(int, tamanho);
    QFETCH(int, linhas);
    QCOMPARE(FormatacaoPedido::maximoLinhasObservacao(QString(tamanho, u'a')), linhas);
    // Counted on the note alone: the prefix the line shows does not count.
    QVERIFY(semEspacosInvisiveis(FormatacaoPedido::linhaObservacao(QString(tamanho, u'a')))
                .startsWith("Observação: "));
}

// QVariant() stands for an absent value and QVariant("") for one that is present but empty. For
// the attendant just the absent one gets the placeholder, while for ingredients and description a
// text of blanks gets it too. An absent number gives an empty text, without the "Nro. atendimento"
// prefix.
void TestFormatacaoPedido::textosDeValoresAusentes_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("atendente ausente") << "atendente" << QVariant() << "Atendente não informado";
    QTest::newRow("atendente vazio fica") << "atendente" << QVariant("") << "";
    QTest::newRow("atendente") << "atendente" << QVariant("Ana") << "Ana";
    QTest::newRow("numero") << "numero" << QVariant(345) << "Nro. atendimento 345";
    // A service number is an identifier, so it gets no thousands dot, unlike the quantity in
    // "1.000x".
    QTest::newRow("numero grande sem milhar")
        << "numero" << QVariant(12345) << "Nro. atendimento 12345";
    QTest::newRow("numero ausente") << "numero" << QVariant() << "";
    QTest::newRow("ingredientes em branco")
        << "ingredientes" << QVariant(" \t ") << "Nenhum ingrediente informado.";
    QTest::newRow("ingredientes") << "ingredientes" << QVariant("Pão") << "Pão";
    QTest::newRow("modo ausente") << "modo" << QVariant() << "Nenhum modo de preparo informado.";
    QTest::newRow("descricao em branco")
        << "descricao" << QVariant("  ") << "Nenhuma descrição detalhada informada.";
    QTest::newRow("descricao") << "descricao" << QVariant("Pão e queijo") << "Pão e queijo";
}

void TestFormatacaoPedido::textosDeValoresAusentes() {
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QString texto;
    // The campo column picks the function under test. The last branch takes every other name, so a
    // new campo needs its own branch before it.
    if (campo == "atendente")
        texto = FormatacaoPedido::atendente(valor);
    else if (campo == "numero")
        texto = FormatacaoPedido::numeroAtendimento(valor);
    else if (campo == "ingredientes")
        texto = FormatacaoPedido::ingredientes(valor);
    else if (campo == "modo")
        texto = FormatacaoPedido::modoPreparo(valor);
    else
        texto = FormatacaoPedido::descricaoDetalhada(valor);
    QCOMPARE(semEspacosInvisiveis(texto), esperado);
}

// Covers the four cases of the image source: bytes and address, address alone, neither, and no
// store.
void TestFormatacaoPedido::imagemPrefereBytes() {
    const QByteArray png =
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwA"
                               "FBQIAX8jx0gAAAABJRU5ErkJggg==");
    ItemPedidoImagemStore ambos({.bytesImagem = png, .urlImagem = "http://127.0.0.1:1/x.png"});
    const QUrl fonte = FormatacaoPedido::fonteImagem(&ambos);
    QCOMPARE(fonte.scheme(), "data");
    QVERIFY(fonte.toString().startsWith("data:image/png;base64,"));
    // Everything after the first comma is the base64 payload; decoding it must give back the same
    // bytes.
    QCOMPARE(QByteArray::fromBase64(fonte.toString().section(u',', 1).toLatin1()), png);

    ItemPedidoImagemStore endereco({.urlImagem = "http://127.0.0.1:1/x.png"});
    QCOMPARE(FormatacaoPedido::fonteImagem(&endereco), QUrl("http://127.0.0.1:1/x.png"));
    ItemPedidoImagemStore nada({});
    QCOMPARE(FormatacaoPedido::fonteImagem(&nada), QUrl());
    // A null store gives the same empty URL as a store without an image.
    QCOMPARE(FormatacaoPedido::fonteImagem(nullptr), QUrl());
}

void TestFormatacaoPedido::contadoresDeixamFinalizadoDeFora() {
    // List equality also checks the order, waiting before in progress. The parentheses around the
    // list keep the macro from splitting it at its comma.
    QCOMPARE(
        FormatacaoPedido::statusContadores(),
        (QList<StatusPedidoEnum>{StatusPedidoEnum::aguardando, StatusPedidoEnum::emAndamento}));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFormatacaoPedido)
#include "tst_formatacao_pedido.moc"
