/*
 * Runs the local repository of recalled orders against a real database table and checks the JSON
 * form of an order by itself. Helpers build orders finished at fixed times on a single day, so
 * ordering and window limits can be compared to the minute. Each test row gets a fresh fixture and
 * repository from init. The tests write and read through the repository, and count rows with
 * direct SQL where a filtered list could hide what is still stored.
 */
#include "app/app_startup.h"
#include "app/modules/pedido/recordacao/pedido_json.h"
#include "app/modules/pedido/recordacao/pedido_recordado_repository_local.h"
#include "local_database_fixture.h"

#include <QTest>

namespace {
QDateTime hora(int h, int m) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m));
}

// Every field set, also the rare ones: a picture by its bytes, flavours with add-ons, notes.
PedidoEntity completo() {
    // The picture's length of 6 is given because the bytes contain a NUL: measured as a C string,
    // the array would stop after 4. The 345 ms in the order time make a conversion that trims to
    // whole seconds fail the comparison.
    ItemPedidoEntity pizza{
        .imagem = ItemPedidoImagemEntity{QByteArray("\x89PNG\0\x01", 6), std::nullopt},
        .descricao = QStringLiteral("Pizza meio a meio"),
        .descricaoDetalhada = QStringLiteral("Grande, borda fina"),
        .dataHoraPedido = QDateTime(QDate(2024, 3, 5), QTime(12, 1, 2, 345)),
        .quantidade = 1.5,
        .complementos = {{QStringLiteral("Borda de catupiry"), QStringLiteral("i1")}},
        .observacao = QStringLiteral("Sem cebola, \"bem\" assada"),
        .externalId = QStringLiteral("i1"),
        .modoPreparo = QStringLiteral("Forno a lenha"),
        .ingredientes = QStringLiteral("Massa; molho"),
        .status = StatusPedidoEnum::finalizado,
        .deletado = false,
        .codigoPedido = QStringLiteral("A"),
        .tipoItem = TipoItemEnum::multissabor,
        .sabores = {{QStringLiteral("Calabresa"),
                     QStringLiteral("s1"),
                     QStringLiteral("i1"),
                     TipoItemEnum::multissabor,
                     {{QStringLiteral("Azeitona"), QStringLiteral("s1")}},
                     0.5,
                     QStringLiteral("Pouco queijo")},
                    {QStringLiteral("Marguerita"),
                     QStringLiteral("s2"),
                     QStringLiteral("i1"),
                     TipoItemEnum::multissabor,
                     {},
                     0.5,
                     std::nullopt}},
        .numeroCasasDecimais = 1,
        .dataHoraFinalizadoPreparo = QDateTime(QDate(2024, 3, 5), QTime(12, 30))};
    // The counterpart to the pizza: a picture by address instead of bytes, the deleted flag set,
    // and the detail, note and flavour fields left unset.
    ItemPedidoEntity suco{
        .imagem = ItemPedidoImagemEntity{std::nullopt, QStringLiteral("http://x/suco.png")},
        .descricao = QStringLiteral("Suco"),
        .dataHoraPedido = QDateTime(QDate(2024, 3, 5), QTime(12, 2)),
        .quantidade = 2,
        .externalId = QStringLiteral("i2"),
        .status = StatusPedidoEnum::emAndamento,
        .deletado = true,
        .codigoPedido = QStringLiteral("A")};
    return {.identificador = QStringLiteral("12"),
            .numeroAtendimento = 345,
            .externalId = QStringLiteral("900"),
            .tipoPedido = TipoPedidoEnum::deliveryRetirada,
            .atendente = QStringLiteral("Ana"),
            .observacao = QStringLiteral("Cliente aguarda no balcão"),
            .itens = {pizza, suco},
            .codigoPedido = QStringLiteral("A")};
}

// Sets the id on both the record and the order inside it. The batch stays "A" for each record, so
// tests tell records apart by externalId alone.
PedidoRecordadoEntity recordado(const QString &externalId, const QDateTime &finalizado) {
    PedidoEntity pedido = completo();
    pedido.externalId = externalId;
    return {BaseEntity::novo(), externalId, pedido.codigoPedido, finalizado, pedido};
}

// Keeps the order of the list, so comparing the result checks sorting as well as content.
QStringList chaves(const QList<PedidoRecordadoEntity> &registros) {
    QStringList resultado;
    for (const PedidoRecordadoEntity &r : registros)
        resultado << r.externalId;
    return resultado;
}
} // namespace

// The recall list's table: what goes in comes back whole, newest first, and nothing older than
// the window stays in the file.
class TstPedidoRecordadoRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDatabaseFixture> f;
    std::unique_ptr<PedidoRecordadoRepositoryLocal> repositorio;

    // Bypasses the repository, so a row that listar leaves out but does not delete still counts.
    // count(*) gives one row even for an empty table, so index 0 exists.
    qint64 linhas() {
        return await(DatabaseLocal().getDb())
            ->select(QStringLiteral("SELECT count(*) AS n FROM pedido_recordado"))[0]
            .value(QStringLiteral("n"))
            .toLongLong();
    }

