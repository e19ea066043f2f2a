#include "palavras_atencao.h"

PalavrasAtencao::PalavrasAtencao(const QStringList &palavras) {
    for (const QString &frase : palavras) {
        QStringList partes = palavrasDe(frase);
        if (!partes.isEmpty())
            m_frases.append(std::move(partes));
    }
}

QStringList PalavrasAtencao::palavrasDe(QStringView texto) {
    // Decomposed, an accented letter is its base letter followed by a mark that is dropped.
    const QString decomposto = texto.toString().normalized(QString::NormalizationForm_D);
    QStringList palavras;
    QString atual;
    for (const QChar c : decomposto) {
        const QChar::Category categoria = c.category();
        // Zero-width spaces of the screens' texts and soft hyphens join, as do accents.
        if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Other_Format)
            continue;
        if (c.isLetterOrNumber()) {
            atual += c;
        } else if (!atual.isEmpty()) {
            palavras << atual.toCaseFolded();
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        palavras << atual.toCaseFolded();
    return palavras;
}

namespace {
bool mesmaPalavraOuPlural(const QString &palavra, const QString &procurada) {
    if (!palavra.startsWith(procurada))
        return false;
    const QStringView resto = QStringView(palavra).sliced(procurada.size());
    return resto.isEmpty() || resto == u"s" || resto == u"es";
}
} // namespace

bool PalavrasAtencao::contem(QStringView texto) const {
    if (m_frases.isEmpty() || texto.trimmed().isEmpty())
        return false;
    const QStringList palavras = palavrasDe(texto);
    for (const QStringList &frase : m_frases) {
        const qsizetype tamanho = frase.size();
        for (qsizetype inicio = 0; inicio + tamanho <= palavras.size(); ++inicio) {
            bool igual = true;
            for (qsizetype k = 0; igual && k + 1 < tamanho; ++k)
                igual = palavras.at(inicio + k) == frase.at(k);
            // Only the phrase's last word takes a plural ("sem glútens" is not Portuguese,
            // "pratos veganos" is).
            if (igual && mesmaPalavraOuPlural(palavras.at(inicio + tamanho - 1), frase.last()))
                return true;
        }
    }
    return false;
}
