#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

struct MaskedEdit {
    QString text;
    int cursor = 0;
    bool operator==(const MaskedEdit &) const = default;
};

// Formats a CPF or CNPJ while it is typed. The CPF layout has one digit position more than a CPF so
// a twelfth digit can be typed; it switches the field to the CNPJ layout, and deleting it switches
// back. Separators appear only once a digit follows them.
//
// QML: the field tracks its caret (`onCursorPositionChanged: caretBefore = cursorPosition`, which
// Qt signals after textEdited) and passes it: `onTextEdited: { const r = formatter.apply(text,
// cursorPosition, caretBefore); text = r.text; cursorPosition = r.cursor }`.
class CpfCnpjTextInputFormatter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mask READ mask NOTIFY maskChanged)

public:
    static constexpr auto cpfMask = u"###.###.###-###";
    static constexpr auto cnpjMask = u"##.###.###/####-##";

    explicit CpfCnpjTextInputFormatter(QObject *parent = nullptr);

    QString mask() const { return m_mask; }

    // One edit: the text before and after it, the caret after it and, when known, the caret
    // before it (-1 when not). A separator removed alone takes a digit with it, as the user meant:
    // the one after it when the caret did not move (Delete), else the one before it (Backspace).
    MaskedEdit formatEditUpdate(const QString &oldText, const QString &newText, int cursor,
                                int cursorBefore = -1);

    // The same, taking the previous text from the last result this formatter gave.
    Q_INVOKABLE QVariantMap apply(const QString &newText, int cursor, int cursorBefore = -1);
    // Applies the mask in force to any text (e.g. a value set by the program).
    Q_INVOKABLE QString format(const QString &text);

signals:
    void maskChanged();

private:
    void selectMask(const QString &digits);
    MaskedEdit applyMask(const QString &digits, int digitsBeforeCursor) const;

    QString m_mask;
    QString m_lastText;
    bool m_switching = false;
};

namespace InputMasked {
// A new formatter for one CPF/CNPJ field.
CpfCnpjTextInputFormatter *cnpjCpf(QObject *parent = nullptr);
} // namespace InputMasked
