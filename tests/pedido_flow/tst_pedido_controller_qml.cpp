/*
 * Drives the board controller from a small QML page that binds to its counts and flags, calls its
 * functions and records the outcomes it signals. init() builds a board with two orders and a new
 * page for each test. The tests call page functions by name, then poll page properties until the
 * outcome arrives. Messages sent to DialogService are collected, so that a test can show that none
 * was raised. The page refers to a controller the fixture owns, so it is created after the board
 * and destroyed before it.
 */
#include "app/shared/widgets/dialog_request.h"
#include "app/shared/widgets/dialog_service.h"
#include "board_fixture.h"

#include <QCoroQml>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML plugin into the executable; the page's "import Tavrik" depends
// on it.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)

using namespace Board;

// The board controller used the way the screens use it.
class TstPedidoControllerQml : public QObject {
    Q_OBJECT

    static constexpr auto qml = R"(
import QtQml
import Tavrik

QtObject {
    required property PedidoController controller
    property var resultado
    readonly property int cartoes: controller.pedidosFiltrados.count
    readonly property int pedidos: controller.pedidos.count
    readonly property int aguardando: controller.quantidadeAguardando
    readonly property int emAndamento: controller.quantidadeEmAndamento
    readonly property int finalizado: controller.quantidadeFinalizado
    readonly property string dispositivo: controller.vinculacao.nomeDispositivo
    readonly property bool carregando: controller.loading
    readonly property string erro: controller.error

    property string mensagem

    // The screen that asks, and a second one on the same controller (the finished-order screen
    // over the board).
    property QtObject tela: QtObject {}
    property QtObject outra: QtObject {}
    property int desfechosDaOutra: 0

    property Connections desfechos: Connections {
        target: controller
        function onStatusProducaoAlterado(solicitante) {
            if (solicitante === tela)
                resultado = true
            else
                ++desfechosDaOutra
        }
        function onFalhaAlteracao(solicitante, falha) {
            if (solicitante !== tela) {
                ++desfechosDaOutra
                return
            }
            mensagem = falha
            resultado = false
        }
    }

    function carregar() {
        controller.loadFromQml().then(() => { resultado = "carregado" })
    }
    function avancar(row) {
        const pedido = controller.pedidosFiltrados.get(row)
        controller.solicitarStatusProducao(tela, pedido, pedido.proximoStatus)
    }
    function avancarPelaOutra(row) {
        const pedido = controller.pedidosFiltrados.get(row)
        controller.solicitarStatusProducao(outra, pedido, pedido.proximoStatus)
    }
    // The details dialog's way: a copy of the line takes the written status, then the line gets
    // it.
    property ItemPedidoStore linha
    property ItemPedidoStore copia
    readonly property bool copiaFinalizada: copia !== null && copia.finalizado
    function finalizarLinha() {
        linha = controller.pedidosFiltrados.get(0).itensAguardando.get(0)
        copia = linha.clone()
        controller.solicitarStatusItem(tela, copia, StatusPedidoEnum.finalizado)
    }
    function aplicarLinha() {
        controller.atualizarStatusItem(linha, copia.status)
    }
}
)";

    // Shared by all the tests. Being declared before the board and the page, it is also destroyed
    // after them.
    QQmlEngine m_engine;
    std::unique_ptr<Fixture> m_board;
    std::unique_ptr<QObject> m_page;
    QStringList m_dialogos;

    // An unknown name gives an invalid QVariant, which reads as 0, false or empty text, so a
    // misspelt property does not fail by itself.
    QVariant ler(const char *nome) const { return m_page->property(nome); }
    // Untyped QML parameters are QVariants to the meta-object system, so the argument is passed as
    // one. An invalid QVariant means no argument; row 0 is a valid one and is passed on.
    void chamar(const char *funcao, QVariant argumento = {}) {
        if (argumento.isValid())
            QMetaObject::invokeMethod(m_page.get(), funcao, Q_ARG(QVariant, argumento));
        else
            QMetaObject::invokeMethod(m_page.get(), funcao);
    }

