#include "app/modules/configuracao/configuracao_controller.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "app/shared/widgets/dialog_request.h"
#include "app/shared/widgets/dialog_service.h"
#include "fake_clock.h"
#include "shell_fixture.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"

#include "../vinculacao/vinculacao_fixture.h"

#include <QTest>

namespace {
// Only the connection test matters here; it records what it was asked to test.
class TestedHub : public PedidoHub {
public:
    // Replaced by tests to choose the outcome of a connection test: true, false, or an exception
    // that travels out through testarConexao().
    std::function<bool()> answer = [] { return true; };
    QList<VinculacaoEntity> tested;
    // Set by dispose(), so a test can tell that the controller released the hub once it was done
    // with it.
    bool disposed = false;

    // This and the other order and monitoring overrides do nothing; they exist because the hub's
    // interface requires them.
    QCoro::Task<QList<PedidoEntity>> getAll(VinculacaoEntity, QString,
                                            std::optional<QVariantMap>) override {
        co_return {};
    }
    QCoro::Task<> monitorarPedidos(VinculacaoEntity) override { co_return; }
    QCoro::Task<> monitorarVinculo(VinculacaoEntity) override { co_return; }
    QCoro::Task<> alterarStatusProducao(QString, std::optional<QDateTime>, QString, QString,
                                        StatusPedidoEnum) override {
        co_return;
    }
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime>, QList<ItemPedidoEntity>,
                                     StatusPedidoEnum) override {
        co_return;
    }
    QCoro::Task<bool> testarConexao(VinculacaoEntity vinculacao) override {
        // Recorded before answer() is called, so an attempt that throws is still counted.
        tested << vinculacao;
        co_return answer();
    }
    QCoro::Task<> dispose() override {
        disposed = true;
        co_return;
    }
};

// Answers every dialog (yes for the sheet when `confirm`), keeping kind and text.
struct Dialogs : QObject {
    // The reply given to each request. It is read when the request arrives, so it can be set at
    // any time before the call under test.
    bool confirm = false;
    QStringList shown;
    Dialogs() {
        // The object itself is the connection's context, so Qt drops the connection when it is
        // destroyed and one test's listener does not answer for the next. It must exist before the
        // call under test, or the request goes by unseen.
        connect(DialogService::instance(), &DialogService::requested, this,
                [this](DialogRequest *request) {
                    shown << request->message();
                    request->finish(confirm);
                });
    }
};

VinculacaoEntity localServer() {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = u"Cozinha"_qs;
    v.nomeAplicativo = u"Zelmo"_qs;
    v.idPontoImpressao = u"1"_qs;
    v.servidorLocal = true;
    v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
    v.dadosAplicativo.cpfCnpj = u"11222333000181"_qs;
    v.dadosAplicativo.nomeEmpresa = u"Cantina"_qs;
    v.dadosAplicativo.idCliente = 3;
    v.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
    v.dadosAplicativo.host = u"192.168.0.10"_qs;
    v.dadosAplicativo.porta = u"8080"_qs;
    return v;
}
} // namespace

class TstConfiguracao : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedWorkingDir> m_dir;
    // Shared with the controller, so tests can read the stored pairing directly and switch
    // failures on while the controller uses the same object.
    std::shared_ptr<PairingWithFaults> m_service;
    std::shared_ptr<TestedHub> m_hub;
    std::unique_ptr<ConfiguracaoController> m_controller;
    QStringList m_navigated;
    // When set, the navigation function throws this text instead of recording the target.
    std::optional<QString> m_navigationFailure;

