/*
 * Runs the local database opener, DatabaseLocal::getDb, against files prepared in a temporary
 * working directory, and checks the resulting schema, rows, file version, printed messages and
 * bytes on disk. A test usually prepares a file through a raw connection or the pairing service,
 * lets go of that connection, then awaits getDb and inspects the outcome. The shared connection
 * and the table list are static state of DatabaseLocal, so closeForTests has to come before a file
 * is opened afresh, and setTables before the getDb call that should use the new list. Refusals
 * arrive as AppException, and the tests that compare bytes take their snapshot before the call
 * under test.
 */
#include "app/app_startup.h"
#include "app/modules/pedido/recordacao/pedido_json.h"
#include "app/modules/pedido/recordacao/pedido_recordado_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "local_database_fixture.h"

#include "../vinculacao/vinculacao_fixture.h"

#include <QTest>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The table as it stood at version 1: fourteen columns, without servidor_local. Their order
// matters, because insertVersion1Row fills them by position.
const QString schemaVersion1 = QStringLiteral(
    "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
    "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, nome_dispositivo TEXT NOT NULL, "
    "cpf_cnpj TEXT NOT NULL, nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT NULL, "
    "aplicativo INTEGER NOT NULL, nome_aplicativo TEXT NOT NULL, id_ponto_impressao TEXT NOT "
    "NULL, id_vinculacao_aplicativo TEXT NOT NULL, host TEXT, porta TEXT)");

// Only the id and aplicativo vary between rows, so a difference seen after migration can come only
// from those two.
void insertVersion1Row(SqliteDatabase &db, const QString &id, int aplicativo) {
    db.insert(QStringLiteral("INSERT INTO vinculacao VALUES (?, '2023-01-02T03:04:05.006', NULL, "
                             "NULL, 'Cozinha', '123', 'Empresa', 5, ?, 'App', 'p1', 'v1', "
                             "'10.0.0.1', '5432')"),
              {id, aplicativo});
}

// Root writes any file regardless of its mode; dropping CAP_DAC_OVERRIDE from the effective set
// makes the mode bits count for the lifetime of this object.
class ScopedModeBitsApply {
public:
    // If capget fails, m_changed stays false and the destructor does nothing, so an unfilled
    // m_saved is never written back.
    ScopedModeBitsApply() {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the capability interface splits 64 bits over two 32-bit structs, so the
        // kernel reads and writes two elements; a single one would be overrun.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // CAP_DAC_OVERRIDE is bit 1, so it lies in the first struct and the mask clears the value
        // 2. The permitted set is left alone, which is what lets the destructor raise the
        // capability again.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Restores the saved sets only if they were really changed. Capabilities belong to a thread,
    // so the object must be destroyed on the thread that created it.
    ~ScopedModeBitsApply() {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Pid 0 stands for the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};
} // namespace

// Opening the local database: creation, migration, reuse of the shared connection, and files
// that cannot be used, which must be refused with a clear message and left untouched.
class TstDatabaseLocal : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDatabaseFixture> f;
    std::unique_ptr<MessageCapture> printed;

private slots:
    // The fixture comes first, so whatever its set-up prints is not captured and each test starts
    // with an empty list.
    void init() {
        f = std::make_unique<LocalDatabaseFixture>();
        printed = std::make_unique<MessageCapture>();
    }
    void cleanup() {
        // The message handler is put back before the fixture closes the connection and removes the
        // directory, so messages from the teardown reach the normal output.
        printed.reset();
        f.reset();
    }

