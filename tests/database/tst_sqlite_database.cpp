/*
 * Checks the SQLite wrapper against a real database file. Each case opens the file itself through
 * one shared path, so a case that opens it twice finds in the second database what the first one
 * stored. The version cases rely on this: they first prepare a file with a plain open, then open
 * it again with options. Data-driven cases take their inputs from the matching function ending in
 * _data.
 */
#include "app/shared/database/local/sqlite_database.h"
#include "test_utils.h"

#include <QTest>

// The thin layer over SQLite: values travel as bound parameters and come back as they went in;
// transactions and batches are all or nothing; versioned opening runs its steps in order.
class TstSqliteDatabase : public QObject {
    Q_OBJECT

private:
    QString path() const { return m_dir->path() + QStringLiteral("/test.db"); }
    std::unique_ptr<ScopedWorkingDir> m_dir;

private slots:
    // QtTest runs this before each test function and again for each data row, so no row meets a
    // table left by another.
    void init() { m_dir = std::make_unique<ScopedWorkingDir>(); }
    void cleanup() { m_dir.reset(); }

    void valuesRoundTrip_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through double would
        // give back ...992 and fail the comparison.
        QTest::newRow("integer above 2^53") << QVariant(qint64(9007199254740993LL));
        QTest::newRow("negative") << QVariant(qint64(-7));
        QTest::newRow("real") << QVariant(2.5);
        // Pasted into the statement, this text would close the literal and drop the table; bound,
        // it is only a value.
        QTest::newRow("text that looks like SQL")
            << QVariant(QStringLiteral("x'); DROP TABLE t; --"));
        QTest::newRow("accents and emoji") << QVariant(QStringLiteral("Pão de açúcar 🍞"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        // The explicit length is needed: without it QByteArray stops at the zero byte and the blob
        // would be just "a".
        QTest::newRow("blob with zero bytes") << QVariant(QByteArray("a\0b", 3));
    }
    void valuesRoundTrip() {
        QFETCH(QVariant, value);
        SqliteDatabase db = SqliteDatabase::open(path());
        // The column has no declared type, so SQLite keeps each value in the type it was bound
        // with. A TEXT column, for example, would turn 2.5 into '2.5'.
        db.execute(QStringLiteral("CREATE TABLE t (v)"));
        db.insert(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {value});
        // Parameters of a select are covered too: SQLite finds 1 = '1' false here, so an argument
        // bound as text would return no row.
        const QList<SqlRow> rows = db.select(QStringLiteral("SELECT v FROM t WHERE 1 = ?"), {1});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("v")), value);
        // The schema still lists exactly one object, the table, so no value ran as SQL.
        QCOMPARE(db.select(QStringLiteral("SELECT name FROM sqlite_schema")).size(), 1);
    }

    void nullStringIsEmptyTextNotNull() {
        // Required text columns get '' from a default-constructed QString, as from any other.
        SqliteDatabase db = SqliteDatabase::open(path());
        // NOT NULL does the checking: the insert itself fails if a null QString is bound as NULL.
        db.execute(QStringLiteral("CREATE TABLE t (v TEXT NOT NULL)"));
        db.insert(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QString()});
        QCOMPARE(db.select(QStringLiteral("SELECT v FROM t"))[0].value(QStringLiteral("v")),
                 QVariant(QStringLiteral("")));
    }

    void refusesMisuse_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("two statements") << QStringLiteral("SELECT 1; SELECT 2") << QVariantList();
        // SQLite itself reads an unbound parameter as NULL and runs the statement, so the wrapper
        // has to compare the counts.
        QTest::newRow("missing argument") << QStringLiteral("SELECT ?") << QVariantList();
        QTest::newRow("extra argument") << QStringLiteral("SELECT 1") << QVariantList{1};
        QTest::newRow("unsupported type")
            << QStringLiteral("SELECT ?") << QVariantList{QVariant(QPoint(1, 2))};
    }
    void refusesMisuse() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, arguments);
        SqliteDatabase db = SqliteDatabase::open(path());
        QVERIFY_THROWS_EXCEPTION(AppException, db.execute(sql, arguments));
    }

    void uniqueViolationsAreRecognised_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("extendedCode");
        // Extended codes carry the primary code in their low byte: 1555 is 6 * 256 + 19 and 2067
        // is 8 * 256 + 19. Both forms of uniqueness must be recognised, though their codes differ.
        QTest::newRow("text primary key") << QStringLiteral("id TEXT PRIMARY KEY") << 1555;
        QTest::newRow("unique column") << QStringLiteral("id TEXT UNIQUE") << 2067;
    }
    void uniqueViolationsAreRecognised() {
        QFETCH(QString, schema);
        QFETCH(int, extendedCode);
        SqliteDatabase db = SqliteDatabase::open(path());
        // Column definitions cannot be bound as parameters, so the schema goes in as text; it
        // comes only from the rows above.
        db.execute(QStringLiteral("CREATE TABLE t (%1)").arg(schema));
        db.insert(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {QStringLiteral("a")});
        try {
            db.insert(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {QStringLiteral("a")});
            // Reached only if the second insert raised nothing; without it the case would pass
            // with no check made.
            QFAIL("duplicate accepted");
        } catch (const SqliteException &e) {
            QCOMPARE(e.extendedCode(), extendedCode);
            QVERIFY(e.isUniqueViolation());
        }
    }

    void notNullViolationIsNotUnique() {
        SqliteDatabase db = SqliteDatabase::open(path());
        db.execute(QStringLiteral("CREATE TABLE t (id TEXT NOT NULL)"));
        try {
            db.insert(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {QVariant()});
            QFAIL("NULL accepted");
        } catch (const SqliteException &e) {
            // The primary code is 19 here as well, as for a duplicate key, so only the extended
            // code can tell the two apart.
            QCOMPARE(e.primaryCode(), 19);
            QVERIFY(!e.isUniqueViolation());
        }
    }

    void transactionRollsBackWhenLeftByException() {
        SqliteDatabase db = SqliteDatabase::open(path());
        db.execute(QStringLiteral("CREATE TABLE t (v)"));
        try {
            // Declared inside the try block, so its destructor runs while the exception unwinds,
            // before the checks below. Nothing commits it.
            SqliteTransaction transaction(db);
            db.insert(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {1});
            throw AppException(QStringLiteral("falhou no meio"));
        } catch (const AppException &) {
        }
        QVERIFY(!db.inTransaction());
        // A connection sees its own uncommitted rows, so a count of zero on the same one shows the
        // insert was undone.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM t")).size(), 0);
    }

    void batchIsAllOrNothing() {
        SqliteDatabase db = SqliteDatabase::open(path());
        db.execute(QStringLiteral("CREATE TABLE t (v NOT NULL)"));
        SqliteBatch batch(db);
        batch.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {1});
        // The first insert is valid and the second breaks NOT NULL. Both calls stand outside the
        // throw check, so the error has to surface at commit and take the valid row with it.
        batch.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QVariant()});
        QVERIFY_THROWS_EXCEPTION(SqliteException, batch.commit());
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM t")).size(), 0);
    }

    void versionedOpenRunsStepsInOrder_data() {
        QTest::addColumn<int>("fileVersion");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("new file") << 0 << QStringList{"configure", "create 3", "open 3"};
        // The upgrade is called once with both ends of the range, not once per version in between.
        QTest::newRow("older file") << 1 << QStringList{"configure", "upgrade 1->3", "open 3"};
        QTest::newRow("current file") << 3 << QStringList{"configure", "open 3"};
    }
    void versionedOpenRunsStepsInOrder() {
        QFETCH(int, fileVersion);
        QFETCH(QStringList, steps);
        // The temporary database is destroyed at the end of this statement, before the versioned
        // open. For 0 nothing is opened, so that row starts without a file.
        if (fileVersion > 0)
            SqliteDatabase::open(path()).setUserVersion(fileVersion);

        QStringList seen;
        SqliteOpenOptions options;
        options.version = 3;
        options.onConfigure = [&](SqliteDatabase &db) {
            seen << QStringLiteral("configure");
            QVERIFY(!db.inTransaction());
        };
        options.onCreate = [&](SqliteDatabase &db, int version) {
            seen << QStringLiteral("create %1").arg(version);
            QVERIFY(db.inTransaction());
        };
        options.onUpgrade = [&](SqliteDatabase &db, int from, int to) {
            seen << QStringLiteral("upgrade %1->%2").arg(from).arg(to);
            QVERIFY(db.inTransaction());
        };
        // The version is read from the database rather than from the options, so "open 3" also
        // shows that the new number was already set when this step ran.
        options.onOpen = [&](SqliteDatabase &db) {
            seen << QStringLiteral("open %1").arg(db.userVersion());
        };
        SqliteDatabase::open(path(), options);
        QCOMPARE(seen, steps);
    }

    void failedUpgradeLeavesFileAsItWas() {
        {
            // The inner block ends this connection's life before the versioned open starts.
            SqliteDatabase db = SqliteDatabase::open(path());
            db.execute(QStringLiteral("CREATE TABLE t (v)"));
            db.setUserVersion(1);
        }
        SqliteOpenOptions options;
        options.version = 2;
        options.onUpgrade = [](SqliteDatabase &db, int, int) {
            // The column is added before the throw, so there is a real schema change to undo.
            db.execute(QStringLiteral("ALTER TABLE t ADD COLUMN w"));
            throw AppException(QStringLiteral("migração interrompida"));
        };
        QVERIFY_THROWS_EXCEPTION(AppException, SqliteDatabase::open(path(), options));

        // Opened without options, so no step can alter what is being checked. table_info gives one
        // row per column: 1 means that only v is left and w is gone.
        SqliteDatabase db = SqliteDatabase::open(path());
        QCOMPARE(db.userVersion(), 1);
        QCOMPARE(db.select(QStringLiteral("PRAGMA table_info(t)")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstSqliteDatabase)
#include "tst_sqlite_database.moc"
