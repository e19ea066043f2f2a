/*
 * Feeds hand-built pairing data to VinculacaoConclusaoHandler at two levels: tables check the
 * record that `criarVinculacao` makes, and full runs of `onVinculacao` go through
 * VinculacaoService on a test database. Navigation and telemetry are lambdas that write to lists
 * in the test object, so a test can look at what has happened between two steps of the database
 * fixture's clock. The database fixture has to be created before the service and handler that work
 * on it.
 */
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "pairing_fixture.h"
#include "utils/core/error_handler.h"

#include "../database/local_database_fixture.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Lets the optional be used as a column type in the table of refused details, where "no details"
// must differ from an empty object.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {
// Passing a null value keeps the key with null in it, which is a different case from removing the
// key.
QJsonObject detalhes(const QJsonValue &idPontoImpressao = QStringLiteral("7f3c-01")) {
    return {{QStringLiteral("NomeDispositivo"), QStringLiteral("Chapa 2")},
            {QStringLiteral("IdPontoImpressao"), idPontoImpressao},
            {QStringLiteral("NomeAplicativo"), QStringLiteral("Quastel PDV")}};
}

// Pairing data as the protocol client builds it from the service's JSON.
DadosAplicativo dados(AplicativoEnum aplicativo, const std::optional<QJsonObject> &comDetalhes,
                      bool comServidor = true) {
    DadosAplicativo d;
    d.idVinculacaoAplicativo = QStringLiteral("vinc-9");
    d.cpfCnpj = QStringLiteral("11444777000161");
    d.nomeEmpresa = QStringLiteral("Cantina Boa Mesa");
    d.idCliente = 77;
    d.aplicativo = aplicativo;
    // Host and port are set or left out together; leaving them out gives the on-premises case that
    // storage refuses.
    if (comServidor) {
        d.host = QStringLiteral("192.168.0.20");
        d.porta = QStringLiteral("5432");
    }
    // Without details the optional stays empty, which the handler must tell apart from a map that
    // lacks a key.
    if (comDetalhes)
        d.detalhes = comDetalhes->toVariantMap();
    return d;
}

// The co_return makes this a coroutine that completes without waiting, so a navigation lambda can
// return a finished task.
QCoro::Task<> pronto() {
    co_return;
}
} // namespace

// What the application does with a confirmed pairing: the record it builds, the storage rule,
// telemetry, and the move to the root route only after a second.
class TstVinculacaoConclusao : public QObject {
    Q_OBJECT

    QStringList navegacoes;
    QList<VinculacaoEntity> reportadas;

    // The lambdas capture the test object, so a navigation or report that comes late would still
    // land in these lists.
    std::unique_ptr<VinculacaoConclusaoHandler>
    handler(std::shared_ptr<IVinculacaoService> service) {
        return std::make_unique<VinculacaoConclusaoHandler>(
            std::move(service),
            [this](QString path) {
                navegacoes << path;
                return pronto();
            },
            [this](const VinculacaoEntity &v) { reportadas << v; });
    }

private slots:
    // Qt Test calls this before each test function and each data row, so entries from one run
    // cannot satisfy the checks of the next.
    void init() {
        navegacoes.clear();
        reportadas.clear();
    }

    // The rows spell out one rule: an on-premises product has a local server whatever the flag
    // says, and a cloud product has one only if the flag is the JSON value true.
    void recordFromTheDetails_data() {
        QTest::addColumn<AplicativoEnum>("aplicativo");
        QTest::addColumn<QJsonObject>("detalhes");
        QTest::addColumn<bool>("servidorLocal");
        QTest::addColumn<QString>("idPontoImpressao");
        QJsonObject comServidorFalse = detalhes();
        comServidorFalse.insert(QStringLiteral("ServidorLocal"), false);
        QJsonObject comServidorTrue = detalhes();
        comServidorTrue.insert(QStringLiteral("ServidorLocal"), true);
        // A loose conversion through QVariant would read the text "true" as true; the row expects
        // false, so the type has to be checked as well.
        QJsonObject comServidorTexto = detalhes();
        comServidorTexto.insert(QStringLiteral("ServidorLocal"), QStringLiteral("true"));
        QTest::newRow("on-premises, no ServidorLocal")
            << AplicativoEnum::quastel << detalhes() << true << "7f3c-01";
        QTest::newRow("on-premises, ServidorLocal false")
            << AplicativoEnum::quastel << comServidorFalse << true << "7f3c-01";
        QTest::newRow("cloud, ServidorLocal false")
            << AplicativoEnum::zelmo << comServidorFalse << false << "7f3c-01";
        QTest::newRow("cloud, ServidorLocal true")
            << AplicativoEnum::zelmo << comServidorTrue << true << "7f3c-01";
        QTest::newRow("cloud, ServidorLocal as text")
            << AplicativoEnum::zelmo << comServidorTexto << false << "7f3c-01";
        QTest::newRow("cloud, no ServidorLocal")
            << AplicativoEnum::zelmo << detalhes() << false << "7f3c-01";
        // A numeric station id is accepted and stored as text: 12 becomes "12".
        QTest::newRow("numeric station")
            << AplicativoEnum::lojaTeste << detalhes(12) << false << "12";
    }
    void recordFromTheDetails() {
        QFETCH(AplicativoEnum, aplicativo);
        QFETCH(QJsonObject, detalhes);
        QFETCH(bool, servidorLocal);
        QFETCH(QString, idPontoImpressao);
        const DadosAplicativo recebidos = dados(aplicativo, detalhes);

        const VinculacaoEntity v = VinculacaoConclusaoHandler::criarVinculacao(recebidos);

        QVERIFY(!v.base.id.isEmpty());
        // The record gets its id here but no creation time yet.
        QVERIFY(!v.base.dataHoraCriado);
        QCOMPARE(v.nomeDispositivo, QStringLiteral("Chapa 2"));
        QCOMPARE(v.nomeAplicativo, QStringLiteral("Quastel PDV"));
        QCOMPARE(v.idPontoImpressao, idPontoImpressao);
        QCOMPARE(v.servidorLocal, servidorLocal);
        // The received data goes into the record unchanged; the details are read from it, not
        // taken out of it.
        QVERIFY(v.dadosAplicativo == recebidos);
    }

