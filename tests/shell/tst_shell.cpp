/*
 * Drives the home, drawer and splash controllers directly, with fakes for the pairing reads, the
 * window, the clock and the dialogs, and runs the real module tree once over a local database.
 * Most slots hand a controller its fake service or navigation callback, await one call, then
 * compare what the controller exposes with what the fakes recorded. The board options and the
 * dialog service are process-wide singletons, so a slot that changes options reloads them before
 * it ends. Drawer tests set the options before building the drawer, because its entries follow the
 * options in force at that moment.
 */
#include "app/app_controller.h"
#include "app/app_module.h"
#include "app/framework/router.h"
#include "app/modules/home/home_controller.h"
#include "app/modules/home/home_drawer_controller.h"
#include "app/modules/splash/splash_controller.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "app/shared/classes/window_service.h"
#include "app/shared/database/local/database_local.h"
#include "app/shared/widgets/dialog_request.h"
#include "app/shared/widgets/dialog_service.h"
#include "fake_clock.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include "../vinculacao/vinculacao_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The board's recall option at 0 and the speed figures off for one scope, then as the settings
// have them: the drawer of before both.
struct RecordacaoDesligada {
    RecordacaoDesligada() {
        OpcoesQuadro::instance()->setHorasRecordacao(0);
        OpcoesQuadro::instance()->setDesempenho(false);
    }
    // Reloading in the destructor restores the settings even when a failed QCOMPARE returns from
    // the slot early.
    ~RecordacaoDesligada() { OpcoesQuadro::instance()->recarregar(); }
};

// The pairing as the home screen reads it; a test decides what each read gives.
class PairingReads : public IVinculacaoService {
public:
    // Consumed from the front, one per read, so the order of the list is the order of the loads. A
    // test must queue at least as many answers as it causes reads, since takeFirst needs a
    // non-empty list.
    QList<std::function<std::optional<VinculacaoEntity>()>> answers;

    // The answer runs inside the coroutine body, so one that throws does not throw at the call:
    // the exception is kept in the task and comes out where the controller awaits it, as from a
    // failing real read.
    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override {
        auto answer = answers.takeFirst();
        co_return answer();
    }
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override {
        co_return record;
    }
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override { co_return record; }
};

// Fills in only a new base and the company name. A test that needs the pairing to count as linked
// for the route guard sets the application field itself.
VinculacaoEntity pairing(const QString &empresa) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.dadosAplicativo.nomeEmpresa = empresa;
    return v;
}

// Keeps each full-screen request in order instead of touching a window, so a test can check both
// that a request came and when.
struct RecordingWindow : WindowService {
    QList<bool> requests;
    void setFullScreen(bool fullScreen) override { requests << fullScreen; }
};

// Answers every dialog (a confirmation sheet with `answer`), keeping the texts shown.
struct DialogAnswers : QObject {
    bool answer = false;
    QStringList questions;
    // The handler reads the answer when a dialog is requested, not at construction, so a test may
    // set it afterwards. It finishes the request within the signal, which lets the code awaiting
    // the dialog go on without a user. Having this object as context ends the connection with it,
    // so one test's answers do not reach the next.
    DialogAnswers() {
        connect(DialogService::instance(), &DialogService::requested, this,
                [this](DialogRequest *request) {
                    questions << request->message();
                    request->finish(answer);
                });
    }
};

// Gives the router just the two paths the splash test moves between. The page address is a
// placeholder, as that test looks at the router's path and shows no page.
class SplashOnlyModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromUrl(QUrl(QStringLiteral("qrc:/none.qml"))));
        routes.child(QStringLiteral("/home"),
                     PageRef::fromUrl(QUrl(QStringLiteral("qrc:/none.qml"))));
    }
};
} // namespace

