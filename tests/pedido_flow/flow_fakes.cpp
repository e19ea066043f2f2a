/*
 * Answers the board's calls from in-memory fields that the test sets, as coroutines it can hold
 * open or make fail. Fetches and writes on the order source log their arguments and emit a signal
 * before they suspend, so a test can react to a call that is still in flight. Writes then share
 * one wait-and-fail step, while a fetch is held and released by its own number.
 */
#include "flow_fakes.h"

#include <QCoroTimer>

// Copies: QCoro moves from a non-const lvalue handed to co_return.
QCoro::Task<std::optional<VinculacaoEntity>> FakeVinculacaoService::getFirst() {
    while (segurarLeitura)
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // Read after the hold, so a test can decide on the failure while the read is still waiting.
    if (falharLeitura)
        throw AppException(QStringLiteral("Falha ao ler a vinculação."));
    co_return std::optional<VinculacaoEntity>(armazenada);
}

QCoro::Task<VinculacaoEntity> FakeVinculacaoService::saveOrUpdate(VinculacaoEntity record) {
    armazenada = record;
    co_return record;
}

QCoro::Task<VinculacaoEntity> FakeVinculacaoService::remove(VinculacaoEntity record) {
    // Throws before anything changes: after a failed removal the pairing is still stored and
    // removidas has no new entry.
    if (falharRemocao)
        throw AppException(QStringLiteral("Falha ao remover a vinculação."));
    removidas.append(record);
    armazenada.reset();
    co_return record;
}

QCoro::Task<QList<PedidoEntity>> FakePedidoHub::getAll(VinculacaoEntity vinculacao, QString,
                                                       std::optional<QVariantMap>) {
    const int busca = ++buscas;
    vinculacoesBuscadas.append(vinculacao);
    ouvindoNaBusca.append(ouvindo());
    QList<PedidoEntity> foto(pedidos);
    // Fixed at the call like the snapshot, so changing falhaGetAll while the fetch is held affects
    // later fetches, not this one.
    const std::optional<QString> falha = falhaGetAll;
    emit buscou();
    if (segurarLeituras) {
        // Polled: several fetches wait at once, and a queued signal would wake each of them.
        while (!m_liberadas.contains(busca))
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        respondidas.append(busca);
    }
    if (falha)
        throw AppException(*falha);
    co_return foto;
}

QCoro::Task<> FakePedidoHub::monitorarPedidos(VinculacaoEntity) {
    ouvindoPedidos = true;
    reportarStatusConexao(StatusConexaoEnum::conectado);
    co_return;
}

QCoro::Task<> FakePedidoHub::monitorarVinculo(VinculacaoEntity) {
    ouvindoVinculo = true;
    co_return;
}

QCoro::Task<> FakePedidoHub::alterarStatusProducao(QString codigoPedido,
                                                   std::optional<QDateTime> dataHoraFinalizacao,
                                                   QString idPedidoExterno,
                                                   QString idPontoImpressao,
                                                   StatusPedidoEnum status) {
    escritasPedido.append(
        {codigoPedido, dataHoraFinalizacao, idPedidoExterno, idPontoImpressao, status});
    emit escreveu();
    co_await esperar();
}

QCoro::Task<> FakePedidoHub::alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                                QList<ItemPedidoEntity> itens,
                                                StatusPedidoEnum status) {
    escritasItens.append({dataHoraFinalizacao, itens, status});
    emit escreveu();
    co_await esperar();
}

QCoro::Task<bool> FakePedidoHub::testarConexao(VinculacaoEntity) {
    co_return true;
}

QCoro::Task<> FakePedidoHub::dispose() {
    ++disposes;
    emit descartou();
    co_return;
}

QCoro::Task<> FakePedidoHub::esperar() {
    // Clearing segurar does not wake a write already waiting here; that takes liberar(), which
    // resumes all waiting writes together. falhaEscrita is read after the wait, so it can still be
    // set during the hold.
    if (segurar)
        co_await qCoro(this, &FakePedidoHub::liberado);
    if (falhaEscrita)
        throw AppException(*falhaEscrita);
}
