#pragma once

#include "vinculacao_handler.h"
#include "vinculacao_pkg/api/i_api_vinculacao.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class ClockTicker;

// State and actions of the pairing screen. Step 1 takes the company's CPF or CNPJ; step 2 shows
// the pairing code until the service reports it used, renewing it whenever its countdown ends.
class VinculacaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString codigo READ codigo NOTIFY codigoChanged BINDABLE bindableCodigo)
    // 1: document entry; 2: the code.
    Q_PROPERTY(int etapa READ etapa NOTIFY etapaChanged BINDABLE bindableEtapa)
    Q_PROPERTY(QDateTime dataExpiracao READ dataExpiracao NOTIFY dataExpiracaoChanged BINDABLE
                   bindableDataExpiracao)
    // A code request is running.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    // The document saved from the form.
    Q_PROPERTY(QString cpfCnpj READ cpfCnpj NOTIFY cpfCnpjChanged BINDABLE bindableCpfCnpj)
    // The field's validation message after the last submission; empty when valid.
    Q_PROPERTY(QString erroDocumento READ erroDocumento NOTIFY erroDocumentoChanged BINDABLE
                   bindableErroDocumento)
    // Bumped whenever a countdown starts, with its length in seconds: the bar restarts on it.
    Q_PROPERTY(int contagem READ contagem NOTIFY contagemChanged)
    Q_PROPERTY(int duracaoContagem READ duracaoContagem NOTIFY contagemChanged)
    Q_PROPERTY(VinculacaoHandler *handler READ handler WRITE setHandler NOTIFY handlerChanged)
    Q_PROPERTY(AplicativoVinculadoEnum::Valor aplicativo READ aplicativo WRITE setAplicativo NOTIFY
                   aplicativoChanged)

public:
    // Wait before an automatic renewal that failed is tried again.
    static constexpr std::chrono::seconds esperaNovaTentativa{5};

    explicit VinculacaoController(QObject *parent = nullptr);
    // Tests hand in their own protocol client.
    explicit VinculacaoController(std::shared_ptr<IApiVinculacao> api, QObject *parent = nullptr);
    ~VinculacaoController() override;

    QString codigo() const { return m_codigo; }
    int etapa() const { return m_etapa; }
    QDateTime dataExpiracao() const { return m_dataExpiracao; }
    bool loading() const { return m_loading; }
    QString cpfCnpj() const { return m_cpfCnpj; }
    QString erroDocumento() const { return m_erroDocumento; }
    int contagem() const { return m_contagem; }
    int duracaoContagem() const { return m_duracaoContagem; }
    VinculacaoHandler *handler() const { return m_handler; }
    void setHandler(VinculacaoHandler *handler);
    AplicativoVinculadoEnum::Valor aplicativo() const { return m_aplicativo; }
    void setAplicativo(AplicativoVinculadoEnum::Valor aplicativo);

    QBindable<QString> bindableCodigo() { return &m_codigo; }
    QBindable<int> bindableEtapa() { return &m_etapa; }
    QBindable<QDateTime> bindableDataExpiracao() { return &m_dataExpiracao; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<QString> bindableCpfCnpj() { return &m_cpfCnpj; }
    QBindable<QString> bindableErroDocumento() { return &m_erroDocumento; }

    // Whole seconds from now until the code expires; at least 1.
    Q_INVOKABLE int duration() const;

    // The field's message for a document: "Campo obrigatório", "CPF/CNPJ inválido" or none.
    static std::optional<QString> validarDocumento(const QString &documento);

    // Asks the service for a code (connects the first time, renews afterwards) and shows step 2.
    // Does nothing while a request runs: a renewal runs until the service answers, so only one is
    // ever out. Failures propagate.
    QCoro::Task<> gerarCodigo();

    // The "Vincular" command (button and Enter): on step 1, validates and saves the document,
    // then asks for a code; a failure goes out through falhou() and back to step 1.
    Q_INVOKABLE void vincular(const QString &documento);
    QCoro::Task<> vincularAsync(QString documento);

signals:
    void codigoChanged();
    void etapaChanged();
    void dataExpiracaoChanged();
    void loadingChanged();
    void cpfCnpjChanged();
    void erroDocumentoChanged();
    void contagemChanged();
    void handlerChanged();
    void aplicativoChanged();
    // A request started by vincular() failed, or the handler could not complete a pairing: the
    // text to show and the failure's stack.
    void falhou(const QString &mensagem, const QString &stackTrace);

private:
    void receberCodigo(const Vinculacao &vinculacao);
    void receberVinculacao(const DadosAplicativo &dados);
    // Awaits the handler's work; its failure goes out through falhou() too.
    QCoro::Task<> concluir(QCoro::Task<> conclusao);
    void iniciarContagem(std::chrono::seconds duracao);
    void pararContagem();
    void contagemEsgotada();
    QCoro::Task<> renovar();

    std::shared_ptr<IApiVinculacao> m_api;
    // Coroutines resumed after this object is gone find it expired.
    std::shared_ptr<int> m_vida = std::make_shared<int>(0);
    QPointer<VinculacaoHandler> m_handler;
    AplicativoVinculadoEnum::Valor m_aplicativo = AplicativoVinculadoEnum::tavrik;
    std::unique_ptr<ClockTicker> m_ticker;
    int m_contagem = 0;
    int m_duracaoContagem = 1;

    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoController, QString, m_codigo,
                               &VinculacaoController::codigoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VinculacaoController, int, m_etapa, 1,
                                         &VinculacaoController::etapaChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoController, QDateTime, m_dataExpiracao,
                               &VinculacaoController::dataExpiracaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoController, bool, m_loading,
                               &VinculacaoController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoController, QString, m_cpfCnpj,
                               &VinculacaoController::cpfCnpjChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VinculacaoController, QString, m_erroDocumento,
                               &VinculacaoController::erroDocumentoChanged)
};