    // A missing key and a null value give the same "sem" message, while a value of the wrong type
    // gives its own. Numbers are fine for the station id but not for the product name.
    void refusedDetails_data() {
        QTest::addColumn<std::optional<QJsonObject>>("detalhes");
        QTest::addColumn<QString>("mensagem");
        QJsonObject semNome = detalhes();
        semNome.remove(QStringLiteral("NomeDispositivo"));
        QJsonObject nomeNumerico = detalhes();
        nomeNumerico.insert(QStringLiteral("NomeAplicativo"), 3);
        QTest::newRow("no details")
            << std::optional<QJsonObject>() << "Vinculação recebida sem \"Detalhes\".";
        QTest::newRow("no device name") << std::optional<QJsonObject>(semNome)
                                        << "Vinculação sem \"NomeDispositivo\" nos detalhes.";
        QTest::newRow("null station") << std::optional<QJsonObject>(detalhes(QJsonValue::Null))
                                      << "Vinculação sem \"IdPontoImpressao\" nos detalhes.";
        QTest::newRow("numeric product name")
            << std::optional<QJsonObject>(nomeNumerico)
            << "\"NomeAplicativo\" da vinculação deveria ser texto.";
    }
    void refusedDetails() {
        QFETCH(std::optional<QJsonObject>, detalhes);
        QFETCH(QString, mensagem);
        try {
            VinculacaoConclusaoHandler::criarVinculacao(dados(AplicativoEnum::zelmo, detalhes));
            // QFAIL records the failure and returns, so a record that was wrongly accepted does
            // not pass unnoticed.
            QFAIL("accepted");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    void storesReportsWaitsAndNavigates() {
        LocalDatabaseFixture f;
        auto service = std::make_shared<VinculacaoService>();
        const auto h = handler(service);

        const auto execucao = iniciar(h->onVinculacao(dados(AplicativoEnum::quastel, detalhes())));

        QTRY_COMPARE(reportadas.size(), 1);
        // Read through the service instead of the handler, so the check covers what was really
        // stored.
        const std::optional<VinculacaoEntity> guardada = await(service->getFirst());
        QVERIFY(guardada);
        // Equal ids show that telemetry received the very record that was stored, not a second one
        // built from the same data.
        QCOMPARE(guardada->base.id, reportadas[0].base.id);
        QCOMPARE(guardada->nomeDispositivo, QStringLiteral("Chapa 2"));
        QVERIFY(guardada->servidorLocal);
        QCOMPARE(guardada->dadosAplicativo.host.value_or(QString()),
                 QStringLiteral("192.168.0.20"));
        QVERIFY(navegacoes.isEmpty());
        // 999 ms and then 1 ms pin the delay at exactly one second; the route must not change
        // before that.
        f.clock.advance(999ms);
        QVERIFY(navegacoes.isEmpty());
        f.clock.advance(1ms);
        QCOMPARE(navegacoes, QStringList{QStringLiteral("/")});
        QTRY_VERIFY(execucao->concluido);
        QCOMPARE(execucao->erro, QString());
    }

    void onPremisesWithoutServerIsRefusedByStorage() {
        LocalDatabaseFixture f;
        auto service = std::make_shared<VinculacaoService>();
        const auto h = handler(service);

        // The details themselves are complete, so building the record succeeds and the refusal
        // comes when it is saved.
        const auto execucao =
            iniciar(h->onVinculacao(dados(AplicativoEnum::quastel, detalhes(), false)));

        QTRY_VERIFY(execucao->concluido);
        QCOMPARE(execucao->erro, QStringLiteral("Exception: Servidor é obrigatório"));
        QVERIFY(!await(service->getFirst()));
        QVERIFY(reportadas.isEmpty());
        // Well past the one-second delay, so a navigation that was merely late would show up here.
        f.clock.advance(5s);
        QVERIFY(navegacoes.isEmpty());
    }

    void telemetryFailureDoesNotStopThePairing() {
        LocalDatabaseFixture f;
        auto service = std::make_shared<VinculacaoService>();
        VinculacaoConclusaoHandler h(
            service,
            [this](QString path) {
                navegacoes << path;
                return pronto();
            },
            [](const VinculacaoEntity &) {
                // Thrown straight out of the callback, in the middle of the handler's run.
                throw AppException(QStringLiteral("Telemetria fora do ar."));
            });
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);

        const auto execucao = iniciar(h.onVinculacao(dados(AplicativoEnum::zelmo, detalhes())));
        // The failure goes to ErrorHandler. Waiting for it also makes sure the handler has passed
        // telemetry before the clock moves.
        QTRY_COMPARE(reported.count(), 1);
        f.clock.advance(1s);

        QTRY_VERIFY(execucao->concluido);
        // The error must not reach the caller as well, since the pairing itself succeeded: it is
        // stored and the route changes as usual.
        QCOMPARE(execucao->erro, QString());
        QCOMPARE(navegacoes, QStringList{QStringLiteral("/")});
        QVERIFY(await(service->getFirst()));
    }
};

QTEST_GUILESS_MAIN(TstVinculacaoConclusao)
#include "tst_vinculacao_conclusao.moc"
