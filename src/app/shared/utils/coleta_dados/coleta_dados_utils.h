#pragma once

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_entity.h"
#include "coleta_dados/entity/dados_evento.h"
#include "coleta_dados_evento_enum.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class ItemPedidoStore;
class PedidoStore;

// Reports the application's usage events. Each call takes what it needs from its arguments at
// once and returns; completing the event with the stored pairing and sending it happen in the
// background, and a failure there is only printed.
class ColetaDadosUtils {
public:
    // After the pairing was stored.
    static void vinculacao(const VinculacaoEntity &vinculacao);
    // After the pairing was removed: the removed one says for whom.
    static void desvinculacao(const VinculacaoEntity &vinculacao);
    static void finalizouPedido(const PedidoStore *pedido);
    static void voltouEtapaPedido(const PedidoStore *pedido);
    // The item events need at least one item; an empty list reports nothing.
    static void finalizouItens(const QList<ItemPedidoStore *> &itens);
    static void voltouEtapaItens(const QList<ItemPedidoStore *> &itens);

    // Where the stored pairing is read from; until set (or after a reset to null), the local
    // table's own service.
    static void setVinculacaoService(std::shared_ptr<IVinculacaoService> service);
    // What takes a completed event; ColetaDados::fireEvent unless set (an empty one restores it).
    using Envio = std::function<void(ColetaDados::DadosEvento dados)>;
    static void setEnvio(Envio envio);

private:
    // `removida` stands in for the stored pairing (the unpairing event).
    static void _send(ColetaDados::OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                      std::optional<VinculacaoEntity> removida = std::nullopt);
};
