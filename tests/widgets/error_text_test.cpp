/*
 * Runs ErrorText::clean over a table of messages and compares what comes back. A row of
 * clean_data() pairs a raw message with the text expected from it, and clean() runs once per row.
 * The rows fix that "Exception: " goes from the start or the middle of a message, also when it is
 * doubled, and that a message without it comes back unchanged.
 */
#include "app/shared/widgets/error_text.h"

#include <QTest>

class ErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void clean_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        QTest::newRow("leading prefix")
            << QStringLiteral("Exception: Aplicativo não está vinculado.")
            << QStringLiteral("Aplicativo não está vinculado.");
        QTest::newRow("prefix in the middle")
            << QStringLiteral("Falha ao carregar: Exception: Tempo de conexão excedido.")
            << QStringLiteral("Falha ao carregar: Tempo de conexão excedido.");
        QTest::newRow("wrapped twice")
            << QStringLiteral("Exception: Exception: Servidor é obrigatório")
            << QStringLiteral("Servidor é obrigatório");
        QTest::newRow("no prefix")
            << QStringLiteral("Servidor é obrigatório") << QStringLiteral("Servidor é obrigatório");
        // QString treats a null and an empty string as equal, so the row accepts either one when
        // the whole message is removed.
        QTest::newRow("nothing left") << QStringLiteral("Exception: ") << QString();
        // Only the exact prefix goes: other spellings are part of the message.
        QTest::newRow("without the space")
            << QStringLiteral("Exception:x") << QStringLiteral("Exception:x");
        QTest::newRow("other case")
            << QStringLiteral("exception: falha") << QStringLiteral("exception: falha");
    }

    void clean() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorText::clean(message), shown);
    }
};

QTEST_GUILESS_MAIN(ErrorTextTest)
#include "error_text_test.moc"
