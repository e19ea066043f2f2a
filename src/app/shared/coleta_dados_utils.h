#pragma once

#include "coleta_dados/dados_evento.h"
#include "coleta_dados_evento_enum.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// What the usage events say about the pairing.
struct ColetaDadosVinculacao {
    QString idPontoImpressao;
    qint64 idCliente = 0;
    // The point-of-sale product's description.
    QString aplicativo;
    QString nomeDispositivo;
    // When the pairing was stored.
    std::optional<QDateTime> dataHoraCriado;
};

// An order whose step changed, as the order events report it.
struct ColetaDadosPedido {
    QString externalId;
    QString codigoPedido;
    // The external ids of the order's items.
    QStringList idItens;
    std::optional<std::chrono::milliseconds> duracaoPreparo;
    // Descriptions of the order's kind and of its status.
    QString tipoPedido;
    QString etapa;
};

// Items of one order whose step changed together.
struct ColetaDadosItens {
    QStringList externalIds;
    QString codigoPedido;
};

// Reports the application's usage events. Each call takes plain values and returns; completing
// the event with the stored pairing and sending it happen in the background, and a failure there
// is only printed.
class ColetaDadosUtils {
public:
    // After the pairing was stored.
    static void vinculacao(ColetaDadosVinculacao vinculacao);
    // After the pairing was removed: the removed one says for whom.
    static void desvinculacao(ColetaDadosVinculacao vinculacao);
    static void finalizouPedido(ColetaDadosPedido pedido);
    static void voltouEtapaPedido(ColetaDadosPedido pedido);
    // The item events need at least one item; an empty list reports nothing.
    static void finalizouItens(ColetaDadosItens itens);
    static void voltouEtapaItens(ColetaDadosItens itens);

    // Reads the stored pairing that completes each event; set at start-up. Until then (or after
    // an empty one is set) events go out as those of an unpaired device.
    using LeitorVinculacao = std::function<QCoro::Task<std::optional<ColetaDadosVinculacao>>()>;
    static void setLeitorVinculacao(LeitorVinculacao leitor);
    // What takes a completed event; ColetaDados::fireEvent unless set (an empty one restores it).
    using Envio = std::function<void(ColetaDados::DadosEvento dados)>;
    static void setEnvio(Envio envio);

private:
    // `removida` stands in for the stored pairing (the unpairing event).
    static void _send(ColetaDados::OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                      std::optional<ColetaDadosVinculacao> removida = std::nullopt);
};
