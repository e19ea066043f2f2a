#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The words a kitchen must not miss in a note or an item's text (allergies, diets). A word or
// phrase of the list is found as whole words, whatever the case and the accents ("ALERGIA",
// "alergia" and "alérgia" alike), between any characters that are not letters or digits, so
// "sem-glúten" and "sem  glúten" hold "sem glúten". Its plural counts ("veganas" holds "vegana",
// "alergias" holds "alergia"): a cook reads them as the same warning. A longer word does not
// ("veganismo", "antialérgico"). An empty list finds nothing.
class PalavrasAtencao {
public:
    PalavrasAtencao() = default;
    // Entries without a letter or digit are left out.
    explicit PalavrasAtencao(const QStringList &palavras);

    bool isEmpty() const { return m_frases.isEmpty(); }
    bool contem(QStringView texto) const;

    // The words of a text as compared: without accents or invisible characters, case-folded.
    static QStringList palavrasDe(QStringView texto);

private:
    QList<QStringList> m_frases;
};