private slots:
    void init() {
        f = std::make_unique<LocalDatabaseFixture>();
        DatabaseLocal::setTables(AppStartup::tabelasLocais());
        // Must come before the database is opened, which is when the message is expected. QTest
        // also fails the test if the message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "db version 4");
        await(DatabaseLocal().getDb());
        repositorio = std::make_unique<PedidoRecordadoRepositoryLocal>();
    }
    // The repository goes before the fixture it was created on.
    void cleanup() {
        repositorio.reset();
        f.reset();
    }

    void jsonRoundTrip_data() {
        QTest::addColumn<PedidoEntity>("pedido");
        QTest::newRow("every field") << completo();
        QTest::newRow("nothing optional")
            << PedidoEntity{.identificador = QStringLiteral("3"),
                            .externalId = QStringLiteral("3"),
                            .itens = {ItemPedidoEntity{.descricao = QStringLiteral("Água")}},
                            .codigoPedido = QStringLiteral("1")};
    }
    void jsonRoundTrip() {
        QFETCH(PedidoEntity, pedido);
        QCOMPARE(PedidoJson::deJson(PedidoJson::paraJson(pedido)), pedido);
        // Valid JSON, but an array where an order is expected: it must throw, not yield an empty
        // order.
        QVERIFY_THROWS_EXCEPTION(AppException, PedidoJson::deJson("[1, 2]"));
    }

    // Through the file and back, newest first; a second finish of the same order replaces the
    // first, and a forgotten order is gone.
    void keepsOneRecordPerOrderNewestFirst() {
        // Earlier than every finish time used here, so the window removes nothing in this test.
        const QDateTime limite = hora(2, 0);
        const PedidoRecordadoEntity primeiro = recordado(QStringLiteral("1"), hora(13, 0));
        await(repositorio->registrar(primeiro, limite));
        await(repositorio->registrar(recordado(QStringLiteral("2"), hora(14, 0)), limite));
        // Finish times go in as 13:00, 14:00, 13:30, so neither insertion order nor its reverse
        // gives the expected 2, 3, 1.
        await(repositorio->registrar(recordado(QStringLiteral("3"), hora(13, 30)), limite));
        QList<PedidoRecordadoEntity> lidos = await(repositorio->listar(limite));
        QCOMPARE(chaves(lidos), (QStringList{u"2"_qs, u"3"_qs, u"1"_qs}));
        PedidoRecordadoEntity esperado = primeiro;
        // The stored creation time is the fixture clock's, not the one the record was built with;
        // everything else must match primeiro.
        esperado.base.dataHoraCriado = f->clock.now();
        QCOMPARE(lidos[2], esperado);

        // Order 1 moves from 13:00 to 14:05, so it goes from last to first and the list still has
        // three entries.
        await(repositorio->registrar(recordado(QStringLiteral("1"), hora(14, 5)), limite));
        lidos = await(repositorio->listar(limite));
        QCOMPARE(chaves(lidos), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
        QCOMPARE(lidos[0].dataHoraFinalizado, hora(14, 5));

        await(repositorio->esquecer(QStringLiteral("2"), QStringLiteral("A")));
        // The id matches but the batch does not, so order 3 must stay: forgetting needs both.
        await(repositorio->esquecer(QStringLiteral("3"), QStringLiteral("outro lote")));
        QCOMPARE(chaves(await(repositorio->listar(limite))), (QStringList{u"1"_qs, u"3"_qs}));
        QCOMPARE(linhas(), 2);
    }

    // Older than the window: left out of the list and deleted from the file, on reading and on
    // writing alike.
    void dropsRecordsOutsideTheWindow_data() {
        QTest::addColumn<bool>("aoGravar");
        QTest::newRow("when listing") << false;
        QTest::newRow("when recording") << true;
    }
    void dropsRecordsOutsideTheWindow() {
        QFETCH(bool, aoGravar);
        // Ten days back, so the two writes below drop neither record and both rows exist before
        // the real limit is applied.
        const QDateTime muitoAntes = hora(0, 0).addDays(-10);
        await(repositorio->registrar(recordado(QStringLiteral("velho"), hora(1, 59)), muitoAntes));
        await(repositorio->registrar(recordado(QStringLiteral("limite"), hora(2, 0)), muitoAntes));
        QCOMPARE(linhas(), 2);

        // The limit is inclusive: 01:59 falls out, while a finish at exactly 02:00 stays.
        const QDateTime limite = hora(2, 0);
        if (aoGravar) {
            await(repositorio->registrar(recordado(QStringLiteral("novo"), hora(14, 0)), limite));
            // Two rows plus the new one minus "velho" is two. Counted before listar runs, since
            // listing deletes too; the list then uses the distant limit so that it cannot hide a
            // leftover old row.
            QCOMPARE(linhas(), 2);
            QCOMPARE(chaves(await(repositorio->listar(muitoAntes))),
                     (QStringList{u"novo"_qs, u"limite"_qs}));
        } else {
            QCOMPARE(chaves(await(repositorio->listar(limite))), QStringList{u"limite"_qs});
            QCOMPARE(linhas(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TstPedidoRecordadoRepository)
#include "tst_pedido_recordado_repository.moc"
