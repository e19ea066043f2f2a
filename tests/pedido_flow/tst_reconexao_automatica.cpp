#include "app/shared/classes/opcoes_quadro.h"
#include "board_fixture.h"

using namespace Board;
using namespace std::chrono_literals;

namespace {
// A source whose fetches wait for soltar() while `segurarBusca` is set.
class HubLento : public FakePedidoHub {
    Q_OBJECT
public:
    bool segurarBusca = false;
    void soltar() { emit solta(); }

    QCoro::Task<QList<PedidoEntity>> getAll(VinculacaoEntity vinculacao, QString where,
                                            std::optional<QVariantMap> parametros) override {
        if (segurarBusca)
            co_await qCoro(this, &HubLento::solta);
        const QList<PedidoEntity> pedidos = co_await FakePedidoHub::getAll(
            std::move(vinculacao), std::move(where), std::move(parametros));
        co_return pedidos;
    }

signals:
    void solta();
};

QString texto(const Fixture &board) {
    return board.controller->reconexao()->texto();
}
} // namespace

// While "Desconectado", the board tries again by itself after 5, 10, 30 and then every 60
// seconds, counting down in its title; all on the fake clock.
class TstReconexaoAutomatica : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> board;

    // A loaded board whose source has just gone, and whose fetches fail until told otherwise.
    void desconectar() {
        board->montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        board->hub->falhaGetAll = u"Servidor indisponível."_qs;
        board->hub->reportar(StatusConexaoEnum::desconectado);
        QTRY_COMPARE(board->controller->statusConexao(), StatusConexaoEnum::desconectado);
    }
    // Moves the clock to one second before the next attempt and then onto it: nothing before,
    // exactly one fetch on it, and the load over afterwards.
    void proximaTentativa(std::chrono::seconds espera) {
        const int antes = board->hub->buscas;
        QCOMPARE(texto(*board), u"Reconectando em %1 s"_qs.arg(espera.count()));
        board->clock.advance(espera - 1s);
        QCOMPARE(texto(*board), u"Reconectando em 1 s"_qs);
        QCOMPARE(board->hub->buscas, antes);
        board->clock.advance(1s);
        QTRY_COMPARE(board->hub->buscas, antes + 1);
        QTRY_VERIFY(!board->controller->loading());
    }

private slots:
    void init() { board = std::make_unique<Fixture>(); }
    void cleanup() {
        board.reset();
        apagarAdiados();
        OpcoesQuadro::instance()->recarregar();
    }

    void retriesOnTheSchedule() {
        desconectar();
        QCOMPARE(board->controller->reconexao()->segundosRestantes(), 5);
        board->clock.advance(1s);
        QCOMPARE(texto(*board), u"Reconectando em 4 s"_qs);
        QCOMPARE(board->controller->reconexao()->segundosRestantes(), 4);
        for (const auto espera : {4s, 10s, 30s, 60s, 60s})
            proximaTentativa(espera);
        QCOMPARE(texto(*board), u"Reconectando em 60 s"_qs);
        QCOMPARE(board->controller->error(), u"Exception: Servidor indisponível."_qs);
    }

    // Each wait is spread by up to a fifth either way, so that screens do not retry in lockstep.
    void waitsAreSpread_data() {
        QTest::addColumn<double>("fator");
        QTest::addColumn<int>("primeira");
        QTest::addColumn<int>("segunda");
        QTest::newRow("shortest") << 0.8 << 4 << 8;
        QTest::newRow("longest") << 1.2 << 6 << 12;
    }
    void waitsAreSpread() {
        QFETCH(double, fator);
        QFETCH(int, primeira);
        QFETCH(int, segunda);
        ReconexaoAutomatica::variacao() = [fator] { return fator; };
        desconectar();
        proximaTentativa(std::chrono::seconds(primeira));
        proximaTentativa(std::chrono::seconds(segunda));
    }
    void drawnWaitsStayWithinAFifth() {
        ReconexaoAutomatica::variacao() = {};
        desconectar();
        const int segundos = board->controller->reconexao()->segundosRestantes();
        QVERIFY2(segundos >= 4 && segundos <= 6, qPrintable(QString::number(segundos)));
    }

    // Back on the 30-second attempt: the next loss starts again at 5 seconds.
    void connectionResetsTheSchedule() {
        desconectar();
        proximaTentativa(5s);
        proximaTentativa(10s);
        board->hub->falhaGetAll.reset();
        proximaTentativa(30s);
        QTRY_COMPARE(board->controller->statusConexao(), StatusConexaoEnum::conectado);
        QCOMPARE(texto(*board), QString());
        QCOMPARE(board->controller->reconexao()->segundosRestantes(), 0);

        board->hub->falhaGetAll = u"Servidor indisponível."_qs;
        board->hub->reportar(StatusConexaoEnum::desconectado);
        proximaTentativa(5s);
        QCOMPARE(texto(*board), u"Reconectando em 10 s"_qs);
    }

    // The cook's refresh tries at once; when it fails the pending wait starts afresh, and the
    // schedule goes on from there.
    void refreshRestartsThePendingWait() {
        desconectar();
        proximaTentativa(5s);
        board->clock.advance(7s);
        QCOMPARE(texto(*board), u"Reconectando em 3 s"_qs);
        const int antes = board->hub->buscas;
        await(board->controller->load());
        QCOMPARE(board->hub->buscas, antes + 1);
        proximaTentativa(10s);
        proximaTentativa(30s);
    }

    // A load already running (the cook's refresh, a slow server) is never doubled: the countdown
    // waits for it to end, then goes on.
    void noAttemptWhileLoading() {
        auto hub = std::make_shared<HubLento>();
        board->hub = hub;
        desconectar();
        hub->segurarBusca = true;
        board->clock.advance(5s);
        QTRY_VERIFY(board->controller->loading());
        QCOMPARE(texto(*board), QString());
        const int buscas = hub->buscas;
        board->clock.advance(10min);
        QCOMPARE(hub->buscas, buscas);
        QVERIFY(board->controller->loading());

        hub->soltar();
        QTRY_VERIFY(!board->controller->loading());
        QCOMPARE(hub->buscas, buscas + 1);
        QCOMPARE(texto(*board), u"Reconectando em 10 s"_qs);
    }

    // Switched off, the board waits for the cook as it always did; once its page is gone it
    // tries nothing more either.
    void neverWhenOffOrDisposed_data() {
        QTest::addColumn<bool>("desligada");
        QTest::newRow("switched off") << true;
        QTest::newRow("disposed") << false;
    }
    void neverWhenOffOrDisposed() {
        QFETCH(bool, desligada);
        if (desligada)
            OpcoesQuadro::instance()->setReconexaoAutomatica(false);
        desconectar();
        if (!desligada) {
            QCOMPARE(texto(*board), u"Reconectando em 5 s"_qs);
            board->controller->dispose();
        }
        QCOMPARE(texto(*board), QString());
        QCOMPARE(board->controller->reconexao()->segundosRestantes(), 0);
        const int buscas = board->hub->buscas;
        board->clock.advance(10min);
        QCoreApplication::processEvents();
        QCOMPARE(board->hub->buscas, buscas);
        QCOMPARE(board->controller->statusConexao(), StatusConexaoEnum::desconectado);
    }
};

QTEST_GUILESS_MAIN(TstReconexaoAutomatica)
#include "tst_reconexao_automatica.moc"
