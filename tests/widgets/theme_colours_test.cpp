// The screens take every colour from AppTheme: a colour written into a component would escape
// any change of the theme.
#include "test_utils.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// The colours written into one line of QML: quoted names and codes ("white", "#0D3B9E") and
// colours built from numbers (Qt.rgba(0, 0, 0, 0.08)). "transparent" means no colour at all.
QStringList coresEscritas(const QString &linha) {
    // Takes what stands between two double quotes, whatever property it belongs to. Being static,
    // the pattern is compiled once and not for every line.
    static const QRegularExpression texto(QStringLiteral("\"([^\"\\\\]*)\""));
    // Only the start of the first argument decides: a digit, sign or dot means a written colour,
    // while Qt.rgba(cor.r, ...) starts with a letter and passes.
    static const QRegularExpression numerica(
        QStringLiteral("Qt\\.(?:rgba|rgb|hsla|hsva|hsl|hsv)\\(\\s*[-+.0-9]"));
    QStringList cores;
    for (auto it = texto.globalMatch(linha); it.hasNext();) {
        const QString nome = it.next().captured(1);
        // QColor accepts "transparent" as a valid name too, hence the exception.
        if (nome != QLatin1String("transparent") && QColor::isValidColorName(nome))
            cores << nome;
    }
    // The match ends at the number's first character, so Qt.rgba(0, 0, 0, 0.08) is returned as
    // "Qt.rgba(0".
    for (auto it = numerica.globalMatch(linha); it.hasNext();)
        cores << it.next().captured(0);
    return cores;
}
} // namespace

// Tries coresEscritas on sample lines, then runs it over the QML sources; the samples show that an
// empty result there means no colours rather than a blind pattern.
class ThemeColoursTest : public QObject {
    Q_OBJECT

private slots:
    void recognises_data() {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<int>("cores");

        QTest::newRow("name") << QStringLiteral("color: \"white\"") << 1;
        QTest::newRow("code") << QStringLiteral("border.color: \"#0D3B9E\"") << 1;
        QTest::newRow("code with alpha") << QStringLiteral("cor: \"#8036AB4E\"") << 1;
        // Both hits are the quoted "white"; Qt.darker is not among the functions searched for, so
        // its 1.08 adds none.
        QTest::newRow("both sides of a choice")
            << QStringLiteral("color: linha.down ? Qt.darker(\"white\", 1.08) : \"white\"") << 2;
        QTest::newRow("built from numbers") << QStringLiteral("Qt.rgba(0, 0, 0, 0.08)") << 1;
        QTest::newRow("no colour") << QStringLiteral("color: \"transparent\"") << 0;
        QTest::newRow("theme role") << QStringLiteral("color: AppTheme.cardBackground") << 0;
        QTest::newRow("a colour at a theme opacity")
            << QStringLiteral("Qt.rgba(cor.r, cor.g, cor.b, AppTheme.rippleOpacity)") << 0;
        QTest::newRow("other text") << QStringLiteral("name: \"menu\"; text: \"Salvar\"") << 0;
    }

    void recognises() {
        QFETCH(QString, linha);
        QFETCH(int, cores);
        QCOMPARE(coresEscritas(linha).size(), cores);
    }

    void components_take_colours_from_the_theme() {
        const QString raiz = fonteDoTeste("/src/app");
        QStringList encontradas;
        int arquivos = 0;
        for (QDirIterator it(raiz, {QStringLiteral("*.qml")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            // Has to come before the skip below: it moves the iterator on, and a continue ahead of
            // it would never end.
            const QString caminho = it.next();
            if (caminho.endsWith(QLatin1String("/AppTheme.qml")))
                continue;
            QFile arquivo(caminho);
            QVERIFY2(arquivo.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(caminho));
            // Counts files really read, so a folder holding nothing but AppTheme.qml fails as
            // well.
            ++arquivos;
            const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
            for (qsizetype i = 0; i < linhas.size(); ++i) {
                // Each entry gives the path below the root, the line counted from 1 and the
                // colour.
                for (const QString &cor : coresEscritas(linhas.at(i)))
                    encontradas << QStringLiteral("%1:%2: %3")
                                       .arg(caminho.mid(raiz.size() + 1))
                                       .arg(i + 1)
                                       .arg(cor);
            }
        }
        // A wrong folder would find nothing and pass.
        QVERIFY(arquivos > 0);
        // Checked after the whole walk, so one failure lists every place found.
        QVERIFY2(encontradas.isEmpty(), qPrintable(encontradas.join(u'\n')));
    }
};

// QColor works without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(ThemeColoursTest)
#include "theme_colours_test.moc"
