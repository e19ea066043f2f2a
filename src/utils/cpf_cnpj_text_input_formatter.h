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
// Each edit is formatted from what the field showed before it and after it, both given by the
// caller. The formatter keeps no copy of the field's text: one would go stale whenever the field
// changes without passing through it (a value set by the program, a clear). QML: the field
// remembers its text and caret as they were before the edit, and whether the edit replaces text,
// and passes them with the new text and caret: `onTextEdited: { const r =
// formatter.apply(textBefore, text, cursorPosition, caretBefore, replacing); text = r.text;
// cursorPosition = r.cursor }`.
class CpfCnpjTextInputFormatter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mask READ mask NOTIFY maskChanged)

public:
    static constexpr auto cpfMask = u"###.###.###-###";
    static constexpr auto cnpjMask = u"##.###.###/####-##";

    explicit CpfCnpjTextInputFormatter(QObject *parent = nullptr);

    // The layout of the last text formatted.
    QString mask() const { return m_mask; }

    // One edit: the text before and after it, the caret after it and, when known, the caret
    // before it (-1 when not) and whether the edit replaced text rather than deleting at the caret
    // (it ran over a selection, or it is an input method's text, which may replace text of the
    // method's choosing). A separator removed alone by Delete or Backspace takes a digit with it,
    // as the user meant: the one after it when the caret did not move (Delete), else the one
    // before it (Backspace). A replacement is neither, even when it leaves the same text as one.
    MaskedEdit formatEditUpdate(const QString &oldText, const QString &newText, int cursor,
                                int cursorBefore = -1, bool replacing = false);

    // The same for QML, as {text, cursor}.
    Q_INVOKABLE QVariantMap apply(const QString &oldText, const QString &newText, int cursor,
                                  int cursorBefore = -1, bool replacing = false);
    // Applies the mask its digits call for to any text (e.g. a value set by the program).
    Q_INVOKABLE QString format(const QString &text);

signals:
    void maskChanged();

private:
    // Formats first and publishes the layout last, so a listener of maskChanged that formats
    // another text cannot change the layout of this one.
    MaskedEdit masked(const QString &digits, int digitsBeforeCursor);

    QString m_mask;
};

namespace InputMasked {
// A new formatter for one CPF/CNPJ field.
CpfCnpjTextInputFormatter *cnpjCpf(QObject *parent = nullptr);
} // namespace InputMasked
