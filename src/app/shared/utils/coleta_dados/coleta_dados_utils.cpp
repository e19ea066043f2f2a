/*
 * Builds the detail of each usage event from its arguments, then hands it to a background
 * coroutine that adds the pairing's data and sends it. The public methods read the stores before
 * _send, so the coroutine holds no store pointer while it waits. The pairing service and the
 * sender are process-wide and can be replaced; both are looked up when an event is completed.
 */
#include "coleta_dados_utils.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/modules/pedido/submodules/item/stores/item_pedido_store.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/sql_date_time.h"
#include "coleta_dados/coleta_dados.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

#include <QDebug>
#include <chrono>

using ColetaDados::OrderedJsonObject;
using ColetaDados::OrderedJsonValue;

namespace {
// A function-local static, created on first use, so it does not depend on the initialisation order
// of other sources.
std::shared_ptr<IVinculacaoService> &vinculacaoService() {
    static std::shared_ptr<IVinculacaoService> service;
    return service;
}

ColetaDadosUtils::Envio &envio() {
    static ColetaDadosUtils::Envio envio;
    return envio;
}

// Creates the default service on the first event that needs it and keeps it for later ones; a
// reset to null makes the next such event create another.
std::shared_ptr<IVinculacaoService> servicoAtual() {
    if (!vinculacaoService())
        vinculacaoService() = std::make_shared<VinculacaoService>();
    return vinculacaoService();
}

OrderedJsonObject detalheVinculacao(const VinculacaoEntity &vinculacao) {
    return {{QStringLiteral("idPontoImpressao"), vinculacao.idPontoImpressao},
            {QStringLiteral("idCliente"), vinculacao.dadosAplicativo.idCliente},
            {QStringLiteral("aplicativo"), vinculacao.dadosAplicativo.aplicativo.descricao()},
            {QStringLiteral("nomeDispositivo"), vinculacao.nomeDispositivo}};
}

// Takes the order code from the first item alone, so the list must not be empty; both callers
// check that first.
OrderedJsonObject detalheItens(const QList<ItemPedidoStore *> &itens) {
    QList<OrderedJsonValue> externalIds;
    for (const ItemPedidoStore *item : itens)
        externalIds.append(item->externalId());
    return {{QStringLiteral("externalIds"), externalIds},
            {QStringLiteral("codigoPedido"), itens.first()->codigoPedido()}};
}

void imprimirFalha(const std::exception_ptr &falha, ColetaDadosEventoEnum evento) {
    QString stack = errorStackTrace(falha);
    // An exception that carries no stack is printed with the one captured here, which shows where
    // the failure was handled rather than where it was raised.
    if (stack.isEmpty())
        stack = captureStackTrace(2);
    qWarning().noquote() << QStringLiteral("Coleta de dados (") + evento.descricao() +
                                QStringLiteral("): ") + errorText(falha) + u'\n' + stack;
}

// Parameters are taken by value because the coroutine can outlive the call that started it;
// references to the caller's objects could dangle after the wait.
QCoro::Task<> completarEEnviar(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                               std::optional<VinculacaoEntity> removida) {
    // Covers the lookup, the completion and the sending, so a failure in any of them ends in
    // imprimirFalha and never reaches the code that reported the event.
    try {
        std::optional<VinculacaoEntity> vinculacao = removida;
        if (!removida) {
            // The local shared_ptr keeps this service alive through the wait, even if
            // setVinculacaoService replaces it meanwhile.
            const std::shared_ptr<IVinculacaoService> service = servicoAtual();
            vinculacao = co_await service->getFirst();
        }
        // Without a stored pairing the event is still sent: both fields are inserted with an empty
        // value and the client goes out as "0".
        detalhe.insert(QStringLiteral("aplicativo"),
                       vinculacao
                           ? OrderedJsonValue(vinculacao->dadosAplicativo.aplicativo.descricao())
                           : OrderedJsonValue());
        detalhe.insert(QStringLiteral("idPontoImpressao"),
                       vinculacao ? OrderedJsonValue(vinculacao->idPontoImpressao)
                                  : OrderedJsonValue());
        ColetaDados::DadosEvento dados{evento.descricao(),
                                       vinculacao
                                           ? QString::number(vinculacao->dadosAplicativo.idCliente)
                                           : QStringLiteral("0"),
                                       ColetaDados::EnumAplicativo::tavrik, std::move(detalhe)};
        // Checked after the wait, so a sender set while the lookup was pending already receives
        // this event.
        if (envio())
            envio()(std::move(dados));
        else
            ColetaDados::fireEvent(std::move(dados));
    } catch (...) {
        imprimirFalha(std::current_exception(), evento);
    }
}
} // namespace

