#include "vinculacao_controller.h"

#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/property_update_group.h"
#include "utils/validators.h"
#include "vinculacao_pkg/api/api_vinculacao.h"

#include <limits>

VinculacaoController::VinculacaoController(QObject *parent)
    : VinculacaoController(nullptr, parent) {}

VinculacaoController::VinculacaoController(std::shared_ptr<IApiVinculacao> api, QObject *parent)
    : QObject(parent), m_api(api ? std::move(api) : std::make_shared<ApiVinculacao>()) {
    // Before the first code the bar lasts the minimum and a renewal follows if none came.
    m_dataExpiracao = Clock::instance()->now();
    reserveBindings(this);
}

VinculacaoController::~VinculacaoController() {
    // The protocol client may resume our coroutines as it goes: they must find us gone.
    m_vida.reset();
    pararContagem();
    m_api.reset();
}

void VinculacaoController::setHandler(VinculacaoHandler *handler) {
    if (m_handler == handler)
        return;
    m_handler = handler;
    emit handlerChanged();
}

void VinculacaoController::setAplicativo(AplicativoVinculadoEnum::Valor aplicativo) {
    if (m_aplicativo == aplicativo)
        return;
    m_aplicativo = aplicativo;
    emit aplicativoChanged();
}

int VinculacaoController::duration() const {
    const qint64 segundos = Clock::instance()->now().msecsTo(m_dataExpiracao) / 1000;
    return segundos < 1 ? 1 : int(qMin<qint64>(segundos, std::numeric_limits<int>::max()));
}

std::optional<QString> VinculacaoController::validarDocumento(const QString &documento) {
    InputValidator validator;
    validator.validators << std::make_shared<CnpjCpfValidator>();
    return validator.validate(documento);
}

QCoro::Task<> VinculacaoController::gerarCodigo() {
    if (m_loading)
        co_return;
    const std::weak_ptr<int> vida = m_vida;
    m_loading = true;
    auto onCodigo = [this, vida](const Vinculacao &vinculacao) {
        if (!vida.expired())
            receberCodigo(vinculacao);
    };
    auto onVinculacao = [this, vida](const DadosAplicativo &dados) {
        if (!vida.expired())
            receberVinculacao(dados);
    };
    try {
        // Not kept alive here: when the screen goes, the client goes with it, closing the
        // connection and ending this wait.
        co_await m_api->vincular(onCodigo, onVinculacao, m_cpfCnpj, m_aplicativo);
    } catch (...) {
        if (!vida.expired())
            m_loading = false;
        throw;
    }
    if (vida.expired())
        co_return;
    {
        const PropertyUpdateGroup group;
        m_etapa = 2;
        m_loading = false;
    }
    // A renewal's answer has already started its code's countdown. After connecting, the bar
    // starts here: the code's, or the minimum (then a renewal) when none came yet.
    if (!m_ticker)
        iniciarContagem(std::chrono::seconds(duration()));
}

void VinculacaoController::vincular(const QString &documento) {
    fireAndForget(vincularAsync(documento), QStringLiteral("VinculacaoController"));
}

QCoro::Task<> VinculacaoController::vincularAsync(QString documento) {
    if (m_etapa != 1)
        co_return;
    const std::optional<QString> erro = validarDocumento(documento);
    m_erroDocumento = erro.value_or(QString());
    if (erro)
        co_return;
    m_cpfCnpj = documento;
    if (m_cpfCnpj.value().isEmpty())
        co_return;
    const std::weak_ptr<int> vida = m_vida;
    try {
        co_await gerarCodigo();
    } catch (...) {
        if (!vida.expired()) {
            pararContagem();
            m_etapa = 1;
            emit falhou(errorText(std::current_exception()),
                        errorStackTrace(std::current_exception()));
        }
    }
}

void VinculacaoController::receberCodigo(const Vinculacao &vinculacao) {
    {
        const PropertyUpdateGroup group;
        m_codigo = vinculacao.codigo;
        m_dataExpiracao = vinculacao.dataExpiracao;
    }
    if (m_etapa == 2)
        iniciarContagem(std::chrono::seconds(duration()));
}

void VinculacaoController::receberVinculacao(const DadosAplicativo &dados) {
    if (!m_handler) {
        ErrorHandler::instance()->report(QStringLiteral("Vinculação recebida sem quem a trate."),
                                         captureStackTrace(),
                                         QStringLiteral("VinculacaoController"));
        return;
    }
    fireAndForget(concluir(m_handler->onVinculacao(dados)), QStringLiteral("VinculacaoHandler"));
}

QCoro::Task<> VinculacaoController::concluir(QCoro::Task<> conclusao) {
    const std::weak_ptr<int> vida = m_vida;
    try {
        co_await std::move(conclusao);
    } catch (...) {
        // The service already counts the device as paired: the screen must say why it is not
        // (the pairing could not be stored, say). The failure still reaches the error handler.
        const std::exception_ptr falha = std::current_exception();
        if (!vida.expired())
            emit falhou(QStringLiteral("Não foi possível concluir a vinculação.\nErro: ") +
                            errorText(falha),
                        errorStackTrace(falha));
        std::rethrow_exception(falha);
    }
}

void VinculacaoController::iniciarContagem(std::chrono::seconds duracao) {
    pararContagem();
    m_duracaoContagem = int(duracao.count());
    ++m_contagem;
    m_ticker = Clock::instance()->every(duracao);
    connect(m_ticker.get(), &ClockTicker::tick, this, &VinculacaoController::contagemEsgotada);
    emit contagemChanged();
}

void VinculacaoController::pararContagem() {
    if (!m_ticker)
        return;
    // May run inside the ticker's own signal.
    m_ticker->stop();
    m_ticker.release()->deleteLater();
}

void VinculacaoController::contagemEsgotada() {
    pararContagem();
    fireAndForget(renovar(), QStringLiteral("Renovação do código de vinculação"));
}

QCoro::Task<> VinculacaoController::renovar() {
    const std::weak_ptr<int> vida = m_vida;
    try {
        co_await gerarCodigo();
    } catch (...) {
        // Ended by the screen going away: nobody is left to tell.
        if (vida.expired())
            co_return;
        // Keep the expired code on screen and try again shortly; the failure is only reported.
        if (m_etapa == 2)
            iniciarContagem(esperaNovaTentativa);
        throw;
    }
}
