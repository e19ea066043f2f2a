/*
 * Turns plain values about pairings, orders and items into usage events and sends them in the
 * background. Each public event call builds its own detail and passes it to _send, which starts
 * the coroutine that adds the pairing and delivers the result. The pairing reader and the sender
 * are process-wide settings, looked up when an event is completed, so a change also affects events
 * that have not yet reached that point.
 */
#include "coleta_dados_utils.h"

#include "app/shared/database/local/sql_date_time.h"
#include "coleta_dados/coleta_dados.h"
#include "utils/core/error_handler.h"

using ColetaDados::OrderedJsonObject;
using ColetaDados::OrderedJsonValue;

namespace {
// Built on first use, so the setter works however early it is called. The reference lets the
// setter replace the stored function.
ColetaDadosUtils::LeitorVinculacao &leitorVinculacao() {
    static ColetaDadosUtils::LeitorVinculacao leitor;
    return leitor;
}

ColetaDadosUtils::Envio &envio() {
    static ColetaDadosUtils::Envio envio;
    return envio;
}

OrderedJsonObject detalheVinculacao(const ColetaDadosVinculacao &vinculacao) {
    return {{QStringLiteral("idPontoImpressao"), vinculacao.idPontoImpressao},
            {QStringLiteral("idCliente"), vinculacao.idCliente},
            {QStringLiteral("aplicativo"), vinculacao.aplicativo},
            {QStringLiteral("nomeDispositivo"), vinculacao.nomeDispositivo}};
}

QList<OrderedJsonValue> lista(const QStringList &textos) {
    QList<OrderedJsonValue> valores;
    valores.reserve(textos.size());
    for (const QString &texto : textos)
        valores.append(OrderedJsonValue(texto));
    return valores;
}

OrderedJsonObject detalheItens(const ColetaDadosItens &itens) {
    return {{QStringLiteral("externalIds"), lista(itens.externalIds)},
            {QStringLiteral("codigoPedido"), itens.codigoPedido}};
}

// Parameters are taken by value because the coroutine outlives the call that started it:
// references to the caller's objects would dangle after the first suspension.
QCoro::Task<> completarEEnviar(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                               std::optional<ColetaDadosVinculacao> removida) {
    // The reader's failures are caught here too, so an event whose pairing cannot be read is
    // printed and not sent.
    try {
        std::optional<ColetaDadosVinculacao> vinculacao = removida;
        if (!removida) {
            // Copied so that setting another reader during the wait does not destroy the function
            // whose coroutine is still running.
            const ColetaDadosUtils::LeitorVinculacao leitor = leitorVinculacao();
            if (leitor)
                vinculacao = co_await leitor();
        }
        // Both keys are inserted with or without a pairing; without one they carry a
        // default-constructed value.
        detalhe.insert(QStringLiteral("aplicativo"),
                       vinculacao ? OrderedJsonValue(vinculacao->aplicativo) : OrderedJsonValue());
        detalhe.insert(QStringLiteral("idPontoImpressao"),
                       vinculacao ? OrderedJsonValue(vinculacao->idPontoImpressao)
                                  : OrderedJsonValue());
        // The customer goes as text: idCliente 42 gives "42", and no pairing gives "0". The detail
        // is moved away here, so every insert must come before this.
        ColetaDados::DadosEvento dados{evento.descricao(),
                                       vinculacao ? QString::number(vinculacao->idCliente)
                                                  : QStringLiteral("0"),
                                       ColetaDados::EnumAplicativo::tavrik, std::move(detalhe)};
        if (envio())
            envio()(std::move(dados));
        else
            ColetaDados::fireEvent(std::move(dados));
    } catch (...) {
        printError(QStringLiteral("Coleta de dados (%1)").arg(evento.descricao()),
                   std::current_exception());
    }
}
} // namespace

void ColetaDadosUtils::setLeitorVinculacao(LeitorVinculacao leitor) {
    leitorVinculacao() = std::move(leitor);
}

void ColetaDadosUtils::setEnvio(Envio novo) {
    envio() = std::move(novo);
}

void ColetaDadosUtils::_send(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                             std::optional<ColetaDadosVinculacao> removida) {
    fireAndForget(completarEEnviar(std::move(detalhe), evento, std::move(removida)),
                  QStringLiteral("Coleta de dados"));
}

void ColetaDadosUtils::vinculacao(ColetaDadosVinculacao vinculacao) {
    _send(detalheVinculacao(vinculacao), ColetaDadosEventoEnum::vinculou);
}

void ColetaDadosUtils::desvinculacao(ColetaDadosVinculacao vinculacao) {
    // Everything needed from the pairing is read before the last line moves it into _send. It is
    // passed along because the stored pairing is already gone by the time this event is reported.
    OrderedJsonObject detalhe = detalheVinculacao(vinculacao);
    detalhe.insert(QStringLiteral("dataHoraVinculacao"),
                   vinculacao.dataHoraCriado
                       ? OrderedJsonValue(SqlDateTime::toText(*vinculacao.dataHoraCriado))
                       : OrderedJsonValue());
    _send(std::move(detalhe), ColetaDadosEventoEnum::desvinculou, std::move(vinculacao));
}

void ColetaDadosUtils::finalizouPedido(ColetaDadosPedido pedido) {
    const std::optional<std::chrono::milliseconds> duracao = pedido.duracaoPreparo;
    // The duration is cut to whole seconds, not rounded: 90,500 ms is reported as 90 and 999 ms as
    // 0. An unknown duration carries a default-constructed value, which keeps it apart from a real
    // 0.
    _send({{QStringLiteral("externalId"), pedido.externalId},
           {QStringLiteral("codigoPedido"), pedido.codigoPedido},
           {QStringLiteral("qtdItens"), pedido.idItens.size()},
           {QStringLiteral("idItens"), lista(pedido.idItens)},
           {QStringLiteral("duracaoPreparoEmSegundos"),
            duracao ? OrderedJsonValue(
                          std::chrono::duration_cast<std::chrono::seconds>(*duracao).count())
                    : OrderedJsonValue()},
           {QStringLiteral("tipoPedido"), pedido.tipoPedido}},
          ColetaDadosEventoEnum::finalizouPedido);
}

void ColetaDadosUtils::voltouEtapaPedido(ColetaDadosPedido pedido) {
    _send({{QStringLiteral("externalId"), pedido.externalId},
           {QStringLiteral("codigoPedido"), pedido.codigoPedido},
           {QStringLiteral("etapa"), pedido.etapa}},
          ColetaDadosEventoEnum::voltouEtapaPedido);
}

void ColetaDadosUtils::finalizouItens(ColetaDadosItens itens) {
    if (!itens.externalIds.isEmpty())
        _send(detalheItens(itens), ColetaDadosEventoEnum::finalizouItens);
}

void ColetaDadosUtils::voltouEtapaItens(ColetaDadosItens itens) {
    if (!itens.externalIds.isEmpty())
        _send(detalheItens(itens), ColetaDadosEventoEnum::voltouEtapaItens);
}
