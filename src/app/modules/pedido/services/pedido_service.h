#pragma once

#include "i_pedido_service.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>

class Injector;

// Owns the board's order source. The source is created as soon as the service is, and every
// operation waits until it exists; when it cannot be created each fetch fails with the reason.
class PedidoService : public QObject, public IPedidoService {
    Q_OBJECT
public:
    using CriarHub = std::function<QCoro::Task<std::shared_ptr<PedidoHub>>()>;

    explicit PedidoService(CriarHub criarHub, QObject *parent = nullptr);
    ~PedidoService() override;

    // The source from PedidoHub::newInstance over the container.
    static std::shared_ptr<PedidoService> create(Injector &injector);

    void acompanharConexao(PedidoHub::OnStatusConexao reportar,
                           ConsultarStatusConexao consultar) override;
    QCoro::Task<QList<PedidoEntity>> buscarPedidosAPI(VinculacaoEntity vinculacao) override;
    QCoro::Task<> monitorarPedidos(PedidoHub::OnPedidosAlterados onPedidosAlterados,
                                   PedidoHub::OnReconectado onReconectado,
                                   PedidoHub::OnPedidoRemovido onPedidoRemovido,
                                   VinculacaoEntity vinculacao) override;
    QCoro::Task<> monitorarVinculo(PedidoHub::OnDesvinculado onDesvinculado,
                                   VinculacaoEntity vinculacao) override;
    QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                        std::optional<QDateTime> dataHoraFinalizacao,
                                        QString idPedidoExterno, QString idPontoImpressao,
                                        StatusPedidoEnum status) override;
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                     QList<ItemPedidoEntity> itens,
                                     StatusPedidoEnum status) override;
    // A source that arrives after this is released as soon as it does; whatever still waits for
    // the source fails.
    QCoro::Task<> dispose() override;

    bool pronto() const { return m_pronto; }

signals:
    // The source exists, or its creation failed.
    void prontoChanged();

private:
    QCoro::Task<> _iniciar(CriarHub criarHub);
    QCoro::Task<std::shared_ptr<PedidoHub>> _aguardarHub();
    void _validaStatusConexao() const;

    PedidoHub::OnStatusConexao m_reportar;
    ConsultarStatusConexao m_consultar;
    std::shared_ptr<PedidoHub> m_hub;
    std::exception_ptr m_falha;
    bool m_pronto = false;
    bool m_disposed = false;
};