// Qt Test runs each private slot as a test, and one whose name has a matching _data slot runs once
// per row. A failed check returns from the slot at once, so clean-up that must happen belongs in
// destructors.
class TstShell : public QObject {
    Q_OBJECT
private slots:
    void homeLoadsThePairing() {
        auto reads = std::make_shared<PairingReads>();
        reads->answers << [] { return std::optional(pairing(u"Cantina da Vila"_qs)); };
        HomeController home(reads);
        QStringList loadingMessages;
        connect(&home, &HomeController::loadingMessageChanged, this,
                [&] { loadingMessages << home.loadingMessage(); });

        await(home.load());

        QCOMPARE(home.vinculacao()->nomeEmpresa(), u"Cantina da Vila"_qs);
        QCOMPARE(home.errorMessage(), QString());
        QCOMPARE(home.loading(), false);
        // Exactly two changes are expected: the text set when the load starts and the empty one
        // when it ends.
        QCOMPARE(loadingMessages, (QStringList{u"Carregando dados..."_qs, QString()}));
    }

    void homeLoadFailsThenRetrySucceeds() {
        auto reads = std::make_shared<PairingReads>();
        // Three loads of one controller meet, in turn, no pairing, a read that throws, and a
        // pairing. The first two must each give their own error text, and the third must clear it.
        reads->answers << [] { return std::optional<VinculacaoEntity>(); }
                       << []() -> std::optional<VinculacaoEntity> {
            throw AppException(u"Falha de leitura. Exception: disco"_qs);
        } << [] { return std::optional(pairing(u"Bar do Zé"_qs)); };
        HomeController home(reads);

        await(home.load());
        QCOMPARE(home.errorMessage(),
                 u"Erro ao carregar dados.\nAplicativo não está vinculado."_qs);
        await(home.load());
        // Every "Exception: " goes, not only a leading one.
        QCOMPARE(home.errorMessage(), u"Erro ao carregar dados.\nFalha de leitura. disco"_qs);
        QCOMPARE(home.loading(), false);
        await(home.load());
        QCOMPARE(home.errorMessage(), QString());
        QCOMPARE(home.vinculacao()->nomeEmpresa(), u"Bar do Zé"_qs);
    }

    // The screen may close while the pairing is read; the read keeps its service, whose only
    // owner may have been the controller.
    void homeLoadKeepsItsServiceWhenTheScreenCloses() {
        FakeClock clock;
        auto life = std::make_shared<SlowPairing::Life>();
        // The service is passed as a temporary, so the test holds no reference that could keep it
        // alive. Only the life record is shared, and it can still be read after the service is
        // gone.
        auto home = std::make_unique<HomeController>(
            std::make_shared<SlowPairing>(life, pairing(u"Cantina"_qs)));
        QCoro::Task<> task = home->load();

        // The load has to be started before this point, so that the controller goes away with the
        // read still pending. Awaiting the task afterwards shows that it still completes, and the
        // destroyed flag that the service is let go once it has.
        home.reset();
        clock.advance(std::chrono::seconds(1));
        await(std::move(task));
        QVERIFY(life->destroyed);
        QVERIFY(!life->usedAfterDestroyed);
    }

