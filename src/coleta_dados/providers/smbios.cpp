#include "smbios.h"

#include <QList>

namespace ColetaDados {

namespace {
constexpr quint8 kTipoSistema = 1;
constexpr quint8 kTipoFim = 127;
// The formatted part of a type 1 structure up to the end of its UUID (SMBIOS 2.1 and later).
constexpr int kTamanhoComUuid = 0x18;

quint8 byte(const QByteArray &dados, qsizetype i) {
    return quint8(dados.at(i));
}
} // namespace

std::optional<SistemaSmbios> sistemaSmbios(const QByteArray &tabela) {
    qsizetype inicio = 0;
    // Each structure: a formatted part of the length in its second byte, then its strings, each
    // ending in NUL, the set ending in one more NUL (two NULs when it has none).
    while (inicio + 4 <= tabela.size()) {
        const quint8 tipo = byte(tabela, inicio);
        const quint8 tamanho = byte(tabela, inicio + 1);
        if (tamanho < 4 || inicio + tamanho > tabela.size())
            return std::nullopt;
        const qsizetype fimTextos = tabela.indexOf(QByteArrayView("\0\0", 2), inicio + tamanho);
        if (fimTextos < 0)
            return std::nullopt;
        if (tipo == kTipoSistema) {
            QList<QByteArray> textos;
            if (fimTextos > inicio + tamanho)
                textos = tabela.sliced(inicio + tamanho, fimTextos - inicio - tamanho).split('\0');
            const auto texto = [&](int deslocamento) {
                const int indice = deslocamento < tamanho ? byte(tabela, inicio + deslocamento) : 0;
                return indice >= 1 && indice <= textos.size()
                           ? QString::fromLatin1(textos.at(indice - 1)).trimmed()
                           : QString();
            };
            SistemaSmbios sistema{texto(0x04), texto(0x07), QString()};
            if (tamanho >= kTamanhoComUuid) {
                const QByteArray u = tabela.sliced(inicio + 0x08, 16);
                const QByteArray ordem = QByteArray() + u[3] + u[2] + u[1] + u[0] + u[5] + u[4] +
                                         u[7] + u[6] + u.sliced(8);
                const QString hex = QString::fromLatin1(ordem.toHex().toUpper());
                sistema.uuid = hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' +
                               hex.mid(16, 4) + u'-' + hex.mid(20);
            }
            return sistema;
        }
        if (tipo == kTipoFim)
            return std::nullopt;
        inicio = fimTextos + 2;
    }
    return std::nullopt;
}

} // namespace ColetaDados
