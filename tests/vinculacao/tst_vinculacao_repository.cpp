/*
 * Runs the pairing service and its repository against a real SQLite database. Records made by
 * umaVinculacao go in through saveOrUpdate and come back through getFirst; where a test needs a
 * value the record cannot express, or wants to see the raw columns, it goes to the table by SQL.
 * init sets up the fixture, the opened database and the service afresh for each test function and
 * data row, so the row counts checked here start from an empty table.
 */
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "vinculacao_fixture.h"

#include "../database/local_database_fixture.h"

#include <QTest>

// The pairing table: what the record becomes as a row and back, and which records may be stored.
class TstVinculacaoRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDatabaseFixture> f;
    // Works on the database the fixture sets up, so it is created after f and released before it.
    std::unique_ptr<VinculacaoService> service;

    // The pointer is borrowed: it is used after the temporary DatabaseLocal is gone, and no test
    // deletes it.
    SqliteDatabase *db() { return await(DatabaseLocal().getDb()); }

private slots:
    void init() {
        f = std::make_unique<LocalDatabaseFixture>();
        // ignoreMessage also demands the message: the test fails if opening the database does not
        // print it. It therefore has to come before db().
        QTest::ignoreMessage(QtDebugMsg, "db version 2");
        db();
        service = std::make_unique<VinculacaoService>();
    }
    void cleanup() {
        service.reset();
        f.reset();
    }

    void storesAndReadsBack_data() {
        QTest::addColumn<VinculacaoEntity>("record");
        VinculacaoEntity local = umaVinculacao(AplicativoEnum::quastel, true);
        local.dadosAplicativo.detalhes = QVariantMap{{"plano", "completo"}};
        local.base.dataHoraUltimaAlteracao = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
        QTest::newRow("on-premises, local server") << local;
        VinculacaoEntity cloud = umaVinculacao(AplicativoEnum::zelmo, false);
        cloud.dadosAplicativo.detalhes = QVariantMap{};
        QTest::newRow("cloud, no server") << cloud;
        VinculacaoEntity empty = umaVinculacao(AplicativoEnum::pindra, false);
        empty.dadosAplicativo.host = QStringLiteral("");
        empty.dadosAplicativo.porta = QStringLiteral("");
        QTest::newRow("empty host kept apart from absent") << empty;
    }
    void storesAndReadsBack() {
        QFETCH(VinculacaoEntity, record);
        const VinculacaoEntity saved = await(service->saveOrUpdate(record));

        // Starts from what saveOrUpdate returned, so changes made by the save are part of the
        // expectation. detalhes does not come back from the table: the first row saves plano =
        // completo and reads no value, and the empty map of the second is read as absent too.
        VinculacaoEntity expected = saved;
        expected.dadosAplicativo.detalhes = std::nullopt;
        QCOMPARE(await(service->getFirst()), std::optional(expected));
    }

    void absentServerIsNull() {
        await(service->saveOrUpdate(umaVinculacao(AplicativoEnum::lojaTeste, false)));
        const SqlRow row = db()->select(QStringLiteral("SELECT * FROM vinculacao"))[0];
        // An invalid QVariant would also result from a column that is not in the row, so the names
        // are checked first; after that, invalid means NULL.
        QVERIFY(row.contains("host") && row.contains("porta"));
        QVERIFY(!row.value("host").isValid());
        QVERIFY(!row.value("porta").isValid());
        QCOMPARE(row.value("aplicativo"), QVariant(qint64(3)));
        QCOMPARE(row.value("servidor_local"), QVariant(qint64(0)));
    }

    void servidorLocalIsTrueOnlyForOne_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("servidorLocal");
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("-1") << QVariant(-1) << false;
    }
    void servidorLocalIsTrueOnlyForOne() {
        QFETCH(QVariant, stored);
        QFETCH(bool, servidorLocal);
        await(service->saveOrUpdate(umaVinculacao()));
        // Written by SQL because servidorLocal is a bool in the record and could not carry 2 or
        // -1. Without a WHERE clause this touches every row, here the one just saved.
        db()->update(QStringLiteral("UPDATE vinculacao SET servidor_local = ?"), {stored});
        QCOMPARE(await(service->getFirst())->servidorLocal, servidorLocal);
    }

    void validation_data() {
        QTest::addColumn<bool>("servidorLocal");
        QTest::addColumn<std::optional<QString>>("host");
        QTest::addColumn<std::optional<QString>>("porta");
        QTest::addColumn<QString>("message");
        using S = std::optional<QString>;
        const QString servidor = QStringLiteral("Servidor é obrigatório");
        const QString porta = QStringLiteral("Porta é obrigatória");
        QTest::newRow("blank host") << true << S("  ") << S("5432") << servidor;
        QTest::newRow("absent host") << true << S() << S("5432") << servidor;
        // With both missing, the host message is the one given: host is checked before port.
        QTest::newRow("both missing: host first") << true << S("") << S() << servidor;
        QTest::newRow("empty port") << true << S("servidor") << S("") << porta;
        QTest::newRow("absent port") << true << S("servidor") << S() << porta;
        QTest::newRow("blank port") << true << S("servidor") << S("\t ") << porta;
        QTest::newRow("complete") << true << S("servidor") << S("5432") << QString();
        QTest::newRow("not local, nothing given") << false << S() << S() << QString();
        QTest::newRow("not local, blank given") << false << S(" ") << S("") << QString();
    }
    void validation() {
        QFETCH(bool, servidorLocal);
        QFETCH(std::optional<QString>, host);
        QFETCH(std::optional<QString>, porta);
        QFETCH(QString, message);
        VinculacaoEntity record = umaVinculacao(AplicativoEnum::quastel, servidorLocal);
        record.dadosAplicativo.host = host;
        record.dadosAplicativo.porta = porta;

        // Stays empty when the save is accepted, which is what the rows with an empty message
        // expect.
        QString refused;
        try {
            await(service->saveOrUpdate(record));
        } catch (const AppException &e) {
            refused = e.message();
        }
        QCOMPARE(refused, message);
        // A refusal must also leave the table empty, whatever message it carried.
        QCOMPARE(db()->select(QStringLiteral("SELECT * FROM vinculacao")).size(),
                 message.isEmpty() ? 1 : 0);
    }

    void validationAppliesToUpdates() {
        VinculacaoEntity saved = await(service->saveOrUpdate(umaVinculacao()));
        saved.dadosAplicativo.porta = QStringLiteral(" ");
        try {
            await(service->saveOrUpdate(saved));
            QFAIL("blank port stored");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), QStringLiteral("Porta é obrigatória"));
        }
        // The row stored earlier must survive the refused update unchanged.
        QCOMPARE(await(service->getFirst())->dadosAplicativo.porta, QStringLiteral("5432"));
    }

    void unknownApplicationFailsTheRead() {
        await(service->saveOrUpdate(umaVinculacao()));
        // No application has the value 9. getFirst must pass the failure on rather than report
        // that there is no pairing.
        db()->update(QStringLiteral("UPDATE vinculacao SET aplicativo = ?"), {9});
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, await(service->getFirst()));
    }

    void firstOfTwoLiveRowsIsThePairing() {
        VinculacaoRepositoryLocal repository;
        const VinculacaoEntity first = umaVinculacao();
        const VinculacaoEntity second = umaVinculacao(AplicativoEnum::zelmo, false);
        // Saved through the repository, one after the other. The ids have to differ, or the check
        // would hold for either row.
        await(repository.save(first));
        await(repository.save(second));
        QCOMPARE(await(service->getFirst())->base.id, first.base.id);
    }

    void applicationValues() {
        QCOMPARE(AplicativoEnum::values(),
                 (QList<AplicativoEnum>{AplicativoEnum::quastel, AplicativoEnum::zelmo,
                                        AplicativoEnum::lojaTeste, AplicativoEnum::pindra}));
        for (const AplicativoEnum &aplicativo : AplicativoEnum::values())
            QCOMPARE(AplicativoEnum::getByValue(aplicativo.value()), aplicativo);
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, AplicativoEnum::getByValue(0));
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, AplicativoEnum::getByValue(5));
        // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, the value of quastel, so the
        // lookup has to compare the full 64-bit number.
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, AplicativoEnum::getByValue(4294967297LL));
    }
};

QTEST_GUILESS_MAIN(TstVinculacaoRepository)
#include "tst_vinculacao_repository.moc"