    // The key map is listed only while the board takes keys, and neither the pickup screen nor
    // the expo view lists it; with the recall list off (recall_hours=0) the rest of the drawer is
    // as it always was.
    void drawerEntries_data() {
        QTest::addColumn<bool>("teclado");
        QTest::addColumn<QString>("tela");
        QTest::newRow("keyboard off") << false << u"quadro"_qs;
        QTest::newRow("keyboard on") << true << u"quadro"_qs;
        QTest::newRow("pickup screen") << true << u"retirada"_qs;
        QTest::newRow("expo view") << true << u"expo"_qs;
    }
    void drawerEntries() {
        QFETCH(bool, teclado);
        QFETCH(QString, tela);
        const RecordacaoDesligada desligada;
        OpcoesQuadro::instance()->setTeclado(teclado);
        OpcoesQuadro::instance()->setModoRetirada(tela == u"retirada");
        // A non-empty station list is what selects the expo view here; the other rows pass an
        // empty one.
        OpcoesQuadro::instance()->setEstacoesExpo(tela == u"expo" ? QStringList{u"3"_qs}
                                                                  : QStringList{});
        HomeDrawerController drawer;
        // The settings come back before the checks, so the entries compared below are those the
        // drawer took from the options at construction, not from the current ones.
        OpcoesQuadro::instance()->recarregar();
        // With the keyboard on and "retirada" as the screen this is false, so two entries are
        // expected; only keyboard on with "quadro" gives three.
        const bool atalhos = teclado && tela == u"quadro";
        QCOMPARE(drawer.itens().size(), atalhos ? 3 : 2);
        QCOMPARE(drawer.itens()[0]->title(), u"Pedidos"_qs);
        QCOMPARE(drawer.itens()[0]->rota(), u"../pedido/"_qs);
        QCOMPARE(drawer.itens()[0]->selecionado(), true);
        QCOMPARE(drawer.itens()[1]->title(), u"Configurações"_qs);
        QCOMPARE(drawer.itens()[1]->rota(), u"../configuracao/"_qs);
        QCOMPARE(drawer.itens()[1]->selecionado(), false);
        if (atalhos) {
            QCOMPARE(drawer.itens()[2]->title(), u"Atalhos do teclado"_qs);
            QCOMPARE(drawer.itens()[2]->icon(), u"keyboard"_qs);
            QCOMPARE(drawer.itens()[2]->rota(), u"../atalhos/"_qs);
            QCOMPARE(drawer.itens()[2]->selecionado(), false);
        }
    }

    void drawerChoice_data() {
        QTest::addColumn<bool>("formChanged");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("navigations");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("formChangedAfter");
        QTest::addColumn<int>("questions");

        QTest::newRow("other entry opens it")
            << false << false << 1 << QStringList{u"../configuracao/"_qs} << 1 << false << 0;
        QTest::newRow("selected entry does nothing")
            << false << false << 0 << QStringList{} << 0 << false << 0;
        QTest::newRow("unsaved, declined") << true << false << 1 << QStringList{} << 0 << true << 1;
        QTest::newRow("unsaved, confirmed")
            << true << true << 1 << QStringList{u"../configuracao/"_qs} << 1 << false << 1;
        // The question comes before the test for the entry already selected: choosing entry 0
        // again with unsaved values still asks once, and confirming drops the changed flag without
        // navigating.
        QTest::newRow("unsaved, selected entry confirmed")
            << true << true << 0 << QStringList{} << 0 << false << 1;
    }
    void drawerChoice() {
        QFETCH(bool, formChanged);
        QFETCH(bool, answer);
        QFETCH(int, chosen);
        QFETCH(QStringList, navigations);
        QFETCH(int, selected);
        QFETCH(bool, formChangedAfter);
        QFETCH(int, questions);

        const RecordacaoDesligada desligada;
        AppController app(nullptr);
        QSignalSpy snackBar(&app, &AppController::esconderSnackBar);
        // No answers are queued, so this controller must not load the pairing during the test; it
        // only carries the changed flag.
        HomeController home(std::make_shared<PairingReads>());
        home.setFormChanged(formChanged);
        HomeDrawerController drawer;
        drawer.setHomeController(&home);
        drawer.setAppController(&app);
        QStringList navigated;
        // Records the target and finishes at once, so a choice counts as opened without any
        // router.
        drawer.setNavigate([&](QString target) -> QCoro::Task<> {
            navigated << target;
            co_return;
        });
        DialogAnswers sheets;
        sheets.answer = answer;

        await(drawer.escolher(drawer.itens()[chosen]));

        QCOMPARE(navigated, navigations);
        QCOMPARE(drawer.itens()[selected]->selecionado(), true);
        // Works for the first two entries only: selected is 0 or 1, so 1 - selected is the other
        // one.
        QCOMPARE(drawer.itens()[1 - selected]->selecionado(), false);
        QCOMPARE(home.formChanged(), formChangedAfter);
        QCOMPARE(sheets.questions.size(), questions);
        if (questions)
            QCOMPARE(sheets.questions.first(), u"Deseja sair sem salvar as alterações?"_qs);
        // The snack bar is hidden once per navigation, and not at all when the choice is declined
        // or leads nowhere.
        QCOMPARE(snackBar.size(), navigations.size());
    }