void ColetaDadosUtils::setVinculacaoService(std::shared_ptr<IVinculacaoService> service) {
    vinculacaoService() = std::move(service);
}

void ColetaDadosUtils::setEnvio(Envio novo) {
    envio() = std::move(novo);
}

void ColetaDadosUtils::_send(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                             std::optional<VinculacaoEntity> removida) {
    // Nobody awaits the task, so the caller goes on without learning whether the event was sent.
    fireAndForget(completarEEnviar(std::move(detalhe), evento, std::move(removida)),
                  QStringLiteral("Coleta de dados"));
}

void ColetaDadosUtils::vinculacao(const VinculacaoEntity &vinculacao) {
    _send(detalheVinculacao(vinculacao), ColetaDadosEventoEnum::vinculou);
}

void ColetaDadosUtils::desvinculacao(const VinculacaoEntity &vinculacao) {
    OrderedJsonObject detalhe = detalheVinculacao(vinculacao);
    detalhe.insert(QStringLiteral("dataHoraVinculacao"),
                   vinculacao.base.dataHoraCriado
                       ? OrderedJsonValue(SqlDateTime::toText(*vinculacao.base.dataHoraCriado))
                       : OrderedJsonValue());
    // The removed pairing goes along because the table no longer holds it; a lookup would find
    // none and report client "0".
    _send(std::move(detalhe), ColetaDadosEventoEnum::desvinculou, vinculacao);
}

void ColetaDadosUtils::finalizouPedido(const PedidoStore *pedido) {
    if (!pedido)
        return;
    QList<OrderedJsonValue> idItens;
    for (const ItemPedidoStore *item : pedido->itens())
        idItens.append(item->externalId());
    // The duration is optional: without one the field is sent with an empty value, not as zero.
    // Otherwise duration_cast drops the fraction, so 90,500 ms is reported as 90.
    const std::optional<std::chrono::milliseconds> duracao = pedido->duracaoPreparo();
    _send({{QStringLiteral("externalId"), pedido->externalId()},
           {QStringLiteral("codigoPedido"), pedido->codigoPedidoItem()},
           {QStringLiteral("qtdItens"), pedido->itens().size()},
           {QStringLiteral("idItens"), idItens},
           {QStringLiteral("duracaoPreparoEmSegundos"),
            duracao ? OrderedJsonValue(
                          std::chrono::duration_cast<std::chrono::seconds>(*duracao).count())
                    : OrderedJsonValue()},
           {QStringLiteral("tipoPedido"), pedido->tipoPedido().descricao()}},
          ColetaDadosEventoEnum::finalizouPedido);
}

void ColetaDadosUtils::voltouEtapaPedido(const PedidoStore *pedido) {
    if (!pedido)
        return;
    // The status is read at the time of the call, so the stage reported is the one the order has
    // when this runs, before or after the change as the caller chooses.
    _send({{QStringLiteral("externalId"), pedido->externalId()},
           {QStringLiteral("codigoPedido"), pedido->codigoPedidoItem()},
           {QStringLiteral("etapa"), pedido->status().descricao()}},
          ColetaDadosEventoEnum::voltouEtapaPedido);
}

void ColetaDadosUtils::finalizouItens(const QList<ItemPedidoStore *> &itens) {
    // The check also protects detalheItens, which reads the first item.
    if (!itens.isEmpty())
        _send(detalheItens(itens), ColetaDadosEventoEnum::finalizouItens);
}

void ColetaDadosUtils::voltouEtapaItens(const QList<ItemPedidoStore *> &itens) {
    if (!itens.isEmpty())
        _send(detalheItens(itens), ColetaDadosEventoEnum::voltouEtapaItens);
}
