/*
 * Turns order and item values into the texts, image addresses and small numbers that the order
 * views show. The methods keep no state and do not call each other, so they can be called in any
 * order. Values that may be absent arrive as QVariant and go through textoOpcional, which maps
 * both kinds of absence to nullopt; each method then picks its own fallback. Several results also
 * pass through StringExtension::useCorrectEllipsis as the last step, after the whole line is
 * joined.
 */
#include "formatacao_pedido.h"

#include "app/modules/pedido/item/item_pedido_imagem_store.h"
#include "app/modules/pedido/item/sabor_item_store.h"
#include "app/modules/pedido/item/tipo_item_enum.h"
#include "app/shared/status_conexao_enum.h"
#include "utils/extensions/double_extension.h"
#include "utils/extensions/string_extension.h"

#include <QMimeDatabase>

namespace {
// QML's undefined arrives as an invalid variant and its null as a null one; both count as absent.
// An empty string is still a text here, so callers that treat blank as missing must test for it
// themselves.
std::optional<QString> textoOpcional(const QVariant &valor) {
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    return valor.toString();
}

// Blank text gets `padrao` just as an absent value does.
QString textoOuPadrao(const QVariant &valor, const QString &padrao) {
    const std::optional<QString> texto = textoOpcional(valor);
    return notIsNullOrWhiteSpace(texto) ? *texto : padrao;
}
} // namespace

// Keeps the order of StatusPedidoEnum::values(), so a status added there also appears here unless
// it is removed below.
QList<StatusPedidoEnum> FormatacaoPedido::statusContadores() {
    QList<StatusPedidoEnum> status = StatusPedidoEnum::values();
    status.removeAll(StatusPedidoEnum::finalizado);
    return status;
}

QString FormatacaoPedido::useCorrectEllipsis(const QString &texto) {
    return StringExtension::useCorrectEllipsis(texto);
}

bool FormatacaoPedido::isNullOrWhiteSpace(const QVariant &texto) {
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::isNullOrWhiteSpace(textoOpcional(texto));
}

QString FormatacaoPedido::linhaItem(double quantidade, int numeroCasasDecimais,
                                    const QString &descricao) {
    return StringExtension::useCorrectEllipsis(
        DoubleExtension::numberFormat(quantidade, numeroCasasDecimais) + QStringLiteral("x ") +
        descricao);
}

QString FormatacaoPedido::quantidadeItem(double quantidade, int numeroCasasDecimais) {
    return DoubleExtension::numberFormat(quantidade, numeroCasasDecimais) + u'x';
}

// A flavour of a multissabor item is shown as its share of the whole, not by its own quantity:
// with numeroSabores 3 the line starts with "1/3x ". Other kinds show their quantity with 0
// decimals. A null flavour gives an empty string.
QString FormatacaoPedido::linhaSabor(const SaborItemStore *sabor, int numeroSabores) {
    if (!sabor)
        return {};
    const QString quantidade = sabor->tipoItemOwner() == TipoItemEnum::multissabor
                                   ? QStringLiteral("1/%1").arg(numeroSabores)
                                   : DoubleExtension::numberFormat(sabor->quantidade(), 0);
    return quantidade + QStringLiteral("x ") + sabor->descricao();
}

QString FormatacaoPedido::linhaComplemento(const QString &descricao) {
    return QStringLiteral("+ ") + descricao;
}

QString FormatacaoPedido::linhaSaborDetalhe(const QString &descricao) {
    return QStringLiteral("+ ") + descricao;
}

QString FormatacaoPedido::linhaObservacao(const QVariant &observacao) {
    // An absent note leaves just the label.
    return StringExtension::useCorrectEllipsis(QStringLiteral("Observação: ") +
                                               textoOpcional(observacao).value_or(QString()));
}

// Counts the note alone, without the label linhaObservacao puts before it. The limits are
// exclusive: 20 characters give 1 line, 21 to 30 give 2, and 31 or more give 3.
int FormatacaoPedido::maximoLinhasObservacao(const QVariant &observacao) {
    const qsizetype tamanho = textoOpcional(observacao).value_or(QString()).size();
    if (tamanho > 30)
        return 3;
    if (tamanho > 20)
        return 2;
    return 1;
}

QString FormatacaoPedido::numeroAtendimento(const QVariant &numeroAtendimento) {
    // Without a number the whole text is empty, label included.
    if (!numeroAtendimento.isValid() || numeroAtendimento.isNull())
        return {};
    return StringExtension::useCorrectEllipsis(QStringLiteral("Nro. atendimento ") +
                                               QString::number(numeroAtendimento.toLongLong()));
}

QString FormatacaoPedido::atendente(const QVariant &atendente) {
    // Only an absent value gets the fallback; a blank name is returned as it is.
    if (const std::optional<QString> texto = textoOpcional(atendente))
        return *texto;
    return StringExtension::useCorrectEllipsis(QStringLiteral("Atendente não informado"));
}

QString FormatacaoPedido::descricaoDetalhada(const QVariant &descricaoDetalhada) {
    const std::optional<QString> texto = textoOpcional(descricaoDetalhada);
    return notIsNullOrWhiteSpace(texto) ? StringExtension::useCorrectEllipsis(*texto)
                                        : QStringLiteral("Nenhuma descrição detalhada informada.");
}

QString FormatacaoPedido::ingredientes(const QVariant &ingredientes) {
    return textoOuPadrao(ingredientes, QStringLiteral("Nenhum ingrediente informado."));
}

QString FormatacaoPedido::modoPreparo(const QVariant &modoPreparo) {
    return textoOuPadrao(modoPreparo, QStringLiteral("Nenhum modo de preparo informado."));
}

bool FormatacaoPedido::isDesconectado(int statusConexao) {
    return statusConexao == StatusConexaoEnum::desconectado;
}

QUrl FormatacaoPedido::fonteImagem(const ItemPedidoImagemStore *imagem) {
    if (!imagem)
        return {};
    // Bytes win over the address whenever the image has them, and are embedded in the URL itself,
    // so showing them needs no request. Base64 makes them about a third longer.
    if (const std::optional<QByteArray> bytes = imagem->bytes()) {
        // The decoder finds the format in the bytes; the media type only documents it.
        const QString tipo = QMimeDatabase().mimeTypeForData(*bytes).name();
        return QUrl(QStringLiteral("data:%1;base64,").arg(tipo) +
                    QString::fromLatin1(bytes->toBase64()));
    }
    // With neither bytes nor an address the result is an empty QUrl, as for a null image.
    return QUrl(imagem->url().value_or(QString()));
}

// Maps each type to a group number from 0 to 4. Both pickup types share 4, and a type not tested
// here, including one added later, falls into 2.
int FormatacaoPedido::grupoTipo(TipoPedidoEnum tipo) {
    if (tipo == TipoPedidoEnum::mesa)
        return 0;
    if (tipo == TipoPedidoEnum::comanda)
        return 1;
    if (tipo == TipoPedidoEnum::deliveryEntrega)
        return 3;
    if (tipo == TipoPedidoEnum::deliveryRetirada || tipo == TipoPedidoEnum::autoatendimentoRetirada)
        return 4;
    // Walk-in sales and orders eaten on the premises: served at the counter.
    return 2;
}