    // "Desempenho" comes last and opens over the board, which is the selection again once it
    // closes; unless another screen over the board has taken its place by then.
    void speedEntryOpensOverTheBoard() {
        OpcoesQuadro::instance()->setHorasRecordacao(12);
        OpcoesQuadro::instance()->setDesempenho(true);
        HomeDrawerController drawer;
        OpcoesQuadro::instance()->recarregar();
        QStringList abertas;
        // Close callbacks are kept rather than run, so the test decides when each screen closes,
        // oldest first.
        QList<std::function<void()>> aoFechar;
        drawer.setAbrirSobreQuadro(
            [&](QString rota, std::function<void()> fechar) -> QCoro::Task<> {
                abertas << rota;
                aoFechar << std::move(fechar);
                co_return;
            });
        // Collects every selected title, so comparing with a one-element list also proves that no
        // second entry is selected.
        const auto selecionado = [&drawer] {
            QStringList titulos;
            for (const HomeDrawerItem *item : drawer.itens()) {
                if (item->selecionado())
                    titulos << item->title();
            }
            return titulos;
        };
        HomeDrawerItem *desempenho = drawer.itens().last();
        QCOMPARE(desempenho->title(), u"Desempenho"_qs);
        QCOMPARE(desempenho->rota(), u"../desempenho/"_qs);
        QCOMPARE(drawer.itens()[drawer.itens().size() - 2]->title(), u"Pedidos finalizados"_qs);

        await(drawer.escolher(desempenho));
        QCOMPARE(abertas, QStringList{u"../desempenho/"_qs});
        QCOMPARE(selecionado(), QStringList{u"Desempenho"_qs});
        aoFechar.takeFirst()();
        QCOMPARE(selecionado(), QStringList{u"Pedidos"_qs});

        // Both screens are now opened without closing the first, leaving two callbacks waiting.
        // Running the one for "Desempenho" must not move the selection, which already belongs to
        // "Pedidos finalizados"; running the second brings it back to "Pedidos".
        await(drawer.escolher(desempenho));
        await(drawer.escolher(drawer.itens()[drawer.itens().size() - 2]));
        QCOMPARE(abertas.last(), u"../pedidos_recordados/"_qs);
        aoFechar.takeFirst()();
        QCOMPARE(selecionado(), QStringList{u"Pedidos finalizados"_qs});
        aoFechar.takeFirst()();
        QCOMPARE(selecionado(), QStringList{u"Pedidos"_qs});
    }

    // A screen the drawer cannot open is reported, and the selection stays on the screen shown.
    void drawerChoiceThatFailsIsShown() {
        const RecordacaoDesligada desligada;
        HomeDrawerController drawer;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of being carried by the
        // returned task.
        drawer.setNavigate([](QString target) -> QCoro::Task<> {
            throw AppException(u"Rota não encontrada: "_qs + target);
            co_return;
        });
        DialogAnswers dialogs;

        await(drawer.escolher(drawer.itens()[1]));

        // The dialog keeps the "Exception: " prefix, unlike the load error of the home screen,
        // which has it removed.
        QCOMPARE(dialogs.questions, QStringList{u"Não foi possível abrir a tela.\nErro: Exception: "
                                                u"Rota não encontrada: ../configuracao/"_qs});
        QCOMPARE(drawer.itens()[0]->selecionado(), true);
        QCOMPARE(drawer.itens()[1]->selecionado(), false);
    }

