#pragma once

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/models/painel_retirada.h"
#include "app/modules/pedido/models/visao_do_dia_model.h"
#include "app/modules/pedido/pedido_entity.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"
#include "flow_fakes.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ItemPedidoStore;

// Builds records from the plain maps a QML test writes:
//   pedido: { identificador, tipo (TipoPedidoEnum index), numeroAtendimento, atendente,
//             observacao, externalId, codigoPedido, itens: [item...] }
//   item:   { descricao, quantidade, casas, status (StatusPedidoEnum value), deletado,
//             observacao, complementos: [texto], sabores: [texto], combo, minutos (age),
//             descricaoDetalhada, ingredientes, modoPreparo, imagemPng, imagemUrl,
//             estacao, nomeEstacao (its station, as the expo view's sources tag it) }
// A key left out keeps the record's default; `null` makes an optional field absent.
namespace PedidoScreensFixtures {
PedidoEntity pedido(const QVariantMap &dados);
ItemPedidoEntity item(const QVariantMap &dados, const QString &codigoPedido,
                      const QString &externalIdPadrao);
} // namespace PedidoScreensFixtures

// The order source under the fixtures' board: what the point of sale sends, and how its reads
// and writes end. Orders added here are also what every later read of the board returns.
class FonteTeste : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criada pelas Fixtures")
    // Writes wait for liberar() while set.
    Q_PROPERTY(bool segurar READ segurar WRITE setSegurar NOTIFY segurarChanged)
    // The next writes fail with this message (none when empty).
    Q_PROPERTY(QString falha READ falha WRITE setFalha NOTIFY falhaChanged)
    // Reads wait for liberarLeituras() while set.
    Q_PROPERTY(bool segurarLeituras READ segurarLeituras WRITE setSegurarLeituras NOTIFY
                   segurarLeiturasChanged)
    // The next reads fail with this message (none when empty).
    Q_PROPERTY(
        QString falhaLeitura READ falhaLeitura WRITE setFalhaLeitura NOTIFY falhaLeituraChanged)
    // What the source reports of its connection (a StatusConexaoEnum value).
    Q_PROPERTY(
        int statusConexao READ statusConexao WRITE setStatusConexao NOTIFY statusConexaoChanged)
    // Reads the board asked for since the fixtures built it.
    Q_PROPERTY(int cargas READ cargas NOTIFY cargasChanged)
    // Times the board let its source go.
    Q_PROPERTY(int descartes READ descartes NOTIFY descartesChanged)
    // Each item write: { descricao, status } of its first item.
    Q_PROPERTY(QVariantList escritasItens READ escritasItens NOTIFY escritasItensChanged)

public:
    FonteTeste(std::shared_ptr<FakePedidoHub> hub, QObject *parent = nullptr);

    bool segurar() const { return m_hub->segurar; }
    void setSegurar(bool segurar);
    QString falha() const { return m_hub->falhaEscrita.value_or(QString()); }
    void setFalha(const QString &falha);
    bool segurarLeituras() const { return m_hub->segurarLeituras; }
    void setSegurarLeituras(bool segurar);
    QString falhaLeitura() const { return m_hub->falhaGetAll.value_or(QString()); }
    void setFalhaLeitura(const QString &falha);
    int statusConexao() const { return m_statusConexao; }
    void setStatusConexao(int status);
    int cargas() const { return m_hub->buscas - m_buscasIniciais; }
    int descartes() const { return m_hub->disposes; }
    QVariantList escritasItens() const;

    Q_INVOKABLE PedidoStore *adicionar(const QVariantMap &dados);
    // The point of sale dropped the order: it leaves the board, and a screen still showing it
    // learns so.
    Q_INVOKABLE void remover(PedidoStore *pedido);
    Q_INVOKABLE void liberar();
    Q_INVOKABLE void liberarLeituras();
    // Every write that reached the source, of orders and of items.
    Q_INVOKABLE int escritas() const {
        return int(m_hub->escritasPedido.size() + m_hub->escritasItens.size());
    }

    void setControlador(PedidoController *controlador);
    // Lets every held read and write end.
    void soltarTudo();

signals:
    void segurarChanged();
    void falhaChanged();
    void segurarLeiturasChanged();
    void falhaLeituraChanged();
    void statusConexaoChanged();
    void cargasChanged();
    void descartesChanged();
    void escritasItensChanged();

private:
    std::shared_ptr<FakePedidoHub> m_hub;
    QPointer<PedidoController> m_controlador;
    int m_buscasIniciais = 0;
    int m_statusConexao = 0;
};

// What the QML tests and the gallery build their screens from.
class Fixtures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A real board controller over the source below, loaded and connected.
    Q_PROPERTY(PedidoController *controlador READ controlador NOTIFY controladorChanged)
    Q_PROPERTY(FonteTeste *fonte READ fonte NOTIFY controladorChanged)

public:
    explicit Fixtures(QObject *parent = nullptr);
    ~Fixtures() override;

    PedidoController *controlador() const { return m_controlador; }
    FonteTeste *fonte() const { return m_fonte; }

    // A store owned by the fixtures until reiniciar().
    Q_INVOKABLE PedidoStore *pedido(const QVariantMap &dados);
    // The pickup screen's columns (10 minutes under "Pronto"), owned until reiniciar().
    Q_INVOKABLE PainelRetirada *painelRetirada();
    // A fresh controller and source; the earlier ones and every store go away.
    Q_INVOKABLE void reiniciar();

signals:
    void controladorChanged();

private:
    QObject *m_lixeira = nullptr;
    PedidoController *m_controlador = nullptr;
    FonteTeste *m_fonte = nullptr;
    // Earlier sources stay: their held reads poll them until they end.
    QList<std::shared_ptr<FakePedidoHub>> m_hubs;
};
