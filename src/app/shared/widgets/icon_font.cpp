#include "icon_font.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>

namespace {
const QString kOutlinedFamily = QStringLiteral("Material Icons Outlined");
const QString kFilledFamily = QStringLiteral("Material Icons");

// The family is taken from the database when fontconfig or the start-up code already knows it;
// otherwise the file is registered here, so tests and tools need no start-up code of their own.
QString ensureFamily(const QString &family, const QString &file) {
    if (QFontDatabase::hasFamily(family))
        return family;
    if (!QFile::exists(file))
        return {};
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}
} // namespace

QString IconFont::outlinedFontFile() {
    return QStringLiteral(":/assets/fonts/material-icons-outlined-latin-400-normal.woff");
}

QString IconFont::filledFontFile() {
    return QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

IconFont::IconFont() {
    m_filled = ensureFamily(kFilledFamily, filledFontFile());
    m_outlined = ensureFamily(kOutlinedFamily, outlinedFontFile());
    if (m_outlined.isEmpty())
        m_outlined = m_filled;
    if (m_filled.isEmpty())
        m_filled = m_outlined;
    if (m_outlined.isEmpty())
        qWarning().noquote() << "Nenhuma fonte de ícones encontrada; os ícones não serão exibidos.";
}

IconFont *IconFont::instance() {
    static IconFont *font = new IconFont;
    return font;
}

IconFont *IconFont::create(QQmlEngine *, QJSEngine *) {
    IconFont *font = instance();
    QQmlEngine::setObjectOwnership(font, QQmlEngine::CppOwnership);
    return font;
}
