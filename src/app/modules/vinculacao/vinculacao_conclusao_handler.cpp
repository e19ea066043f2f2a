/*
 * Carries a confirmed pairing from the pairing screen to storage, then to telemetry, then back to
 * the root route. The record is built from the "Detalhes" map by small readers that throw an
 * AppException naming the key at fault, so nothing is stored from incomplete data. Navigation and
 * telemetry are injected as functions; the constructor that takes a Router merely supplies the
 * application's own.
 */
#include "vinculacao_conclusao_handler.h"

#include "app/framework/router.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "utils/core/app_exception.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"

#include <QMetaType>
#include <QPointer>
#include <chrono>

namespace {
// Both parameters are copied into the coroutine's frame, so they outlive the handler. The router
// is checked only when the move is due, since it may be gone by then.
QCoro::Task<> navegarCom(QPointer<Router> router, QString path) {
    if (!router)
        throw AppException(QStringLiteral("Roteador indisponível para abrir %1.").arg(path));
    co_await router->navigate(std::move(path));
}

// A missing key gives an invalid QVariant and a JSON null gives a null one; both are refused. An
// empty text is neither and passes.
QVariant detalhe(const QVariantMap &detalhes, const QString &chave) {
    const QVariant valor = detalhes.value(chave);
    if (!valor.isValid() || valor.isNull())
        throw AppException(QStringLiteral("Vinculação sem \"%1\" nos detalhes.").arg(chave));
    return valor;
}

// Strict about the type: a number 12 is refused, not turned into "12".
QString texto(const QVariantMap &detalhes, const QString &chave) {
    const QVariant valor = detalhe(detalhes, chave);
    if (valor.typeId() != QMetaType::QString)
        throw AppException(QStringLiteral("\"%1\" da vinculação deveria ser texto.").arg(chave));
    return valor.toString();
}

// The station id comes as text or as a number.
QString textoDeEscalar(const QVariantMap &detalhes, const QString &chave) {
    const QVariant valor = detalhe(detalhes, chave);
    // Lists and maps fall to the default and throw. A number 42 becomes "42", and a Bool passes
    // too, as "true" or "false".
    switch (valor.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return valor.toString();
    default:
        throw AppException(
            QStringLiteral("\"%1\" da vinculação deveria ser texto ou número.").arg(chave));
    }
}
} // namespace

// Keeps only a QPointer to the router, so this handler does not prolong its life; once the router
// is destroyed, navegarCom() throws instead of using a dangling pointer.
VinculacaoConclusaoHandler::VinculacaoConclusaoHandler(std::shared_ptr<IVinculacaoService> service,
                                                       std::shared_ptr<Router> router)
    : VinculacaoConclusaoHandler(
          std::move(service),
          [router = QPointer<Router>(router.get())](QString path) {
              // A plain lambda, not a coroutine: navegarCom() takes its own copies and does not
              // depend on these captures.
              return navegarCom(router, std::move(path));
          },
          [](const VinculacaoEntity &entity) {
              ColetaDadosUtils::vinculacao(coletaDadosDe(entity));
          }) {}

VinculacaoConclusaoHandler::VinculacaoConclusaoHandler(std::shared_ptr<IVinculacaoService> service,
                                                       Navegar navegar, Telemetria telemetria)
    : m_service(std::move(service)), m_navegar(std::move(navegar)),
      m_telemetria(std::move(telemetria)) {}

VinculacaoEntity VinculacaoConclusaoHandler::criarVinculacao(const DadosAplicativo &dados) {
    if (!dados.detalhes)
        throw AppException(QStringLiteral("Vinculação recebida sem \"Detalhes\"."));
    const QVariantMap &detalhes = *dados.detalhes;
    VinculacaoEntity vinculacao;
    vinculacao.base = BaseEntity::novo();
    vinculacao.nomeDispositivo = texto(detalhes, QStringLiteral("NomeDispositivo"));
    vinculacao.idPontoImpressao = textoDeEscalar(detalhes, QStringLiteral("IdPontoImpressao"));
    vinculacao.nomeAplicativo = texto(detalhes, QStringLiteral("NomeAplicativo"));
    vinculacao.dadosAplicativo = dados;
    // Optional, so read without detalhe(). Only a real Bool counts: a missing key or the text
    // "true" gives false, unless the product is quastel, which is a local server whatever the key
    // says.
    const QVariant servidorLocal = detalhes.value(QStringLiteral("ServidorLocal"));
    vinculacao.servidorLocal =
        dados.aplicativo == AplicativoEnum::quastel ||
        (servidorLocal.typeId() == QMetaType::Bool && servidorLocal.toBool());
    return vinculacao;
}

QCoro::Task<> VinculacaoConclusaoHandler::onVinculacao(DadosAplicativo dados) {
    // Copies: the page, and this handler with it, leave when the route changes.
    const std::shared_ptr<IVinculacaoService> service = m_service;
    const Navegar navegar = m_navegar;
    const Telemetria telemetria = m_telemetria;

    const VinculacaoEntity vinculacao = criarVinculacao(dados);
    // Must come before the navigation, because the guard of the root route looks for a stored
    // pairing. If saving throws, neither telemetry nor navigation runs.
    co_await service->saveOrUpdate(vinculacao);
    // Telemetry never holds back or fails the pairing.
    try {
        if (telemetria)
            telemetria(vinculacao);
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(), QStringLiteral("Telemetria"));
    }
    co_await Clock::instance()->sleep(std::chrono::seconds(1));
    co_await navegar(QStringLiteral("/"));
}
