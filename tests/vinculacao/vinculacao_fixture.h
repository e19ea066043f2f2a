#pragma once

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_entity.h"
#include "utils/core/clock.h"

#include <chrono>
#include <memory>

// A complete pairing as the pairing screen stores it: no time stamps yet.
inline VinculacaoEntity umaVinculacao(AplicativoEnum aplicativo = AplicativoEnum::quastel,
                                      bool servidorLocal = true) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = QStringLiteral("Cozinha 1");
    v.nomeAplicativo = QStringLiteral("Quastel PDV");
    v.idPontoImpressao = QStringLiteral("7f3c2a10-0000-4000-8000-000000000001");
    v.servidorLocal = servidorLocal;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-42");
    v.dadosAplicativo.cpfCnpj = QStringLiteral("12.345.678/0001-95");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Restaurante D'Ávila; Ltda");
    v.dadosAplicativo.idCliente = 9007199254740993LL;
    v.dadosAplicativo.aplicativo = aplicativo;
    if (servidorLocal) {
        v.dadosAplicativo.host = QStringLiteral("192.168.0.10");
        v.dadosAplicativo.porta = QStringLiteral("5432");
    }
    return v;
}

// A pairing service whose every call takes a second of the (fake) clock. A real service reads its
// own state when a call resumes; this one notes in `life` when that would have been after its
// destruction.
class SlowPairing : public IVinculacaoService {
public:
    struct Life {
        bool destroyed = false;
        bool usedAfterDestroyed = false;
    };

    SlowPairing(std::shared_ptr<Life> life, VinculacaoEntity stored)
        : m_life(std::move(life)), m_stored(std::move(stored)) {}
    ~SlowPairing() override { m_life->destroyed = true; }

    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override {
        return slow(m_life, std::optional<VinculacaoEntity>(m_stored));
    }
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override {
        return slow(m_life, std::move(record));
    }
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override {
        return slow(m_life, std::move(record));
    }

private:
    template <typename T> static QCoro::Task<T> slow(std::shared_ptr<Life> life, T value) {
        co_await Clock::instance()->sleep(std::chrono::seconds(1));
        life->usedAfterDestroyed = life->usedAfterDestroyed || life->destroyed;
        co_return value;
    }

    std::shared_ptr<Life> m_life;
    VinculacaoEntity m_stored;
};