    void createsFreshFileAtCurrentVersion() {
        // Without the data directory beforehand, its existence later proves that the opener made
        // both the directory and the file.
        QVERIFY(!QFileInfo::exists(f->dir.path() + QStringLiteral("/data")));
        SqliteDatabase *db = await(DatabaseLocal().getDb());

        QCOMPARE(QFileInfo(DatabaseLocal().getPath()).absoluteFilePath(),
                 QFileInfo(f->databasePath()).absoluteFilePath());
        QVERIFY(QFileInfo::exists(f->databasePath()));
        // The fixture registers the pairing table alone, whose newest version is 2.
        QCOMPARE(db->userVersion(), 2);
        QStringList columns;
        for (const SqlRow &row : db->select(QStringLiteral("PRAGMA table_info(vinculacao)")))
            columns << row.value(QStringLiteral("name")).toString();
        // The order is compared as well: servidor_local comes last, after the fourteen columns of
        // version 1.
        QCOMPARE(columns,
                 QStringList({"id_vinculacao", "data_hora_criado", "data_hora_deletado",
                              "data_hora_ultima_alteracao", "nome_dispositivo", "cpf_cnpj",
                              "nome_empresa", "id_cliente", "aplicativo", "nome_aplicativo",
                              "id_ponto_impressao", "id_vinculacao_aplicativo", "host", "porta",
                              "servidor_local"}));
        // SQLite keeps this setting per connection and not in the file, so it is read through the
        // shared connection; a raw one would say nothing about it.
        QCOMPARE(db->select(QStringLiteral("PRAGMA foreign_keys"))[0].value("foreign_keys"),
                 QVariant(qint64(1)));
        // Comparing the whole list also rules out any unexpected warning during creation.
        QCOMPARE(printed->all(), QStringList{QStringLiteral("db version 2")});
    }

    void everyOpenerSharesTheFirstConnection() {
        // Started together, before either is awaited.
        QCoro::Task<SqliteDatabase *> first = DatabaseLocal().getDb();
        // A QCoro::Task starts running when the function is called, not when it is awaited, so
        // this second request is made before the first result has been collected.
        QCoro::Task<SqliteDatabase *> second = DatabaseLocal().getDb();
        SqliteDatabase *a = await(std::move(first));
        SqliteDatabase *b = await(std::move(second));
        // These are pointers, so equality means the very same connection object and not just the
        // same file.
        QCOMPARE(a, b);
        QCOMPARE(await(DatabaseLocal().getDb()), a);
        // The version is printed on opening; one message for three calls shows that the file was
        // opened once.
        QCOMPARE(printed->count(QStringLiteral("db version")), 1);
    }

    void migratesVersion1File() {
        {
            // The raw connection has a scope of its own so that it is gone before getDb opens the
            // same file.
            SqliteDatabase raw = f->openRaw();
            raw.execute(schemaVersion1);
            insertVersion1Row(raw, QStringLiteral("quastel"), 1);
            insertVersion1Row(raw, QStringLiteral("zelmo"), 2);
            insertVersion1Row(raw, QStringLiteral("loja"), 3);
            // The number written here is what makes the opener treat the file as version 1 and run
            // the later steps.
            raw.setUserVersion(1);
        }
        SqliteDatabase *db = await(DatabaseLocal().getDb());

        QCOMPARE(db->userVersion(), 2);
        QHash<QString, qint64> servidorLocal;
        for (const SqlRow &row : db->select(QStringLiteral(
                 "SELECT id_vinculacao, servidor_local, nome_empresa FROM vinculacao"))) {
            servidorLocal.insert(row.value("id_vinculacao").toString(),
                                 row.value("servidor_local").toLongLong());
            QCOMPARE(row.value("nome_empresa").toString(), QStringLiteral("Empresa"));
        }
        // The new column is derived from aplicativo: the row with 1 gets servidor_local 1, while
        // those with 2 and 3 get 0.
        QCOMPARE(servidorLocal,
                 (QHash<QString, qint64>{{"quastel", 1}, {"zelmo", 0}, {"loja", 0}}));
        QCOMPARE(printed->all(), QStringList{QStringLiteral("db version 2")});
    }

