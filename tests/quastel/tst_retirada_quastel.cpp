#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/modules/pedido/models/painel_retirada.h"
#include "fake_clock.h"
#include "real_board.h"
#include "test_utils.h"
#include "utils/core/app_settings.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Faults;
using std::chrono::minutes;

// The pickup screen over the on-premises source and the stand-in database that scripts/test
// starts: a counter order of one batch, finished by the kitchen's board, must show as ready.
class TstRetiradaQuastel : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir; // error logs
    QString m_porta;
    QString m_cluster;

    QuastelDatabase::LerEndereco endereco() const {
        return [porta = m_porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
            co_return QuastelDatabase::Endereco{u"127.0.0.1"_qs, porta};
        };
    }
    VinculacaoEntity vinculacao() const {
        VinculacaoEntity v = Board::vinculacao(AplicativoEnum::quastel);
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
        v.dadosAplicativo.host = u"127.0.0.1"_qs;
        v.dadosAplicativo.porta = m_porta;
        return v;
    }

private slots:
    void initTestCase() {
        m_porta = qEnvironmentVariable("TAVRIK_QUASTEL_DB_PORT");
        m_cluster = qEnvironmentVariable("TAVRIK_QUASTEL_DB_DIR");
        if (m_porta.isEmpty() || m_cluster.isEmpty())
            QSKIP("Sem servidor PostgreSQL de teste: rode pelo scripts/test.");
        AppSettings::reload();
    }

    void init() {
        QProcess reset;
        reset.start(u"bash"_qs, {fonteDoTeste("/scripts/quastel_db"), u"reset"_qs, m_cluster});
        QVERIFY(reset.waitForFinished(60000));
        QVERIFY2(reset.exitCode() == 0, reset.readAllStandardError().constData());
    }

    // Service 104 (a walk-in order of one batch, number "104") is finished by the kitchen. The
    // pickup screen's source reads it finished: it moves to "Pronto" with the chime, leaves after
    // the pickup minutes, and a reload that still brings it finished does not show it again,
    // while a screen opened meanwhile shows it ready without a chime. Read as the board reads
    // (the source's option off), it just leaves "Preparando".
    void finishedCounterOrder_data() {
        QTest::addColumn<int>("minutosFonte");
        QTest::addColumn<bool>("pronto");
        QTest::newRow("the pickup screen's source") << 10 << true;
        QTest::newRow("the board's source") << 0 << false;
    }
    void finishedCounterOrder() {
        QFETCH(int, minutosFonte);
        QFETCH(bool, pronto);
        FakeClock relogio;
        RealBoard board(vinculacao(), [minutosFonte](std::shared_ptr<IVinculacaoService> v) {
            auto hub = std::make_shared<PedidoHubQuastel>(std::move(v));
            hub->setLerFinalizadosRecentes(minutosFonte);
            return hub;
        });
        PainelRetirada painel(nullptr, 10, &relogio);
        QSignalSpy chamados(&painel, &PainelRetirada::chamado);
        painel.acompanhar(board.controller.get());
        board.recarregar();
        QTRY_COMPARE_WITH_TIMEOUT(board.statusTexto(), u"Conectado"_qs, 30000);
        QVERIFY2(painel.preparando().contains(u"104"_qs),
                 qPrintable(painel.preparando().join(u',')));
        QCOMPARE(painel.prontos(), QStringList{});

        PedidoHubQuastel cozinha(std::make_unique<QuastelDatabase>(endereco()));
        await(cozinha.alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), u"104"_qs,
                                            u"1"_qs, StatusPedidoEnum::finalizado));
        await(cozinha.dispose());
        QTRY_VERIFY2(!painel.preparando().contains(u"104"_qs),
                     qPrintable(painel.preparando().join(u',')));
        if (!pronto) {
            QVERIFY(!board.pedido(u"104"_qs, u"1"_qs));
            QCOMPARE(painel.prontos(), QStringList{});
            QCOMPARE(chamados.size(), 0);
            return;
        }
        QCOMPARE(painel.prontos(), QStringList{u"104"_qs});
        QCOMPARE(chamados.size(), 1);
        QCOMPARE(chamados[0][0].toString(), u"104"_qs);

        // A screen opened now shows it ready, announcing nothing.
        {
            PainelRetirada outro(nullptr, 10, &relogio);
            QSignalSpy chamadosOutraTela(&outro, &PainelRetirada::chamado);
            board.recarregar();
            outro.acompanhar(board.controller.get());
            QCOMPARE(outro.prontos(), QStringList{u"104"_qs});
            QCOMPARE(chamadosOutraTela.size(), 0);
        }

        relogio.advance(minutes(10));
        QCOMPARE(painel.prontos(), QStringList{});
        board.recarregar();
        QVERIFY(board.pedido(u"104"_qs, u"1"_qs));
        QCoreApplication::processEvents();
        QCOMPARE(painel.prontos(), QStringList{});
        QCOMPARE(painel.preparando().contains(u"104"_qs), false);
        QCOMPARE(chamados.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRetiradaQuastel)
#include "tst_retirada_quastel.moc"
