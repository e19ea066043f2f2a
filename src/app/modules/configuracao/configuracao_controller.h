#pragma once

#include "app/modules/home/home_controller.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_store.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QtQmlIntegration>
#include <functional>
#include <memory>

class Injector;
class PedidoHub;

// The configuration screen: shows the pairing, edits and tests a local server's address, saves
// it, and unpairs the device.
class ConfiguracaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelo módulo de configurações")
    Q_PROPERTY(VinculacaoStore *vinculacao READ vinculacao NOTIFY vinculacaoChanged)
    Q_PROPERTY(QString versaoApp READ versaoApp NOTIFY versaoAppChanged BINDABLE bindableVersaoApp)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    Q_PROPERTY(bool testandoConexao READ testandoConexao NOTIFY testandoConexaoChanged BINDABLE
                   bindableTestandoConexao)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged BINDABLE bindableSalvando)

public:
    using CriarHub = std::function<QCoro::Task<std::shared_ptr<PedidoHub>>()>;
    using Navigate = std::function<QCoro::Task<>(QString)>;

    ConfiguracaoController(std::shared_ptr<IVinculacaoService> vinculacaoService, CriarHub criarHub,
                           QObject *parent = nullptr);
    ~ConfiguracaoController() override;
    // Order sources for the connection test come from the module's container.
    static std::shared_ptr<ConfiguracaoController> create(Injector &injector);

    VinculacaoStore *vinculacao() const { return m_vinculacao; }
    QString versaoApp() const { return m_versaoApp; }
    bool loading() const { return m_loading; }
    bool testandoConexao() const { return m_testandoConexao; }
    bool salvando() const { return m_salvando; }
    QBindable<QString> bindableVersaoApp() { return &m_versaoApp; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<bool> bindableTestandoConexao() { return &m_testandoConexao; }
    QBindable<bool> bindableSalvando() { return &m_salvando; }

    // Tests replace the router's navigate.
    void setNavigate(Navigate navigate) { m_navigate = std::move(navigate); }

    // Each passes its failure on.
    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<bool> testarConexao();
    QCoro::Task<> desvincular();

    // What the screen does: the operation, then the dialogs the screen shows. A failure becomes
    // the error dialog; none is passed on.
    QCoro::Task<> abrir();
    // The back arrow of the whole-window screen.
    QCoro::Task<> voltar(QString routerBack);
    QCoro::Task<> testarConexaoComAviso();
    // A successful save also clears the home frame's unsaved-changes mark.
    QCoro::Task<> salvarComAviso(QPointer<HomeController> home);
    QCoro::Task<> desvincularComConfirmacao();
    Q_INVOKABLE QCoro::QmlTask abrirFromQml() { return abrir(); }
    Q_INVOKABLE QCoro::QmlTask voltarFromQml(const QString &routerBack) {
        return voltar(routerBack);
    }
    Q_INVOKABLE QCoro::QmlTask testarConexaoFromQml() { return testarConexaoComAviso(); }
    Q_INVOKABLE QCoro::QmlTask salvarFromQml(HomeController *home) { return salvarComAviso(home); }
    Q_INVOKABLE QCoro::QmlTask desvincularFromQml() { return desvincularComConfirmacao(); }
    Q_INVOKABLE void setHost(const QString &host);
    Q_INVOKABLE void setPorta(const QString &porta);
    // The server and port fields accept any non-empty text; blanks are the save's business.
    // QML reaches it through the screen's controller: a static invokable is not reachable
    // through the name of a non-singleton type.
    Q_INVOKABLE static QString validarCampo(const QString &value);

signals:
    void vinculacaoChanged();
    void versaoAppChanged();
    void loadingChanged();
    void testandoConexaoChanged();
    void salvandoChanged();

private:
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    CriarHub m_criarHub;
    Navigate m_navigate;
    VinculacaoStore *m_vinculacao;

    Q_OBJECT_BINDABLE_PROPERTY(ConfiguracaoController, QString, m_versaoApp,
                               &ConfiguracaoController::versaoAppChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ConfiguracaoController, bool, m_loading, false,
                                         &ConfiguracaoController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ConfiguracaoController, bool, m_testandoConexao, false,
                                         &ConfiguracaoController::testandoConexaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ConfiguracaoController, bool, m_salvando, false,
                                         &ConfiguracaoController::salvandoChanged)
};
