/*
 * Drives the service and the repository over a real local database and compares what they return
 * with what the table holds. Calls go from the service through the repository to the database,
 * while raw SQL reads or prepares rows behind their backs. Time stamps come from the fixture's
 * clock, which the expected texts show starting at 2024-03-05 14:07:09.123, so a case moves or
 * sets the clock before the call whose stamp it checks.
 */
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/sql_date_time.h"
#include "local_database_fixture.h"

#include "../vinculacao/vinculacao_fixture.h"

#include <QTest>

// The generic repository and service, on the one table there is: soft deletion, inserts and
// updates, the messages the user sees, and the text form of time stamps.
class TstTableRepositoryLocal : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDatabaseFixture> f;
    // Shared with the service, so a case can call either layer and meet the same data.
    std::shared_ptr<VinculacaoRepositoryLocal> repository;
    std::unique_ptr<VinculacaoService> service;

    // Reads the table without the repository's filter, so rows marked as deleted are included.
    QList<SqlRow> rows() {
        return await(DatabaseLocal().getDb())->select(QStringLiteral("SELECT * FROM vinculacao"));
    }

private slots:
    void init() {
        f = std::make_unique<LocalDatabaseFixture>();
        // Has to be registered before the database is opened on the next line. QtTest also fails
        // the case if the message never comes, so this checks the schema version as well.
        QTest::ignoreMessage(QtDebugMsg, "db version 2");
        await(DatabaseLocal().getDb());
        repository = std::make_shared<VinculacaoRepositoryLocal>();
        service = std::make_unique<VinculacaoService>(repository);
    }
    // Users go before what they use: the service holds the repository, and both work on the
    // fixture's database.
    void cleanup() {
        service.reset();
        repository.reset();
        f.reset();
    }

    void deletionKeepsTheRowAndHidesIt() {
        const VinculacaoEntity saved = await(service->saveOrUpdate(umaVinculacao()));
        // Separates the deletion from the creation: 14:07:09.123 plus five minutes gives the
        // 14:12:09.123 expected below.
        f->clock.advance(std::chrono::minutes(5));
        const VinculacaoEntity deleted = await(service->remove(saved));

        QCOMPARE(deleted.base.dataHoraDeletado, std::optional(f->clock.now()));
        QCOMPARE(await(service->getFirst()), std::nullopt);
        // Both ways of reading must hide the row; the raw select after it shows that it is still
        // stored.
        QCOMPARE(await(repository->getAll()).size(), 0);
        const QList<SqlRow> all = rows();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].value("id_vinculacao").toString(), saved.base.id);
        QCOMPARE(all[0].value("data_hora_deletado").toString(),
                 QStringLiteral("2024-03-05T14:12:09.123"));
    }

    void deletionWithoutStampStampsNow() {
        // Writing the record's absent stamp would bring a deleted row back.
        const VinculacaoEntity saved = await(service->saveOrUpdate(umaVinculacao()));
        // Calls the repository directly with a record that carries no deletion stamp. The result
        // is the number of rows changed, and the stamp is the clock's unmoved time.
        QCOMPARE(await(repository->remove(saved)), 1);
        QCOMPARE(await(service->getFirst()), std::nullopt);
        QCOMPARE(rows()[0].value("data_hora_deletado").toString(),
                 QStringLiteral("2024-03-05T14:07:09.123"));
    }

    void updateOfStampedRecordDeletes() {
        VinculacaoEntity saved = await(service->saveOrUpdate(umaVinculacao()));
        saved.base.dataHoraDeletado = f->clock.now();
        // Changed along with the stamp to show that a stamped record is only marked as deleted:
        // its other fields are not written, and the name stays "Cozinha 1".
        saved.nomeDispositivo = QStringLiteral("não deve ser gravado");
        QCOMPARE(await(repository->update(saved)), 1);
        QCOMPARE(await(service->getFirst()), std::nullopt);
        QCOMPARE(rows()[0].value("nome_dispositivo").toString(), QStringLiteral("Cozinha 1"));
    }

    void updateOfUnknownIdFails() {
        await(service->saveOrUpdate(umaVinculacao()));
        VinculacaoEntity unknown = umaVinculacao();
        // A creation stamp makes saveOrUpdate take the record for a stored one and choose the
        // update. Without it the second attempt below would insert a row. The case also needs this
        // second umaVinculacao() to carry another id than the saved one.
        unknown.base.setDataHoraCriado();
        try {
            await(repository->update(unknown));
            QFAIL("update of an unknown id succeeded");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), QStringLiteral("Nenhum registro atualizado"));
        }
        try {
            await(service->saveOrUpdate(unknown));
            QFAIL("saveOrUpdate of an unknown id succeeded");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), QStringLiteral("Nenhum registro atualizado"));
        }
        // Neither attempt fell back to inserting the record.
        QCOMPARE(rows().size(), 1);
    }

    void duplicateIdGivesUserMessage() {
        const VinculacaoEntity record = umaVinculacao();
        await(repository->save(record));
        // Copied rather than built anew, to keep the id; the different name would reveal an insert
        // that replaced the first row.
        VinculacaoEntity again = record;
        again.nomeDispositivo = QStringLiteral("outro");
        try {
            await(repository->save(again));
            QFAIL("duplicate id stored");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), QStringLiteral("Existe dado já cadastrado."));
        }
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows()[0].value("nome_dispositivo").toString(), QStringLiteral("Cozinha 1"));
    }

    void otherDatabaseErrorsPassUnchanged() {
        VinculacaoEntity record = umaVinculacao();
        // The trigger makes the insert fail inside SQLite for a reason other than a duplicate,
        // which must not be reported to the user as existing data.
        await(DatabaseLocal().getDb())
            ->execute(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON vinculacao BEGIN "
                                     "SELECT RAISE(ABORT, 'recusado pelo gatilho'); END"));
        try {
            await(repository->save(record));
            QFAIL("insert succeeded");
        } catch (const SqliteException &e) {
            QVERIFY(!e.isUniqueViolation());
            QVERIFY2(e.message().contains(QStringLiteral("recusado pelo gatilho")),
                     qPrintable(e.message()));
        }
    }

    void saveOrUpdateInsertsThenUpdatesSameRow() {
        VinculacaoEntity record = umaVinculacao();
        // The missing creation stamp is what leads the first call to insert; the record it returns
        // has one, so the second call updates.
        QCOMPARE(record.base.dataHoraCriado, std::nullopt);
        const VinculacaoEntity inserted = await(service->saveOrUpdate(record));
        QCOMPARE(inserted.base.dataHoraCriado, std::optional(f->clock.now()));
        QCOMPARE(rows().size(), 1);

        // With the clock an hour on, an update that stamped the creation again would store
        // 15:07:09.123 instead of the 14:07:09.123 expected at the end.
        f->clock.advance(std::chrono::hours(1));
        VinculacaoEntity changed = inserted;
        changed.dadosAplicativo.host = QStringLiteral("10.1.1.1");
        const VinculacaoEntity updated = await(service->saveOrUpdate(changed));
        QCOMPARE(updated, changed);

        const QList<SqlRow> all = rows();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].value("id_vinculacao").toString(), record.base.id);
        QCOMPARE(all[0].value("host").toString(), QStringLiteral("10.1.1.1"));
        QCOMPARE(all[0].value("data_hora_criado").toString(),
                 QStringLiteral("2024-03-05T14:07:09.123"));
    }

    void timeStampIsWrittenToTheMillisecond_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // The fraction has three digits even when it ends in zeros: 120 ms is written .120, not
        // .12. With leading zeros kept too, as in 04:05:06.007, the texts have one width and sort
        // in time order.
        QTest::newRow("whole millisecond")
            << QTime(14, 7, 9, 120) << QStringLiteral("2024-03-05T14:07:09.120");
        QTest::newRow("whole second")
            << QTime(14, 7, 9) << QStringLiteral("2024-03-05T14:07:09.000");
        QTest::newRow("single-digit fields")
            << QTime(4, 5, 6, 7) << QStringLiteral("2024-03-05T04:05:06.007");
    }
    void timeStampIsWrittenToTheMillisecond() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        // Set before the save, because the creation stamp is taken from the clock during it.
        f->clock.setNow(QDateTime(QDate(2024, 3, 5), time));
        await(service->saveOrUpdate(umaVinculacao()));
        QCOMPARE(rows()[0].value("data_hora_criado").toString(), text);
    }

    void utcTimeIsStoredAsLocalTime() {
        const QDateTime utc(QDate(2024, 3, 5), QTime(17, 7, 9, 120), Qt::UTC);
        // The expected text is computed with toLocalTime, so the case holds in whatever zone it
        // runs: at three hours behind UTC, 17:07:09.120 becomes 14:07:09.120.
        QCOMPARE(SqlDateTime::toText(utc), utc.toLocalTime().toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        // The text carries no zone mark, so whoever reads it has to take it as local time.
        QVERIFY(!SqlDateTime::toText(utc).endsWith(u'Z'));
    }

    void timeStampIsReadBack_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const QDate day(2024, 3, 5);
        QTest::newRow("milliseconds") << QVariant("2024-03-05T14:07:09.120")
                                      << std::optional(QDateTime(day, QTime(14, 7, 9, 120)));
        // Longer fractions are accepted and cut to what QTime can hold: .123456 is read as 123 ms.
        QTest::newRow("microseconds") << QVariant("2024-03-05T14:07:09.123456")
                                      << std::optional(QDateTime(day, QTime(14, 7, 9, 123)));
        QTest::newRow("same instant, short form")
            << QVariant("2024-03-05T14:07:09.123")
            << std::optional(QDateTime(day, QTime(14, 7, 9, 123)));
        QTest::newRow("NULL") << QVariant() << std::optional<QDateTime>();
        // Text with nothing but spaces counts as no time, just like NULL, and is not an error.
        QTest::newRow("blank") << QVariant("   ") << std::optional<QDateTime>();
    }
    void timeStampIsReadBack() {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<QDateTime>, expected);
        await(service->saveOrUpdate(umaVinculacao()));
        // Plain SQL puts the text in unchanged, including forms the repository would not write
        // itself. No WHERE is needed, as the table holds only the row just saved.
        await(DatabaseLocal().getDb())
            ->update(QStringLiteral("UPDATE vinculacao SET data_hora_ultima_alteracao = ?"),
                     {stored});
        const std::optional<VinculacaoEntity> read = await(service->getFirst());
        // Stops the case here if no record came back, before the lines below dereference it.
        QVERIFY(read);
        QCOMPARE(read->base.dataHoraUltimaAlteracao, expected);
        // QDateTime compares instants, so an equal value could still be in UTC; the time spec
        // needs its own check. An absent stamp has none to look at.
        if (expected)
            QCOMPARE(read->base.dataHoraUltimaAlteracao->timeSpec(), Qt::LocalTime);
    }
};

QTEST_GUILESS_MAIN(TstTableRepositoryLocal)
#include "tst_table_repository_local.moc"