private slots:
    // The order matters: the directory comes first, then any database left open is closed and the
    // tables are declared, then the pairing is stored. load() comes last because it has to find
    // that pairing.
    void init() {
        m_dir = std::make_unique<ScopedWorkingDir>();
        DatabaseLocal::closeForTests();
        DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
        m_service = std::make_shared<PairingWithFaults>();
        await(m_service->saveOrUpdate(localServer()));
        m_hub = std::make_shared<TestedHub>();
        // The factory returns the same hub each time, so a test can inspect m_hub after the
        // controller has used and released it.
        m_controller = std::make_unique<ConfiguracaoController>(
            m_service,
            [hub = m_hub]() -> QCoro::Task<std::shared_ptr<PedidoHub>> { co_return hub; });
        m_navigated.clear();
        m_navigationFailure.reset();
        m_controller->setNavigate([this](QString target) -> QCoro::Task<> {
            // The check precedes the recording, so m_navigated holds only the moves that
            // succeeded.
            if (m_navigationFailure)
                throw AppException(*m_navigationFailure);
            m_navigated << target;
            co_return;
        });
        QCoreApplication::setApplicationVersion(u"2.3.1+45"_qs);
        await(m_controller->load());
    }
    void cleanup() {
        // The controller goes first, while the database and the directory still exist; the
        // directory is dropped once the database is closed.
        m_controller.reset();
        DatabaseLocal::closeForTests();
        m_dir.reset();
    }

    void loadShowsThePairingAndVersion() {
        QCOMPARE(m_controller->vinculacao()->nomeAplicativo(), u"Zelmo"_qs);
        QCOMPARE(m_controller->vinculacao()->host(), u"192.168.0.10"_qs);
        QCOMPARE(m_controller->versaoApp(), u"2.3.1"_qs);
        QCOMPARE(m_controller->loading(), false);
    }

    void testUsesTheEditedValues() {
        m_controller->setHost(u"10.0.0.5"_qs);
        QVERIFY(await(m_controller->testarConexao()));
        QCOMPARE(m_hub->tested.size(), 1);
        // The hub receives the edited address although nothing was saved: the test works on the
        // form's values, and the stored pairing must not change as a side effect.
        QCOMPARE(m_hub->tested[0].dadosAplicativo.host, std::optional(u"10.0.0.5"_qs));
        QVERIFY(m_hub->disposed);
        QCOMPARE(m_controller->testandoConexao(), false);
        // The stored pairing keeps its address until saved.
        QCOMPARE(await(m_service->getFirst())->dadosAplicativo.host,
                 std::optional(u"192.168.0.10"_qs));
    }

    // Three outcomes are needed because a refused connection and a failed attempt give different
    // texts: only the failure adds an "Erro:" line with the exception's message.
    void testDialogs_data() {
        QTest::addColumn<int>("outcome"); // 0 yes, 1 no, 2 failure
        QTest::addColumn<QString>("message");
        QTest::newRow("yes") << 0 << u"Conexão realizada com sucesso."_qs;
        QTest::newRow("no") << 1 << u"Não foi possível conectar ao servidor."_qs;
        QTest::newRow("failure") << 2
                                 << u"Não foi possível conectar ao servidor.\nErro: Exception: "
                                    u"Tempo de conexão excedido."_qs;
    }
    void testDialogs() {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        m_hub->answer = [outcome]() -> bool {
            if (outcome == 2)
                throw AppException(u"Tempo de conexão excedido."_qs);
            return outcome == 0;
        };
        Dialogs dialogs;
        await(m_controller->testarConexaoComAviso());
        QCOMPARE(dialogs.shown, QStringList{message});
        // The busy flag has to be cleared in all three outcomes, including the one that throws, or
        // the screen would keep showing a test in progress.
        QCOMPARE(m_controller->testandoConexao(), false);
    }

    void controllersReserveTheirBindings() {
        HomeController home(m_service);
        QVERIFY(bindingsReserved(&home));
        QVERIFY(bindingsReserved(m_controller.get()));
    }

    void saveClearsTheMarkAndStores() {
        HomeController home(m_service);
        // Marked as changed beforehand, so the later false can only come from the save.
        home.setFormChanged(true);
        m_controller->setPorta(u"9090"_qs);
        Dialogs dialogs;
        await(m_controller->salvarComAviso(&home));
        QCOMPARE(dialogs.shown, QStringList{u"Configurações salvas com sucesso."_qs});
        QCOMPARE(home.formChanged(), false);
        QCOMPARE(await(m_service->getFirst())->dadosAplicativo.porta, std::optional(u"9090"_qs));
    }

    // Each row blanks one field and keeps the other valid, so the reason shown can only come from
    // the blank one. Text made of spaces counts as blank.
    void saveOfBlanksIsRefused_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server") << u"   "_qs << u"8080"_qs << u"Servidor é obrigatório"_qs;
        QTest::newRow("port") << u"10.0.0.1"_qs << u" "_qs << u"Porta é obrigatória"_qs;
    }
    void saveOfBlanksIsRefused() {
        QFETCH(QString, host);
        QFETCH(QString, porta);
        QFETCH(QString, reason);
        HomeController home(m_service);
        home.setFormChanged(true);
        m_controller->setHost(host);
        m_controller->setPorta(porta);
        Dialogs dialogs;
        await(m_controller->salvarComAviso(&home));
        QCOMPARE(dialogs.shown.size(), 1);
        // Only the start and the end of the text are compared, which leaves whatever stands
        // between "Erro: " and the reason unchecked.
        QVERIFY(
            dialogs.shown[0].startsWith(u"Não foi possível salvar as configurações.\nErro: "_qs));
        QVERIFY(dialogs.shown[0].endsWith(reason));
        // A refused save leaves the form marked as changed, so the edits still count as unsaved.
        QCOMPARE(home.formChanged(), true);
        QCOMPARE(m_controller->salvando(), false);
    }

    void unpairing_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }
    void unpairing() {
        QFETCH(bool, confirm);
        Dialogs dialogs;
        dialogs.confirm = confirm;
        await(m_controller->desvincularComConfirmacao());
        QCOMPARE(dialogs.shown, QStringList{u"Deseja desvincular o aplicativo?"_qs});
        // Declining leaves the pairing stored and goes nowhere; confirming removes it and goes to
        // "/". The question itself is shown in both cases.
        QCOMPARE(await(m_service->getFirst()).has_value(), !confirm);
        QCOMPARE(m_navigated, confirm ? QStringList{u"/"_qs} : QStringList{});
    }

    // What the screen starts never fails into QML: the failure is shown as "Ops!" with what was
    // being done, and nothing else happens.
    void failuresAreShown_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("dialogs");
        const QString failure = u"Exception: Banco de dados bloqueado."_qs;
        QTest::newRow("opening")
            << u"abrir"_qs
            << QStringList{u"Não foi possível carregar as configurações.\nErro: "_qs + failure};
        // Two dialogs in order: the confirmation, answered yes, and then the failure.
        QTest::newRow("unpairing")
            << u"desvincular"_qs
            << QStringList{u"Deseja desvincular o aplicativo?"_qs,
                           u"Não foi possível desvincular o aplicativo.\nErro: "_qs + failure};
        QTest::newRow("back arrow")
            << u"voltar"_qs << QStringList{u"Não foi possível abrir a tela.\nErro: "_qs + failure};
    }
    void failuresAreShown() {
        QFETCH(QString, operation);
        QFETCH(QStringList, dialogs);
        const QString reason = u"Banco de dados bloqueado."_qs;
        // All three failure points carry the same reason, so an operation gives the same text
        // whichever of them it reaches first.
        m_service->getFirstFailure = reason;
        m_service->removeFailure = reason;
        m_navigationFailure = reason;
        Dialogs shown;
        shown.confirm = true;

        if (operation == u"abrir"_qs)
            await(m_controller->abrir());
        else if (operation == u"desvincular"_qs)
            await(m_controller->desvincularComConfirmacao());
        else
            await(m_controller->voltar(u"/"_qs));

        QCOMPARE(shown.shown, dialogs);
        QCOMPARE(m_controller->loading(), false);
        QVERIFY(m_navigated.isEmpty());
        // The read failure is lifted so that the final check can reach the store; the pairing must
        // still be there, even after the failed unpairing.
        m_service->getFirstFailure.reset();
        QVERIFY(await(m_service->getFirst()).has_value());
    }

    // The screen may close while the pairing service works; the call keeps its service until it
    // ends, since the controller may have been the service's only owner.
    void callKeepsItsServiceWhenTheScreenCloses_data() {
        QTest::addColumn<QString>("call");
        QTest::newRow("load") << u"load"_qs;
        QTest::newRow("save") << u"save"_qs;
        QTest::newRow("unpair") << u"unpair"_qs;
    }
    void callKeepsItsServiceWhenTheScreenCloses() {
        QFETCH(QString, call);
        FakeClock clock;
        auto life = std::make_shared<SlowPairing::Life>();
        // The service is created inside the call, so the test keeps no reference and the
        // controller is its only owner. The life record is held separately and can be read after
        // the service is gone.
        auto controller = std::make_unique<ConfiguracaoController>(
            std::make_shared<SlowPairing>(life, localServer()),
            []() -> QCoro::Task<std::shared_ptr<PedidoHub>> {
                co_return std::shared_ptr<PedidoHub>();
            });
        controller->setNavigate([](QString) -> QCoro::Task<> { co_return; });
        // The call must be under way before the controller is destroyed; the task is kept so that
        // its end can be awaited afterwards.
        QCoro::Task<> task = call == u"load"_qs   ? controller->load()
                             : call == u"save"_qs ? controller->save()
                                                  : controller->desvincular();

        // Destroys the controller in the middle of the call. Advancing the clock then lets the
        // slow service finish, and the task has to complete without touching the destroyed
        // controller.
        controller.reset();
        clock.advance(std::chrono::seconds(1));
        await(std::move(task));
        // Both halves matter: the service must be released once the call ends, not kept alive
        // forever, and must not be used after that.
        QVERIFY(life->destroyed);
        QVERIFY(!life->usedAfterDestroyed);
    }

    void fieldValidation() {
        QCOMPARE(ConfiguracaoController::validarCampo(QString()), u"* Campo obrigatório"_qs);
        // A single space passes the field check, which reports only an empty value; saving is
        // where blanks are refused, as saveOfBlanksIsRefused shows. An empty result means there is
        // no error.
        QCOMPARE(ConfiguracaoController::validarCampo(u" "_qs), QString());
        QCOMPARE(ConfiguracaoController::validarCampo(u"x"_qs), QString());
    }
};

// Creates a GUI or widgets application, depending on the Qt modules linked, so the run needs a
// working platform plugin, unlike a guiless test.
QTEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
