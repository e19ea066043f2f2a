/*
 * Encodes a text into a matrix of modules and paints that matrix scaled to the item. The matrix is
 * computed once per text change in setText and kept, so a new margin, colour or size only
 * repaints. An empty matrix stands for a failed encoding and makes paint draw nothing.
 */
#include "qr_code_item.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <qrencode.h>

QrMatriz QrMatriz::codificar(const QString &texto) {
    const QByteArray dados = texto.toUtf8();
    // Version 0 leaves the choice of size to the library. The deleters free both library objects
    // on each early return.
    std::unique_ptr<QRinput, decltype(&QRinput_free)> entrada(QRinput_new2(0, QR_ECLEVEL_L),
                                                              &QRinput_free);
    if (!entrada)
        return {};
    // An empty text still gets its (empty) code, as the screen shows one before the first code.
    if (!dados.isEmpty() &&
        QRinput_append(entrada.get(), QR_MODE_8, int(dados.size()),
                       reinterpret_cast<const unsigned char *>(dados.constData())) != 0)
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(QRcode_encodeInput(entrada.get()),
                                                           &QRcode_free);
    // Null here means the encoding failed, for instance because the text exceeds the largest
    // version.
    if (!codigo)
        return {};
    QrMatriz matriz;
    matriz.size = codigo->width;
    // The cast comes first so that the product is computed as size_t: a code 21 modules wide gives
    // 441 entries.
    matriz.modulos.resize(std::size_t(codigo->width) * codigo->width);
    // The library uses one byte per module and keeps dark or light in its lowest bit; the other
    // bits must be masked off.
    for (std::size_t i = 0; i < matriz.modulos.size(); ++i)
        matriz.modulos[i] = (codigo->data[i] & 1) != 0;
    return matriz;
}

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setImplicitSize(120, 120);
}

void QrCodeItem::setText(const QString &text) {
    // The size check lets the first empty text through, although it equals the initial `m_text`:
    // its matrix has not been built yet. A text that could not be encoded is also tried again.
    if (m_text == text && m_matriz.size > 0)
        return;
    m_text = text;
    // Must precede the signal, since `modules` is announced by textChanged too and is read from
    // the matrix.
    m_matriz = QrMatriz::codificar(text);
    emit textChanged();
    update();
}

void QrCodeItem::setMargin(qreal margin) {
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    emit marginChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color) {
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter) {
    const int n = m_matriz.size;
    const qreal lado = std::min(width(), height()) - 2 * m_margin;
    // Also guards the division by `n` below. A margin of 60 on a 120 pixel item leaves a side of 0
    // and draws nothing.
    if (n == 0 || lado <= 0)
        return;
    const qreal x0 = (width() - lado) / 2;
    const qreal y0 = (height() - lado) / 2;
    // A 120 pixel item with margin 10 and 21 modules has a step of about 4.76. Its edges fall at
    // 10, 15, 20 and 24, so modules are 4 or 5 pixels wide and the last edge lands exactly on 110.
    const qreal passo = lado / n;
    // Module edges rounded to whole pixels, shared by neighbours: sharp, without seams.
    auto borda = [&](qreal origem, int i) { return int(std::lround(origem + i * passo)); };
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < n; ++y) {
        const int top = borda(y0, y);
        const int bottom = borda(y0, y + 1);
        for (int x = 0; x < n; ++x) {
            if (m_matriz.escuro(x, y)) {
                const int left = borda(x0, x);
                painter->fillRect(QRect(left, top, borda(x0, x + 1) - left, bottom - top), m_color);
            }
        }
    }
}
