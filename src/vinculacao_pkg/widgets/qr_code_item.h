#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The modules of a QR code: `size` × `size`, row by row, true for dark.
struct QrMatriz {
    int size = 0;
    std::vector<bool> modulos;

    bool escuro(int x, int y) const { return modulos[std::size_t(y) * size + x]; }
    // Error correction level L, the smallest version that holds the text (UTF-8, 8-bit mode).
    // Empty when the text cannot be encoded.
    static QrMatriz codificar(const QString &texto);
};

// Draws `text` as a QR code: dark modules in `color` on a transparent background, inside a quiet
// margin of `margin` pixels.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Modules per side of the code drawn; 0 when nothing is drawn.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int modules() const { return m_matriz.size; }

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void marginChanged();
    void colorChanged();

private:
    QString m_text;
    qreal m_margin = 10;
    QColor m_color = Qt::black;
    QrMatriz m_matriz;
};
