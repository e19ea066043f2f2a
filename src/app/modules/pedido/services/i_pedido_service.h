#pragma once

#include "app/modules/pedido/hubs/pedido_hub.h"

#include <QCoroTask>
#include <memory>

// Where the board gets its order source.
class IPedidoService {
public:
    virtual ~IPedidoService() = default;

    // The source, once it exists; fails with the reason when it could not be created, or once
    // the service was disposed without one.
    virtual QCoro::Task<std::shared_ptr<PedidoHub>> fonte() = 0;
    // Releases the source; whatever still waits for it fails.
    virtual QCoro::Task<> dispose() = 0;
};