    void opensCurrentFileUnchanged() {
        VinculacaoService service;
        const VinculacaoEntity stored = await(service.saveOrUpdate(umaVinculacao()));
        // Closing first means the snapshot is taken from a file that the shared connection no
        // longer holds, and that the next getDb is a real opening.
        DatabaseLocal::closeForTests();
        const QByteArray before = f->fileBytes();
        QVERIFY(!before.isEmpty());

        await(DatabaseLocal().getDb());
        QCOMPARE(f->fileBytes(), before);
        // Read after the byte comparison, so that the query cannot influence it. The same service
        // object works across the close and reaches the newly opened connection.
        QCOMPARE(await(service.getFirst()), std::optional(stored));
    }

    void refusesFileFromNewerVersion() {
        {
            SqliteDatabase raw = f->openRaw();
            raw.execute(QStringLiteral("CREATE TABLE futuro (x)"));
            // One above the fixture's current version of 2, the smallest number that counts as
            // newer.
            raw.setUserVersion(3);
        }
        const QByteArray before = f->fileBytes();
        try {
            await(DatabaseLocal().getDb());
            QFAIL("newer file opened");
        } catch (const AppException &e) {
            QVERIFY2(e.message().contains(QStringLiteral("versão 3, mais nova")),
                     qPrintable(e.message()));
            // The error has to be printed as well as thrown, and exactly once.
            QCOMPARE(printed->count(e.toString()), 1);
        }
        QCOMPARE(f->fileBytes(), before);
        // Nothing was kept: the next caller meets the same refusal.
        QVERIFY_THROWS_EXCEPTION(AppException, await(DatabaseLocal().getDb()));
    }

