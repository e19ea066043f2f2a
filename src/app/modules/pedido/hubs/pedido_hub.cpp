#include "pedido_hub.h"

#include "app/framework/injector.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "pedido_hub_expo.h"
#include "pedido_hub_loja_teste.h"
#include "pedido_hub_quastel.h"
#include "pedido_hub_zelmo.h"
#include "utils/core/app_exception.h"
#include "vinculacao_pkg/models/aplicativo_enum.h"

#include <algorithm>

namespace {
// The smallest order time among the items: of two times the first is kept only when strictly
// earlier. Absent for an order without items.
std::optional<QDateTime> dataHoraPrimeiroItem(const PedidoEntity &pedido) {
    std::optional<QDateTime> primeiro;
    for (const ItemPedidoEntity &item : pedido.itens) {
        if (!primeiro || !(*primeiro < item.dataHoraPedido))
            primeiro = item.dataHoraPedido;
    }
    return primeiro;
}
} // namespace

PedidoHub::PedidoHub(QObject *parent) : QObject(parent) {}

PedidoHub::~PedidoHub() = default;

// The field is set before the signal goes out, so a slot that calls statusConexao() already reads
// the new status.
void PedidoHub::reportarStatusConexao(StatusConexaoEnum::Value status) {
    m_statusConexao = status;
    emit statusConexaoChanged(status);
}

QCoro::Task<std::shared_ptr<PedidoHub>> PedidoHub::newInstance(Injector &injector) {
    const VinculacaoEntity vinculacao =
        co_await vinculacaoObrigatoria(injector.get<IVinculacaoService>());

    const AplicativoEnum aplicativo = vinculacao.dadosAplicativo.aplicativo;
    if (aplicativo == AplicativoEnum::lojaTeste)
        co_return injector.get<PedidoHubLojaTeste>();
    // The expo view reads every listed station; the pickup screen, when also set, wins and reads
    // the paired station.
    const OpcoesQuadro *opcoes = OpcoesQuadro::instance();
    const bool expo = opcoes->expo() && !opcoes->modoRetirada();
    if (aplicativo == AplicativoEnum::quastel) {
        const std::shared_ptr<PedidoHubQuastel> quastel = injector.get<PedidoHubQuastel>();
        // What the screen shows decides what the statement reads.
        if (opcoes->modoRetirada())
            quastel->setLerFinalizadosRecentes(opcoes->minutosRetirada());
        if (expo)
            quastel->setExpo(opcoes->estacoesExpo(), opcoes->expoTodas());
        co_return quastel;
    }
    if (aplicativo == AplicativoEnum::zelmo) {
        // On the cloud each station is read through a source of its own.
        if (expo)
            co_return PedidoHubExpo::daNuvem(injector, opcoes->estacoesExpo(), opcoes->expoTodas());
        co_return injector.get<PedidoHubZelmo>();
    }
    // Products declared after these have no source.
    throw AppException(QStringLiteral("Aplicativo não suportado."));
}

QList<PedidoEntity> &PedidoHub::ordenarPedidos(QList<PedidoEntity> &pedidos) {
    QList<std::pair<std::optional<QDateTime>, PedidoEntity>> chaves;
    chaves.reserve(pedidos.size());
    // Each key is worked out once, before its order is moved away; afterwards the element in
    // pedidos is only a slot to refill.
    for (PedidoEntity &pedido : pedidos)
        chaves.append({dataHoraPrimeiroItem(pedido), std::move(pedido)});
    // Two orders without items compare as equal, as a strict weak ordering needs, and the stable
    // sort keeps their relative order. Keys 10:05, none, 10:01 come out as 10:01, 10:05, none.
    std::stable_sort(chaves.begin(), chaves.end(), [](const auto &a, const auto &b) {
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    for (qsizetype i = 0; i < chaves.size(); ++i)
        pedidos[i] = std::move(chaves[i].second);
    return pedidos;
}
