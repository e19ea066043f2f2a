/*
 * Checks the icon fonts by laying out real text with them and looking at the glyphs that result.
 * The first test fixes which families IconFont::instance() gives; the second passes those families
 * and a list of icon names to shape(). A name counts as an icon when a single glyph of the asked
 * family comes out.
 */
#include "app/shared/widgets/icon_font.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {
// The glyphs a family draws for a text, and the family that really drew them (Qt substitutes
// another font when the asked one is missing).
struct Shaped {
    int glyphs = 0;
    QStringList families;
};

// Nothing is painted: the layout needs one created line before glyphRuns() has glyphs to give.
Shaped shape(const QString &family, const QString &text) {
    QFont font(family);
    font.setPixelSize(24);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Shaped shaped;
    // One text can yield several runs, for instance when part of it falls to another font, so the
    // glyphs are summed and the family of each run is kept.
    for (const QGlyphRun &run : layout.glyphRuns()) {
        shaped.glyphs += run.glyphIndexes().size();
        shaped.families << run.rawFont().familyName();
    }
    return shaped;
}
} // namespace

class IconFontTest : public QObject {
    Q_OBJECT

private slots:
    void outlinedWhenBundledElseFilled() {
        IconFont *font = IconFont::instance();
        QVERIFY2(!font->filledFamily().isEmpty(), "no icon font at all");
        // Without the outlined file both families are the same, so the outlined rows of the
        // ligature test still have a font to draw with.
        if (QFile::exists(IconFont::outlinedFontFile()))
            QCOMPARE(font->outlinedFamily(), QStringLiteral("Material Icons Outlined"));
        else
            QCOMPARE(font->outlinedFamily(), font->filledFamily());
    }

    // Each name the screens use must become one icon glyph, not the name spelled out.
    void ligaturesBecomeOneGlyph_data() {
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<QString>("name");
        const QStringList names{QStringLiteral("menu"),
                                QStringLiteral("refresh"),
                                QStringLiteral("close"),
                                QStringLiteral("settings"),
                                QStringLiteral("error_outline"),
                                QStringLiteral("check_circle"),
                                QStringLiteral("keyboard_double_arrow_right"),
                                QStringLiteral("keyboard_double_arrow_left"),
                                QStringLiteral("image")};
        for (bool outlined : {true, false}) {
            for (const QString &name : names) {
                QTest::addRow("%s %s", outlined ? "outlined" : "filled", qPrintable(name))
                    << outlined << name;
            }
        }
    }

    void ligaturesBecomeOneGlyph() {
        QFETCH(bool, outlined);
        QFETCH(QString, name);
        IconFont *font = IconFont::instance();
        const QString family = outlined ? font->outlinedFamily() : font->filledFamily();
        const Shaped shaped = shape(family, name);
        // A list of one entry also demands a single run, and a substituted font would show up here
        // under its own name.
        QCOMPARE(shaped.families, QStringList{family});
        // Spelled out, "menu" would give four glyphs.
        QCOMPARE(shaped.glyphs, 1);
    }
};

// Shaping text needs a QGuiApplication, which the guiless main would not create.
QTEST_MAIN(IconFontTest)
#include "icon_font_test.moc"