private slots:
    void initTestCase() {
        // Needed before a page runs carregar(), which calls then() on what loadFromQml() returns.
        QCoro::Qml::registerTypes();
        connect(DialogService::instance(), &DialogService::requested, this,
                [this](DialogRequest *request) {
                    // Each request is finished as soon as its text is noted, since no one is there
                    // to close a dialog.
                    m_dialogos << request->message();
                    request->finish();
                });
    }

    void init() {
        m_board = std::make_unique<Fixture>();
        // Order A is waiting and its 3 comes back as the three items written in
        // itemChangeThroughACopy(); order B is already finished.
        m_board->montar(AplicativoEnum::zelmo,
                        {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::aguardando, 3),
                         registro(u"8"_qs, u"B"_qs, StatusPedidoEnum::finalizado)});
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(u"qrc:/tst_pedido_controller_qml.qml"_qs));
        // The fixture's smart pointer deletes the controller, so the QML engine must never take it
        // for its own.
        QQmlEngine::setObjectOwnership(m_board->controller.get(), QQmlEngine::CppOwnership);
        // The controller is a required property of the page, so it has to be given at creation.
        // The caller owns the new object; a null one means that the QML did not load.
        m_page.reset(component.createWithInitialProperties(
            {{u"controller"_qs, QVariant::fromValue(m_board->controller.get())}}));
        QVERIFY2(m_page, qPrintable(component.errorString()));
        m_dialogos.clear();
    }
    void cleanup() {
        m_page.reset();
        m_board.reset();
    }

    void pageReadsTheBoard() {
        QCOMPARE(ler("dispositivo").toString(), u"Cozinha 1"_qs);
        QCOMPARE(ler("pedidos").toInt(), 2);
        // Both orders are on the board but the finished one gets no card: 2 orders, 1 card.
        QCOMPARE(ler("cartoes").toInt(), 1);
        QCOMPARE(ler("aguardando").toInt(), 1);
        QCOMPARE(ler("finalizado").toInt(), 1);

        chamar("carregar");
        // The promise resolves through the event loop, so the result is polled for.
        QTRY_COMPARE(ler("resultado").toString(), u"carregado"_qs);
        QVERIFY(!ler("carregando").toBool());
        QCOMPARE(ler("erro").toString(), QString());
    }

    void orderChangeYieldsItsOutcome() {
        chamar("avancar", 0);
        // Order A moves one step, from waiting to in preparation: the two counts go from 1 and 0
        // to 0 and 1.
        QTRY_COMPARE(ler("resultado"), QVariant(true));
        QCOMPARE(ler("aguardando").toInt(), 0);
        QCOMPARE(ler("emAndamento").toInt(), 1);
        QVERIFY(m_dialogos.isEmpty());

        // A failure comes with the message to show, cleaned; the screen shows it, not the
        // controller.
        m_board->controller->setStatusConexao(StatusConexaoEnum::desconectado);
        // Clears the true left by the first change, so that the next value can only come from the
        // second.
        m_page->setProperty("resultado", QVariant());
        chamar("avancar", 0);
        QTRY_COMPARE(ler("resultado"), QVariant(false));
        QCOMPARE(ler("mensagem").toString(),
                 u"Você precisa estar conectado para realizar esta ação."_qs);
        QVERIFY(m_dialogos.isEmpty());
        // The refused change leaves the order at its stage, with the mark of a change under way
        // taken down.
        QCOMPARE(ler("emAndamento").toInt(), 1);
        QCOMPARE(m_board->pedido(0)->alterandoStatus(), false);
        QCOMPARE(ler("desfechosDaOutra").toInt(), 0);
    }

    // Two screens on one controller: each hears only the outcomes of what it asked for.
    void outcomeReachesOnlyTheScreenThatAsked() {
        // The first request fails and the second succeeds, so both kinds of outcome are seen to
        // carry the screen that asked.
        m_board->controller->setStatusConexao(StatusConexaoEnum::desconectado);
        chamar("avancarPelaOutra", 0);
        QTRY_COMPARE(ler("desfechosDaOutra").toInt(), 1);
        m_board->controller->setStatusConexao(StatusConexaoEnum::conectado);
        chamar("avancarPelaOutra", 0);
        QTRY_COMPARE(ler("desfechosDaOutra").toInt(), 2);
        QCOMPARE(ler("emAndamento").toInt(), 1);
        // Still unset: neither outcome was taken for one of the first screen's.
        QCOMPARE(ler("resultado"), QVariant());
    }

    void itemChangeThroughACopy() {
        chamar("finalizarLinha");
        QTRY_VERIFY(ler("copiaFinalizada").toBool());
        QCOMPARE(m_board->hub->escritasItens.size(), 1);
        // One line of the card stands for three items, so the single write carries three.
        QCOMPARE(m_board->hub->escritasItens.first().itens.size(), 3);
        // Written, the board's line waits for the dialog to close.
        QCOMPARE(m_board->pedido(0)->itens().first()->status(), StatusPedidoEnum::aguardando);
        chamar("aplicarLinha");
        // Applying the status to that one line has to reach each item behind it, not just the
        // first.
        for (const ItemPedidoStore *item : m_board->pedido(0)->itens())
            QCOMPARE(item->status(), StatusPedidoEnum::finalizado);
    }
};

QTEST_MAIN(TstPedidoControllerQml)
#include "tst_pedido_controller_qml.moc"
