#pragma once

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/modules/vinculacao/vinculacao_store.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QProperty>
#include <QVariantMap>
#include <QtQmlIntegration>
#include <functional>
#include <memory>

// State of the home frame: the loaded pairing (whose company the drawer shows), its load, and
// whether the configuration form holds unsaved changes. One per home module, shared by the
// drawer and the configuration screen.
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelo módulo da tela inicial")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    Q_PROPERTY(QString loadingMessage READ loadingMessage NOTIFY loadingMessageChanged BINDABLE
                   bindableLoadingMessage)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged BINDABLE
                   bindableErrorMessage)
    Q_PROPERTY(
        bool formChanged READ formChanged NOTIFY formChangedChanged BINDABLE bindableFormChanged)
    Q_PROPERTY(VinculacaoStore *vinculacao READ vinculacao NOTIFY vinculacaoChanged)

public:
    using Navigate = std::function<QCoro::Task<>(QString, QVariantMap)>;

    explicit HomeController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                            QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString loadingMessage() const { return m_loadingMessage; }
    QString errorMessage() const { return m_errorMessage; }
    bool formChanged() const { return m_formChanged; }
    VinculacaoStore *vinculacao() const { return m_vinculacao; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<QString> bindableLoadingMessage() { return &m_loadingMessage; }
    QBindable<QString> bindableErrorMessage() { return &m_errorMessage; }
    QBindable<bool> bindableFormChanged() { return &m_formChanged; }

    // Never fails: a failure becomes errorMessage.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadFromQml() { return load(); }
    // The home screen's own navigation (the board at first, the configuration screen from the
    // load error). Never fails: a screen that cannot be opened is reported in the error dialog.
    QCoro::Task<> navegar(QString target, QVariantMap arguments = {});
    Q_INVOKABLE QCoro::QmlTask navegarFromQml(const QString &target,
                                              const QVariantMap &arguments = {}) {
        return navegar(target, arguments);
    }
    // Tests replace the router's navigate.
    void setNavigate(Navigate navigate) { m_navigate = std::move(navigate); }
    // Clearing loading also clears its message.
    Q_INVOKABLE void setLoading(bool value);
    Q_INVOKABLE void setFormChanged(bool value);

signals:
    void loadingChanged();
    void loadingMessageChanged();
    void errorMessageChanged();
    void formChangedChanged();
    void vinculacaoChanged();

private:
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    Navigate m_navigate;
    VinculacaoStore *m_vinculacao;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HomeController, bool, m_loading, false,
                                         &HomeController::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomeController, QString, m_loadingMessage,
                               &HomeController::loadingMessageChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomeController, QString, m_errorMessage,
                               &HomeController::errorMessageChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HomeController, bool, m_formChanged, false,
                                         &HomeController::formChangedChanged)
};
