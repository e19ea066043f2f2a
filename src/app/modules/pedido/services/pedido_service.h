#pragma once

#include "i_pedido_service.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>

class Injector;

// Owns the board's order source. The source is created as soon as the service is; fonte() waits
// until it exists, and fails with the reason when it cannot be created.
class PedidoService : public QObject, public IPedidoService {
    Q_OBJECT
public:
    using CriarHub = std::function<QCoro::Task<std::shared_ptr<PedidoHub>>()>;

    explicit PedidoService(CriarHub criarHub, QObject *parent = nullptr);
    ~PedidoService() override;

    // The source from PedidoHub::newInstance over the container.
    static std::shared_ptr<PedidoService> create(Injector &injector);

    QCoro::Task<std::shared_ptr<PedidoHub>> fonte() override;
    // A source that arrives after this is released as soon as it does; whatever still waits for
    // the source fails.
    QCoro::Task<> dispose() override;

    bool pronto() const { return m_pronto; }

signals:
    // The source exists, or its creation failed.
    void prontoChanged();

private:
    QCoro::Task<> _iniciar(CriarHub criarHub);

    std::shared_ptr<PedidoHub> m_hub;
    std::exception_ptr m_falha;
    bool m_pronto = false;
    bool m_disposed = false;
};
