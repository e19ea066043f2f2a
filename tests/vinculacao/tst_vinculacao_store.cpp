/*
 * Checks the observable copy of a pairing record without touching a database.
 * VinculacaoStoreFactory builds a store, empty through novo or filled through fromEntity, and
 * toEntity turns it back into a record for comparison. The factory hands out raw pointers that the
 * caller owns, hence the unique_ptr around them. Host and port are three-way values in these
 * tests, absent, empty or filled, and a null QString stands for an absent host in the store.
 */
#include "app/modules/vinculacao/vinculacao_store.h"
#include "vinculacao_fixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

// The pairing's observable form: its empty state, the copy to and from the record, the derived
// isQuastel, the two actions, and that QML can read it.
class TstVinculacaoStore : public QObject {
    Q_OBJECT

private slots:
    void novoIsEmpty() {
        std::unique_ptr<VinculacaoStore> store(VinculacaoStoreFactory::novo());
        const QString id = store->base()->id();
        QCOMPARE(id.size(), 36);
        // In the text form without braces, 32 hex digits and 4 hyphens make 36 characters, and
        // index 14 opens the third group, which starts with the version.
        QCOMPARE(id.at(14), u'1'); // version-1 UUID
        std::unique_ptr<VinculacaoStore> other(VinculacaoStoreFactory::novo());
        QVERIFY(other->base()->id() != id);
        // An invalid QDateTime in the store corresponds to an absent date in the record, as the
        // nullopt check below shows.
        QVERIFY(!store->base()->dataHoraCriado().isValid());

        const VinculacaoEntity entity = store->toEntity();
        QCOMPARE(entity.nomeDispositivo, QString(""));
        QCOMPARE(entity.nomeAplicativo, QString(""));
        QCOMPARE(entity.idPontoImpressao, QString(""));
        QCOMPARE(entity.dadosAplicativo.cpfCnpj, QString(""));
        QCOMPARE(entity.dadosAplicativo.nomeEmpresa, QString(""));
        QCOMPARE(entity.dadosAplicativo.idVinculacaoAplicativo, QString(""));
        QCOMPARE(entity.dadosAplicativo.idCliente, 0);
        // A new store has an empty host and port, not absent ones, so its record differs from one
        // made for a pairing without a server.
        QCOMPARE(entity.dadosAplicativo.host, std::optional<QString>(""));
        QCOMPARE(entity.dadosAplicativo.porta, std::optional<QString>(""));
        QCOMPARE(entity.dadosAplicativo.aplicativo, AplicativoEnum::zelmo);
        QCOMPARE(entity.dadosAplicativo.detalhes, std::nullopt);
        QCOMPARE(entity.servidorLocal, false);
        QCOMPARE(store->isQuastel(), false);
        QCOMPARE(entity.base.dataHoraCriado, std::nullopt);
    }

    void copiesTheRecordBothWays_data() {
        QTest::addColumn<VinculacaoEntity>("entity");
        VinculacaoEntity full = umaVinculacao();
        full.base.dataHoraCriado = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
        full.base.dataHoraUltimaAlteracao = QDateTime(QDate(2024, 3, 6), QTime(8, 0));
        // Unlike the trip through the table, this one must bring detalhes back whole, with its
        // number and its nested list.
        full.dadosAplicativo.detalhes = QVariantMap{{"a", 1}, {"b", QStringList{"x"}}};
        QTest::newRow("complete") << full;
        QTest::newRow("no server, no details") << umaVinculacao(AplicativoEnum::zelmo, false);
        VinculacaoEntity deleted = umaVinculacao(AplicativoEnum::lojaTeste, false);
        deleted.base.dataHoraDeletado = QDateTime(QDate(2024, 3, 7), QTime(9, 0));
        QTest::newRow("deleted") << deleted;
    }
    void copiesTheRecordBothWays() {
        QFETCH(VinculacaoEntity, entity);
        std::unique_ptr<VinculacaoStore> store(VinculacaoStoreFactory::fromEntity(entity));
        QCOMPARE(store->toEntity(), entity);
        // Checks the getter itself, since comparing records does not show how the store holds an
        // absent host.
        QCOMPARE(store->host().isNull(), !entity.dadosAplicativo.host.has_value());
    }

    void isQuastelFollowsTheApplication_data() {
        QTest::addColumn<AplicativoEnum>("aplicativo");
        QTest::addColumn<bool>("isQuastel");
        QTest::newRow("quastel") << AplicativoEnum::quastel << true;
        QTest::newRow("zelmo") << AplicativoEnum::zelmo << false;
        QTest::newRow("lojaTeste") << AplicativoEnum::lojaTeste << false;
        QTest::newRow("pindra") << AplicativoEnum::pindra << false;
    }
    void isQuastelFollowsTheApplication() {
        QFETCH(AplicativoEnum, aplicativo);
        QFETCH(bool, isQuastel);
        std::unique_ptr<VinculacaoStore> store(
            VinculacaoStoreFactory::fromEntity(umaVinculacao(aplicativo)));
        QCOMPARE(store->isQuastel(), isQuastel);
        // Reads through the meta-object. A missing property would give an invalid QVariant, which
        // toBool makes false, so the quastel row is the one that proves the property exists.
        QCOMPARE(store->property("isQuastel").toBool(), isQuastel);
    }

    void serverActionsNotifyOnRealChangesOnly() {
        std::unique_ptr<VinculacaoStore> store(
            VinculacaoStoreFactory::fromEntity(umaVinculacao(AplicativoEnum::zelmo, false)));
        // The spies are attached after fromEntity has filled the store, so they count just the
        // calls below.
        QSignalSpy hostChanged(store.get(), &VinculacaoStore::hostChanged);
        QSignalSpy portaChanged(store.get(), &VinculacaoStore::portaChanged);

        store->setHost(QStringLiteral("10.0.0.2"));
        store->setHost(QStringLiteral("10.0.0.2"));
        QCOMPARE(hostChanged.count(), 1);
        QCOMPARE(portaChanged.count(), 0);

        // From absent to empty is a change the record sees.
        store->setPorta(QStringLiteral(""));
        // QString's == holds null and empty to be equal, so a setter comparing with it alone would
        // skip this change; nullness has to be compared as well.
        QCOMPARE(portaChanged.count(), 1);
        QCOMPARE(store->toEntity().dadosAplicativo.porta, std::optional<QString>(""));
        QCOMPARE(store->toEntity().dadosAplicativo.host, std::optional<QString>("10.0.0.2"));
    }

    void readableFromQml() {
        std::unique_ptr<VinculacaoStore> store(
            VinculacaoStoreFactory::fromEntity(umaVinculacao(AplicativoEnum::quastel)));
        QQmlEngine engine;
        // The context does not take ownership. The store is declared before the engine, so it is
        // destroyed after it.
        engine.rootContext()->setContextProperty(QStringLiteral("store"), store.get());
        QQmlExpression expression(
            engine.rootContext(), nullptr,
            QStringLiteral("[store.isQuastel, store.aplicativo.value, store.host, "
                           "store.base.id, store.nomeEmpresa].join('|')"));
        bool undefined = false;
        const QVariant result = expression.evaluate(&undefined);
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
        // join turns an undefined element into empty text without raising an error, so a property
        // that QML cannot read would show up here as a gap between two bars.
        QCOMPARE(result.toString(),
                 QStringLiteral("true|1|192.168.0.10|%1|Restaurante D'Ávila; Ltda")
                     .arg(store->base()->id()));
    }
};

QTEST_MAIN(TstVinculacaoStore)
#include "tst_vinculacao_store.moc"