    void refusesUnusableFile_data() {
        // The first column selects the preparation branch in refusesUnusableFile; the second is a
        // fragment expected in the error. Different causes may share a fragment: garbage and a
        // damaged page both read as corrupt, and both kinds of lock as locked.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        const QString corrupt = QStringLiteral("está corrompido ou não é um banco de dados válido");
        const QString locked = QStringLiteral("está bloqueado por outro processo");
        QTest::newRow("not a database") << "garbage" << corrupt;
        QTest::newRow("damaged table page") << "damaged" << corrupt;
        QTest::newRow("locked by another writer") << "locked" << locked;
        QTest::newRow("reader blocks the migration") << "reader" << locked;
        QTest::newRow("read-only file") << "readonly" << QStringLiteral("não pode ser gravado");
    }
    void refusesUnusableFile() {
        QFETCH(QString, problem);
        QFETCH(QString, message);

        // A current file with one pairing, or a version-1 file for the migration case.
        if (problem == "reader") {
            // An open reader does not stop others from reading, so a current file would not show
            // the conflict. A version-1 file forces the opener to write its migration.
            SqliteDatabase raw = f->openRaw();
            raw.execute(schemaVersion1);
            insertVersion1Row(raw, QStringLiteral("quastel"), 1);
            raw.setUserVersion(1);
        } else {
            VinculacaoService service;
            await(service.saveOrUpdate(umaVinculacao()));
            DatabaseLocal::closeForTests();
        }
        // Drops what the preparation printed, so the checks below concern the refused opening
        // alone.
        printed->clear();

        // Declared outside the branches so that a lock or the reduced capability lasts until after
        // the getDb call.
        std::optional<SqliteDatabase> other;
        std::optional<ScopedModeBitsApply> modeBits;
        QFile file(f->databasePath());
        if (problem == "garbage") {
            // Truncating removes the old content, leaving 4096 bytes with no SQLite header.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
            file.close();
        } else if (problem == "damaged") {
            // Page 2 holds the pairing table.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The page size is asked of the file itself, since the offset of page 2 depends on it.
            const qint64 pageSize = other.emplace(f->openRaw())
                                        .select(QStringLiteral("PRAGMA page_size"))[0]
                                        .value("page_size")
                                        .toLongLong();
            // The helper connection must go before the bytes are overwritten beneath it.
            other.reset();
            // Pages count from 1, so page 2 starts one page size in: with 4096-byte pages, bytes
            // 4096 to 8191 are replaced. Page 1 keeps its header and schema, so the file still
            // looks like a database.
            file.seek(pageSize);
            file.write(QByteArray(int(pageSize), '\x5a'));
            file.close();
        } else if (problem == "locked") {
            // Takes the write lock at once, without waiting for a first statement, and holds it
            // while the transaction stays open.
            other.emplace(f->openRaw()).execute(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (problem == "reader") {
            // A plain BEGIN is deferred and locks nothing; the SELECT after it is what starts the
            // read and holds the shared lock.
            other.emplace(f->openRaw()).execute(QStringLiteral("BEGIN"));
            other->select(QStringLiteral("SELECT * FROM vinculacao"));
        } else if (problem == "readonly") {
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            // Needed when the tests run as root, for whom the mode bits just set would not count.
            // The attempt to open the file for writing then checks the real effect, and the case
            // is skipped if writing still works.
            modeBits.emplace();
            if (QFile(f->databasePath()).open(QIODevice::ReadWrite))
                QSKIP("this process may write any file; cannot make one read-only");
        }
        // Taken after the file has been spoiled or locked, so the later comparison shows only what
        // the opener itself did.
        const QByteArray before = f->fileBytes();

        try {
            await(DatabaseLocal().getDb());
            QFAIL("unusable file opened");
        } catch (const AppException &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // The message must name the file too, in the platform's own path notation.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(f->databasePath())),
                     qPrintable(e.message()));
            QCOMPARE(printed->count(e.toString()), 1);
        }
        modeBits.reset();
        // The other connection's lock has to be released before the file is examined and, in the
        // reader case, opened again. There the version must still be 1, so the blocked migration
        // left no half-raised number.
        other.reset();
        QCOMPARE(f->fileBytes(), before);
        if (problem == "reader")
            QCOMPARE(f->openRaw().userVersion(), 1);
    }

    // Tables come from their modules; a later table's steps run after the earlier versions', and
    // only the steps a file lacks.
    void upgradesEveryTableStepByStep_data() {
        QTest::addColumn<int>("fileVersion");
        QTest::newRow("new file") << 0;
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
    }
    void upgradesEveryTableStepByStep() {
        QFETCH(int, fileVersion);
        // Zero means that no file is made, so the opener creates it.
        if (fileVersion > 0) {
            SqliteDatabase raw = f->openRaw();
            raw.execute(schemaVersion1);
            insertVersion1Row(raw, QStringLiteral("quastel"), 1);
            raw.setUserVersion(1);
        }
        // The version-2 file is a version-1 file upgraded with the fixture's own table list,
        // before the extra table is registered.
        if (fileVersion == 2) {
            DatabaseLocal::closeForTests();
            await(DatabaseLocal().getDb());
            DatabaseLocal::closeForTests();
        }
        // Used both to create the table in a new file and as its step to version 3. There is no IF
        // NOT EXISTS, so running both on one file would fail, which shows that a new file gets the
        // creation only.
        const auto createExtra = [](SqliteBatch &batch) {
            batch.execute(QStringLiteral("CREATE TABLE extra (id TEXT PRIMARY KEY)"));
        };
        DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema(),
                                  LocalTableSchema{createExtra, {{3, createExtra}}}});
        // The current version follows from the registered tables: the pairing table alone gives 2,
        // and the extra table's step raises it to 3.
        QCOMPARE(DatabaseLocal::currentVersion(), 3);