    // The home screen's own navigation (the board, the way out of a load error) is reported too.
    void homeNavigationThatFailsIsShown() {
        HomeController home(std::make_shared<PairingReads>());
        QVariantMap received;
        home.setNavigate([&received](QString target, QVariantMap arguments) -> QCoro::Task<> {
            // Stored before the throw, so the test can check that the arguments arrive unchanged
            // even though the navigation fails.
            received = arguments;
            throw AppException(u"Rota não encontrada: "_qs + target);
            co_return;
        });
        DialogAnswers dialogs;

        await(home.navegar(u"../config_error/"_qs, {{u"routerBack"_qs, u"/"_qs}}));

        QCOMPARE(received, (QVariantMap{{u"routerBack"_qs, u"/"_qs}}));
        QCOMPARE(dialogs.questions, QStringList{u"Não foi possível abrir a tela.\nErro: Exception: "
                                                u"Rota não encontrada: ../config_error/"_qs});
    }

    // The real module tree over a real local database.
    void guardOnRootCoversEveryPathBelowIt() {
        ScopedWorkingDir dir;
        // Closes any database an earlier test left open, so that the one used here is opened
        // afresh with the tables set next.
        DatabaseLocal::closeForTests();
        DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
        Router router(std::make_shared<AppModule>(std::make_shared<RecordingWindow>()));
        QVERIFY(AppController::instance());

        // With no pairing stored, the root, a page below it and the load-error page must all end
        // at the pairing screen.
        for (const QString &target : {u"/"_qs, u"/home/pedido/"_qs, u"/home/config_error/"_qs}) {
            await(router.navigate(target));
            QCOMPARE(router.path(), u"/vinculacao/"_qs);
        }

        VinculacaoService service;
        VinculacaoEntity stored = pairing(u"Cantina"_qs);
        stored.dadosAplicativo.aplicativo = AplicativoEnum::lojaTeste;
        // The same router is used before and after this save, so the guard has to look at the
        // stored pairing again on each navigation rather than keep its first result.
        await(service.saveOrUpdate(stored));
        await(router.navigate(u"/"_qs));
        QCOMPARE(router.path(), u"/"_qs);
        await(router.navigate(u"/home/config_error/"_qs, {{u"routerBack"_qs, u"/"_qs}}));
        QCOMPARE(router.path(), u"/home/config_error/"_qs);
        QCOMPARE(router.shown().last()->argument(u"routerBack"_qs).toString(), u"/"_qs);
        DatabaseLocal::closeForTests();
    }

    void splashGoesFullScreenCleansLogsAndOpensHome() {
        ScopedWorkingDir dir; // no "logs" folder: the clean-up fails and is only printed
        FakeClock clock;
        auto window = std::make_shared<RecordingWindow>();
        auto router = std::make_shared<Router>(std::make_shared<SplashOnlyModule>());
        // The no-op deleter gives the splash a pointer that does not own the router. The router is
        // declared first and therefore outlives the splash.
        SplashController splash(window, std::shared_ptr<Router>(router.get(), [](Router *) {}));

        auto loading = splash.load();
        clock.advance(std::chrono::milliseconds(299));
        QVERIFY(window->requests.isEmpty());
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(window->requests, QList<bool>{true});
        // The load is already complete at 300 ms, while the move to the home screen is still to
        // come; that part runs on without the caller awaiting it.
        QVERIFY(loading.isReady());

        // The second wait is 1500 ms from the full-screen request, 1800 ms from the start: after
        // 1499 ms the path is still the root, and one more millisecond releases the navigation.
        // The last check retries, as the navigation may need turns of the event loop to finish.
        clock.advance(std::chrono::milliseconds(1499));
        QCOMPARE(router->path(), u"/"_qs);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(router->path(), u"/home/"_qs);
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
