/*
 * Loads a small QML object bound to a real PedidoStore and reads the results back through QObject
 * properties. It covers what plain C++ tests cannot: that the store's types, enums, optionals and
 * lists arrive in QML in a usable form, that QML can call the store's methods, and that a C++
 * exception becomes a catchable JavaScript error. The test first checks the initial values, then
 * calls the card's functions, and finally changes the status and the clock to see the bindings
 * update.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "fake_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

// Refers to the statically linked plugin so that the linker keeps it; without it "import Tavrik"
// may fail to resolve at run time.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)

using namespace Fixtures;
using namespace std::chrono_literals;

// What a card reads, read the way QML reads it.
class TestPedidoQml : public QObject {
    Q_OBJECT

    static constexpr auto qml = R"(
import QtQml
import Tavrik

QtObject {
    required property PedidoStore pedido
    readonly property string titulo: pedido.titulo
    readonly property string icon: pedido.icon
    readonly property string statusDescricao: pedido.status.descricao
    readonly property var statusCor: pedido.status.cor
    readonly property int statusValue: pedido.status.value
    readonly property bool proximoFinaliza: pedido.proximoStatus === StatusPedidoEnum.finalizado
    readonly property int linhas: pedido.itensAguardando.count
    readonly property var numeroAtendimento: pedido.numeroAtendimento
    readonly property bool semAtendente: pedido.atendente === undefined
    readonly property string observacao: pedido.observacao ?? "nenhuma"
    readonly property int itens: pedido.itens.length
    readonly property int sabores: pedido.itens[1].sabores.length
    readonly property bool multissabor:
        pedido.itens[1].sabores[0].tipoItemOwner === TipoItemEnum.multissabor
    readonly property string complemento: pedido.itens[0].complementos[0].descricao
    readonly property string formattedTime: pedido.formattedTime
    readonly property bool emAndamento: pedido.emAndamento
    readonly property bool mesa: pedido.tipoPedido === TipoPedidoEnum.mesa

    function finalizarCopia() {
        const copia = pedido.itensAguardando.get(0).clone()
        copia.setStatus(StatusPedidoEnum.finalizado)
        return copia.finalizado && !pedido.itensAguardando.get(0).finalizado
    }
    function desagrupar() {
        return pedido.desagruparItensByItem(pedido.itensAguardando.get(0), true).length
    }
    function avancar() { pedido.status = pedido.proximoStatus }
    function valorInvalido() {
        try {
            StatusPedidoEnum.getByValue(9)
            return ""
        } catch (e) {
            return e.message
        }
    }
}
)";

private slots:
    void cardReadsTheStore() {
        FakeClock clock(hoje(10, 30));
        // The order matters to the QML source: itens[0] must have an add-on and itens[1] must have
        // flavours. The two X-Bacon are equal apart from their ids, so three items give two lines.
        PedidoEntity entidade = pedido({comComplementos(item("X-Bacon", "a"), {"Ovo"}),
                                        misto("Pizza", "m", {"Calabresa", "Atum"}),
                                        comComplementos(item("X-Bacon", "b"), {"Ovo"})});
        entidade.atendente = std::nullopt;
        // Declared before the engine and the card, the store is destroyed after them, so no
        // binding outlives the object it reads.
        const std::unique_ptr<PedidoStore> store(PedidoStoreFactory::fromEntity(entidade));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The source comes from memory; the URL only names it in error messages and serves as base
        // for relative paths.
        component.setData(qml, QUrl(QStringLiteral("qrc:/tst_pedido_qml.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The card declares pedido as a required property, so it has to be supplied during
        // creation; setting it afterwards would be too late.
        const std::unique_ptr<QObject> card(component.createWithInitialProperties(
            {{QStringLiteral("pedido"), QVariant::fromValue(store.get())}}));
        QVERIFY2(card, qPrintable(component.errorString()));

        QCOMPARE(card->property("titulo").toString(), "Mesa 12");
        QCOMPARE(card->property("icon").toString(), "table_bar");
        QCOMPARE(card->property("statusDescricao").toString(), "Aguardando");
        QCOMPARE(card->property("statusCor").value<QColor>(), QColor(0xD4, 0x26, 0x43));
        QCOMPARE(card->property("statusValue").toInt(), 0);
        // The order starts at aguardando, whose next status is emAndamento, not finalizado.
        QCOMPARE(card->property("proximoFinaliza").toBool(), false);
        QCOMPARE(card->property("linhas").toInt(), 2);
        QCOMPARE(card->property("numeroAtendimento").toInt(), 345);
        QCOMPARE(card->property("semAtendente").toBool(), true);
        QCOMPARE(card->property("observacao").toString(), "nenhuma");
        QCOMPARE(card->property("itens").toInt(), 3);
        QCOMPARE(card->property("sabores").toInt(), 2);
        QCOMPARE(card->property("multissabor").toBool(), true);
        QCOMPARE(card->property("complemento").toString(), "Ovo");
        QCOMPARE(card->property("formattedTime").toString(), "00:30");
        QCOMPARE(card->property("mesa").toBool(), true);

        // QML functions without type annotations return QVariant, so the return argument must be
        // one for invokeMethod to match.
        QVariant resultado;
        QVERIFY(QMetaObject::invokeMethod(card.get(), "finalizarCopia",
                                          Q_RETURN_ARG(QVariant, resultado)));
        QCOMPARE(resultado.toBool(), true);
        QVERIFY(
            QMetaObject::invokeMethod(card.get(), "desagrupar", Q_RETURN_ARG(QVariant, resultado)));
        QCOMPARE(resultado.toInt(), 2);
        QVERIFY(QMetaObject::invokeMethod(card.get(), "valorInvalido",
                                          Q_RETURN_ARG(QVariant, resultado)));
        QCOMPARE(resultado.toString(), "Status de pedido desconhecido: 9");

        // Bindings follow the store.
        QVERIFY(QMetaObject::invokeMethod(card.get(), "avancar"));
        QCOMPARE(store->status(), StatusPedidoEnum::emAndamento);
        QCOMPARE(card->property("emAndamento").toBool(), true);
        QCOMPARE(card->property("statusDescricao").toString(), "Em preparo");
        QCOMPARE(card->property("proximoFinaliza").toBool(), true);
        // From 10:30 to 10:32 on the fake clock, so the text moves from 00:30 to 00:32 without a
        // real wait.
        clock.advance(2min);
        QCOMPARE(card->property("formattedTime").toString(), "00:32");
    }
};

QTEST_GUILESS_MAIN(TestPedidoQml)
#include "tst_pedido_qml.moc"