        SqliteDatabase *db = await(DatabaseLocal().getDb());
        QCOMPARE(db->userVersion(), 3);
        QCOMPARE(db->select(QStringLiteral("SELECT count(*) AS n FROM extra"))[0].value("n"),
                 QVariant(qint64(0)));
        const QList<SqlRow> rows =
            db->select(QStringLiteral("SELECT servidor_local FROM vinculacao"));
        // The upgraded files keep their one row, whose aplicativo of 1 gave servidor_local 1; a
        // new file has none.
        QCOMPARE(rows.size(), fileVersion > 0 ? 1 : 0);
        if (fileVersion > 0)
            QCOMPARE(rows[0].value("servidor_local"), QVariant(qint64(1)));
    }

    // A file of version 2, with a pairing in it, opened by the program as it is now: it gains
    // the recall table, empty and usable, and keeps its pairing as it was.
    void migratesVersion2FileKeepingItsData() {
        VinculacaoService service;
        const VinculacaoEntity stored = await(service.saveOrUpdate(umaVinculacao()));
        // Confirms the starting point: with the fixture's table list the service's file is at
        // version 2.
        QCOMPARE(await(DatabaseLocal().getDb())->userVersion(), 2);
        DatabaseLocal::closeForTests();

        // Switches to the application's full table list while no connection is open, so the next
        // getDb has steps to run.
        DatabaseLocal::setTables(AppStartup::tabelasLocais());
        QCOMPARE(DatabaseLocal::currentVersion(), 4);
        printed->clear();
        SqliteDatabase *db = await(DatabaseLocal().getDb());
        QCOMPARE(db->userVersion(), 4);
        QCOMPARE(printed->all(), QStringList{QStringLiteral("db version 4")});
        QCOMPARE(await(service.getFirst()), std::optional(stored));
        QCOMPARE(
            db->select(QStringLiteral("SELECT count(*) AS n FROM pedido_recordado"))[0].value("n"),
            QVariant(qint64(0)));

        PedidoRecordadoRepositoryLocal recordados;
        // The last member, dataHoraPedido, is not given here. The finishing time is the clock's
        // present, which lies within the one day that listar is asked for.
        const PedidoRecordadoEntity registro{BaseEntity::novo(), QStringLiteral("7"),
                                             QStringLiteral("A"), f->clock.now(),
                                             PedidoEntity{.identificador = QStringLiteral("7"),
                                                          .externalId = QStringLiteral("7"),
                                                          .codigoPedido = QStringLiteral("A")}};
        await(recordados.registrar(registro, f->clock.now().addDays(-1)));
        QCOMPARE(await(recordados.listar(f->clock.now().addDays(-1))).size(), 1);

        // Opened again, it is left as it is.
        DatabaseLocal::closeForTests();
        // Taken after the upgrade and the insert, with the connection closed: a second opening at
        // version 4 must not write a byte.
        const QByteArray before = f->fileBytes();
        await(DatabaseLocal().getDb());
        QCOMPARE(f->fileBytes(), before);
    }

    // A version-3 file with recall rows: they gain an empty arrival time, stay listed, and are
    // left out of the speed figures; rows written from then on keep theirs.
    void migratesVersion3RecallRows() {
        {
            VinculacaoService service;
            await(service.saveOrUpdate(umaVinculacao()));
            DatabaseLocal::closeForTests();
            // The file is at version 2 so far; the recall table is added by hand in its version-3
            // form, without a column for the arrival time.
            SqliteDatabase raw = f->openRaw();
            raw.execute(QStringLiteral(
                "CREATE TABLE pedido_recordado (id_pedido_recordado TEXT PRIMARY KEY, "
                "data_hora_criado TEXT NOT NULL, data_hora_deletado TEXT, "
                "data_hora_ultima_alteracao TEXT, external_id TEXT NOT NULL, "
                "codigo_pedido TEXT NOT NULL, data_hora_finalizado TEXT NOT NULL, "
                "pedido_json TEXT NOT NULL)"));
            const PedidoEntity pedido{.identificador = QStringLiteral("7"),
                                      .externalId = QStringLiteral("7"),
                                      .codigoPedido = QStringLiteral("A")};
            // The JSON comes from the program's own writer, so listar can read the row back as an
            // order.
            raw.insert(QStringLiteral("INSERT INTO pedido_recordado VALUES ('r1', "
                                      "'2024-03-05T14:00:00.000', NULL, NULL, '7', 'A', "
                                      "'2024-03-05T14:00:00.000', ?)"),
                       {QString::fromUtf8(PedidoJson::paraJson(pedido))});
            // With 3 recorded, the step that creates the recall table is not due again and only
            // the one to version 4 remains.
            raw.setUserVersion(3);
        }
        DatabaseLocal::setTables(AppStartup::tabelasLocais());
        printed->clear();
        SqliteDatabase *db = await(DatabaseLocal().getDb());
        QCOMPARE(db->userVersion(), 4);
        QCOMPARE(printed->all(), QStringList{QStringLiteral("db version 4")});

        PedidoRecordadoRepositoryLocal recordados;
        const QDateTime desde = f->clock.now().addDays(-1);
        const QList<PedidoRecordadoEntity> lidos = await(recordados.listar(desde));
        QCOMPARE(lidos.size(), 1);
        QCOMPARE(lidos[0].externalId, QStringLiteral("7"));
        // The old row has no arrival time to recover, so it reads back as nullopt and not as some
        // default date.
        QCOMPARE(lidos[0].dataHoraPedido, std::nullopt);

        // Ten minutes before the clock's time: 14:07:09.123 becomes 13:57:09.123.
        const QDateTime chegada = f->clock.now().addSecs(-600);
        PedidoRecordadoEntity novo{BaseEntity::novo(),
                                   QStringLiteral("8"),
                                   QStringLiteral("A"),
                                   f->clock.now(),
                                   PedidoEntity{.identificador = QStringLiteral("8"),
                                                .externalId = QStringLiteral("8"),
                                                .codigoPedido = QStringLiteral("A")},
                                   chegada};
        await(recordados.registrar(novo, desde));
        QList<TempoPedido> tempos = await(recordados.tempos(desde));
        // Sorted by finishing time here, so the comparison does not depend on the order in which
        // tempos returns its rows.
        std::sort(tempos.begin(), tempos.end(), [](const TempoPedido &a, const TempoPedido &b) {
            return a.dataHoraFinalizado < b.dataHoraFinalizado;
        });
        // Both rows come back from tempos: the old one, finished at 14:00, with an empty arrival
        // time, and the new one with its own.
        QCOMPARE(tempos,
                 (QList<TempoPedido>{{std::nullopt, QDateTime(QDate(2024, 3, 5), QTime(14, 0))},
                                     {chegada, f->clock.now()}}));
        // The limit is inclusive: the row finished exactly at 14:07:09.123 stays, while the one
        // from 14:00 falls out.
        QCOMPARE(await(recordados.tempos(f->clock.now())),
                 (QList<TempoPedido>{{chegada, f->clock.now()}}));
    }

    // A file made without them would never get its tables: an upgrade only adds what changed.
    void refusesToOpenWithoutTables() {
        // Replaces the list set by the fixture with an empty one.
        DatabaseLocal::setTables({});
        QVERIFY_THROWS_EXCEPTION(AppException, await(DatabaseLocal().getDb()));
        // The refusal must come before SQLite creates the file, or an empty database would be left
        // behind.
        QVERIFY(!QFileInfo::exists(f->databasePath()));
    }

    void directoryThatCannotBeCreated() {
        // "data" taken by a plain file.
        QFile blocker(f->dir.path() + QStringLiteral("/data"));
        // Opening for writing creates the empty file, so the name is taken and no directory can be
        // made there.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // getPath itself tries to create the directory. On failure it prints the error and still
        // returns the path, leaving the exception to getDb.
        const QString path = DatabaseLocal().getPath();
        QCOMPARE(path, f->databasePath());
        // Checked before getDb is called, so the count covers this getPath call alone.
        QCOMPARE(printed->count(QStringLiteral("Erro ao criar diretório:")), 1);
        try {
            await(DatabaseLocal().getDb());
            QFAIL("opened below a file");
        } catch (const AppException &e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados "
                                                      "local")),
                qPrintable(e.message()));
        }
    }
};

// Supplies main with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstDatabaseLocal)
#include "tst_database_local.moc"
