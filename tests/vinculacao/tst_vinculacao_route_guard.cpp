/*
 * Checks where the guard sends an unpaired device and when it lets the route open. For canActivate
 * the test brings the pairing table into one of four states, through the service and, for the
 * unreadable one, by SQL; then it asks the guard and looks at what was printed meanwhile.
 */
#include "app/modules/vinculacao/vinculacao_route_guard.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "vinculacao_fixture.h"

#include "../database/local_database_fixture.h"

#include <QTest>

// The root route opens only on a paired device; a read that fails counts as unpaired.
class TstVinculacaoRouteGuard : public QObject {
    Q_OBJECT

private slots:
    void redirectsToPairingScreen() {
        VinculacaoRouteGuard guard(std::make_shared<VinculacaoService>());
        QCOMPARE(guard.redirectTo(), QStringLiteral("/vinculacao/"));
    }

    void canActivate_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("canActivate");
        QTest::newRow("paired") << "paired" << true;
        QTest::newRow("never paired") << "empty" << false;
        QTest::newRow("unpaired") << "deleted" << false;
        QTest::newRow("unreadable pairing") << "unreadable" << false;
    }
    void canActivate() {
        QFETCH(QString, state);
        QFETCH(bool, canActivate);
        // Declared first so that it is destroyed last, after the service and the guard that work
        // on its database.
        LocalDatabaseFixture f;
        MessageCapture printed;
        auto service = std::make_shared<VinculacaoService>();
        SqliteDatabase *db = await(DatabaseLocal().getDb());
        if (state != "empty") {
            const VinculacaoEntity saved = await(service->saveOrUpdate(umaVinculacao()));
            if (state == "deleted")
                await(service->remove(saved));
            // The value 9 belongs to no application, so reading the row throws. The guard has to
            // turn that into false instead of letting it escape.
            if (state == "unreadable")
                db->update(QStringLiteral("UPDATE vinculacao SET aplicativo = ?"), {9});
        }

        VinculacaoRouteGuard guard(service);
        QCOMPARE(await(guard.canActivate(QStringLiteral("/"))), canActivate);

        const qsizetype errors =
            printed.count(QStringLiteral("Exception: AplicativoEnum sem o value 9"));
        // The failed read is printed once; the ordinary unpaired states must not print this error.
        QCOMPARE(errors, state == "unreadable" ? 1 : 0);
        if (errors) {
            // With the stack where the read failed.
            const QStringList all = printed.all();
            // The result is dereferenced unchecked, relying on errors being nonzero: a matching
            // message was captured.
            const QString error = *std::find_if(all.cbegin(), all.cend(), [](const QString &m) {
                return m.contains(QStringLiteral("Exception:"));
            });
            QVERIFY2(error.contains(QStringLiteral("#0 ")), qPrintable(error));
        }
    }
};

QTEST_GUILESS_MAIN(TstVinculacaoRouteGuard)
#include "tst_vinculacao_route_guard.moc"
