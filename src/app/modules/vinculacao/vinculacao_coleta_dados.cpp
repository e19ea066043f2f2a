/*
 * Turns the stored pairing into the shape the usage events take. The reader handed out by
 * leitorColetaDados() looks the pairing up again on each call, so a pairing stored later is seen
 * without making a new reader.
 */
#include "vinculacao_coleta_dados.h"

namespace {
// `service` comes by value: the coroutine's frame holds it until the read ends.
QCoro::Task<std::optional<ColetaDadosVinculacao>> ler(std::shared_ptr<IVinculacaoService> service) {
    const std::optional<VinculacaoEntity> vinculacao = co_await service->getFirst();
    if (!vinculacao)
        co_return std::nullopt;
    co_return coletaDadosDe(*vinculacao);
}
} // namespace

// Filled by position, so the order must follow the fields of ColetaDadosVinculacao.
ColetaDadosVinculacao coletaDadosDe(const VinculacaoEntity &vinculacao) {
    return {vinculacao.idPontoImpressao, vinculacao.dadosAplicativo.idCliente,
            vinculacao.dadosAplicativo.aplicativo.descricao(), vinculacao.nomeDispositivo,
            vinculacao.base.dataHoraCriado};
}

ColetaDadosUtils::LeitorVinculacao leitorColetaDados(std::shared_ptr<IVinculacaoService> service) {
    // Not a coroutine itself: its captures would not outlive the std::function.
    return [service] { return ler(service); };
}
