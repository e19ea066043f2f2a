/*
 * Exercises Router against the sample application: resolving paths, guarding, stacking pages and
 * binding modules. Each test starts with a fresh router and a paired Pairing, navigates, then
 * compares the path, the chain of pages shown and the Census counts. Pages and the objects they
 * hold may go only when deferred deletions run, so lifetime checks on them call flushDeletes
 * first. A push gives a task that stays pending until its page leaves, so tests keep the task,
 * wait for the path to change, and await the task after a pop or a navigation.
 */
#include "lambda_module.h"
#include "sample_app.h"
#include "test_utils.h"

#include "app/framework/router.h"
#include "utils/core/error_handler.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Joins page names from the outermost inwards, so /home/pedido/ reads "HomePage>PedidoPage" and
// one comparison covers both order and count.
QString chain(const QList<RouteContext *> &pages) {
    QStringList names;
    for (const RouteContext *page : pages)
        names << page->pageName();
    return names.join(u'>');
}

// Pages leave with deleteLater; so do the objects only they held.
void flushDeletes() {
    // A null receiver means every object. Without this call the deletions would wait for an event
    // loop, and the counts would depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A name never counted gives 0, and value() adds no entry for it.
int alive(const QString &name) {
    return Census::instance().alive.value(name);
}
// Only grows between resets, so it tells a rebuilt object from one that was kept, which alive
// cannot.
int created(const QString &name) {
    return Census::instance().created.value(name);
}

// Fills both keys the finished order page requires. Tests that walk several routes pass it
// everywhere, as the other routes tolerate the extra keys.
const QVariantMap finishedOrderArguments{{QStringLiteral("pedido"), 1},
                                         {QStringLiteral("statusChangeController"), 2}};
} // namespace

class RouterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void routeTable_data();
    void routeTable();
    void innerOutletShowsChildren();
    void unknownPathFails();

    void guardCoversEveryPathBelow_data();
    void guardCoversEveryPathBelow();
    void guardFailureCountsAsNoAndIsReported();
    void newerNavigationWinsOverPendingGuard();
    void redirectCycleFails();

    void relativeResolution_data();
    void relativeResolution();
    void relativeTargetsFollowTheShownPath();

    void navigationKeepsSharedPages();
    void pushKeepsPageBeneathAndPopReturnsResult();
    void navigateSettlesPendingPush();
    void navigateToScreenBeneathReturnsToIt();
    void popRefusesLastEntry();

    void modulesLiveWhileTheirRoutesAreOnTheStack();
    void pushedOverModuleStaysBound();
    void moduleMountedTwiceIsBoundPerMount();
    void singletonsSharedFactoriesFresh();

    void arguments_data();
    void arguments();
    void missingRequiredArgumentFails();

private:
    Router &router() { return *m_router; }

    // Has no parent and is owned by the fixture; cleanup deletes it after the router.
    Pairing *m_pairing = nullptr;
    std::unique_ptr<Router> m_router;
};

// The counts are cleared before the router is built, because building it already creates
// AppController, which must be counted for this test.
void RouterTest::init() {
    Census::reset();
    m_pairing = new Pairing;
    m_pairing->paired = true;
    m_router = std::make_unique<Router>(std::make_shared<AppModule>(m_pairing));
}

// The router goes first so that its pages are released, then the flush destroys them while Pairing
// still exists. A destruction left over for the next test would lower that test's counts after its
// reset.
void RouterTest::cleanup() {
    m_router.reset();
    flushDeletes();
    delete m_pairing;
}

// The transition and duration are those of the innermost page. HomePage alone has the default and
// 0, but a page opened inside it has fade and 200.
void RouterTest::routeTable_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<RouteContext::Transition>("transition");
    QTest::addColumn<int>("duration");

    const auto standard = RouteContext::Transition::Default;
    const auto fade = RouteContext::Transition::Fade;
    QTest::newRow("splash") << "/"
                            << "/"
                            << "SplashPage" << standard << 0;
    QTest::newRow("pairing") << "/vinculacao/"
                             << "/vinculacao/"
                             << "VinculacaoPage" << standard << 0;
    QTest::newRow("home") << "/home/"
                          << "/home/"
                          << "HomePage" << standard << 0;
    QTest::newRow("board") << "/home/pedido/"
                           << "/home/pedido/"
                           << "HomePage>PedidoPage" << fade << 200;
    QTest::newRow("settings") << "/home/configuracao/"
                              << "/home/configuracao/"
                              << "HomePage>ConfiguracaoPage" << fade << 200;
    QTest::newRow("finished order") << "/home/pedido_finalizado/"
                                    << "/home/pedido_finalizado/"
                                    << "HomePage>PedidoFinalizadoPage" << fade << 200;
    QTest::newRow("settings on error") << "/home/config_error/"
                                       << "/home/config_error/"
                                       << "ConfiguracaoPage" << standard << 0;
    // The router reports a normalized path: a missing trailing slash is added and, in the next
    // row, doubled slashes collapse.
    QTest::newRow("without trailing slash") << "/home/pedido"
                                            << "/home/pedido/"
                                            << "HomePage>PedidoPage" << fade << 200;
    QTest::newRow("doubled slashes") << "//home//configuracao"
                                     << "/home/configuracao/"
                                     << "HomePage>ConfiguracaoPage" << fade << 200;
}

void RouterTest::routeTable() {
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFETCH(QString, pages);
    QFETCH(RouteContext::Transition, transition);
    QFETCH(int, duration);

    // Every row gets the order arguments, since the finished order row would throw without them.
    await(router().navigate(target, finishedOrderArguments));

    QCOMPARE(router().path(), path);
    QCOMPARE(chain(router().shown()), pages);
    // The last page shown is the deepest one, whose own route carries the transition.
    const RouteContext *shown = router().shown().back();
    QCOMPARE(shown->transition(), transition);
    QCOMPARE(shown->transitionDuration(), duration);
}

// Asking for pages with nullptr gives the outermost outlet, and asking with a page gives the
// outlet inside that page. Each level has to list only its own pages.
void RouterTest::innerOutletShowsChildren() {
    await(router().navigate(QStringLiteral("/home/pedido/")));

    const QList<RouteContext *> shown = router().shown();
    RouteContext *home = shown[0];
    QCOMPARE(chain(router().pages(nullptr)), QStringLiteral("HomePage"));
    QCOMPARE(chain(router().pages(home)), QStringLiteral("PedidoPage"));
    QCOMPARE(shown[1]->owner(), home);
    QCOMPARE(shown[1]->level(), 1);
    // A page's path covers only its own part of the route, so HomePage keeps /home/ while the
    // router is at /home/pedido/.
    QCOMPARE(home->path(), QStringLiteral("/home/"));
    QCOMPARE(shown[1]->path(), QStringLiteral("/home/pedido/"));

    // Beside HomePage, not inside it.
    await(router().navigate(QStringLiteral("/home/config_error/")));
    QCOMPARE(chain(router().pages(nullptr)), QStringLiteral("ConfiguracaoPage"));
    QCOMPARE(router().shown()[0]->level(), 0);
}

// One path fails below a known module and the other directly under the root. Neither may disturb
// what is on screen.
void RouterTest::unknownPathFails() {
    await(router().navigate(QStringLiteral("/home/")));

    QVERIFY_THROWS_EXCEPTION(AppException, await(router().navigate(QStringLiteral("/home/nada/"))));
    QVERIFY_THROWS_EXCEPTION(AppException, await(router().navigate(QStringLiteral("/nada/"))));
    QCOMPARE(router().path(), QStringLiteral("/home/"));
}

// Targets at different depths, including the settings page outside HomePage, to show that one
// guard on the root mount reaches them all.
void RouterTest::guardCoversEveryPathBelow_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("root") << "/";
    QTest::newRow("home") << "/home/";
    QTest::newRow("board") << "/home/pedido/";
    QTest::newRow("settings on error") << "/home/config_error/";
}

void RouterTest::guardCoversEveryPathBelow() {
    QFETCH(QString, target);
    m_pairing->paired = false;

    await(router().navigate(target));

    QCOMPARE(router().path(), QStringLiteral("/vinculacao/"));
    QCOMPARE(chain(router().shown()), QStringLiteral("VinculacaoPage"));
    // Exactly one check, given the full target rather than the guard's mount path. The redirect to
    // the pairing screen adds none.
    QCOMPARE(m_pairing->checkedPaths, QStringList{target});
    // The refusal comes before the home module is bound, so a blocked visit creates none of its
    // objects.
    QCOMPARE(created(QStringLiteral("HomeController")), 0);

    // Once paired, the same navigation passes.
    m_pairing->paired = true;
    await(router().navigate(target));
    QCOMPARE(router().path(), target);
}

// The check throws although the device counts as paired. The visitor ends up on the pairing screen
// as after a plain "no", and navigate itself does not throw.
void RouterTest::guardFailureCountsAsNoAndIsReported() {
    m_pairing->failing = true;
    QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);

    await(router().navigate(QStringLiteral("/home/")));

    QCOMPARE(router().path(), QStringLiteral("/vinculacao/"));
    // Reported once only, with the exception's text inside the first signal argument.
    QCOMPARE(reported.count(), 1);
    QVERIFY(reported.at(0).at(0).toString().contains(QStringLiteral("Falha ao ler a vinculação.")));
}

void RouterTest::newerNavigationWinsOverPendingGuard() {
    m_pairing->holding = true;
    // The task starts running at once, without being awaited, and stops in the guard. The recorded
    // check proves it got that far before the second navigation begins.
    QCoro::Task<> slow = router().navigate(QStringLiteral("/home/"));
    QCOMPARE(m_pairing->checkedPaths.size(), 1);

    // The pairing screen has no guard, so this one lands at once.
    await(router().navigate(QStringLiteral("/vinculacao/")));
    QCOMPARE(router().path(), QStringLiteral("/vinculacao/"));

    // The flag is cleared before the release so that no further check could wait again.
    m_pairing->holding = false;
    m_pairing->release();
    // The overtaken navigation must still finish, without an exception. Its guard now says yes,
    // yet the answer comes too late to change the path or bind the home module.
    await(std::move(slow));

    QCOMPARE(router().path(), QStringLiteral("/vinculacao/"));
    QCOMPARE(created(QStringLiteral("HomeController")), 0);
}

// Two routes that refuse and point at each other: /a/ leads to /b/, and "../a/" from there leads
// back to /a/. The router has to give up with an exception instead of circling, and must leave
// nothing on screen.
void RouterTest::redirectCycleFails() {
    struct Refuse : RouteGuard {
        using RouteGuard::RouteGuard;
        QCoro::Task<bool> canActivate(QString) override { co_return false; }
    };
    auto root = std::make_shared<LambdaModule>(QStringLiteral("Loop"));
    root->onRoutes = [](RouteBuilder &routes) {
        routes.child(QStringLiteral("/a"), testPage(QStringLiteral("A")))
            .guard(std::make_shared<Refuse>(QStringLiteral("/b/")));
        routes.child(QStringLiteral("/b"), testPage(QStringLiteral("B")))
            .guard(std::make_shared<Refuse>(QStringLiteral("../a/")));
    };
    Router loop(root);

    QVERIFY_THROWS_EXCEPTION(AppException, await(loop.navigate(QStringLiteral("/a/"))));
    QVERIFY(loop.shown().isEmpty());
}

// The base is treated as a folder, so ".." removes its last segment: /home/pedido/ with
// "../configuracao/" gives /home/configuracao/. Results end in a slash whether or not the target
// does.
void RouterTest::relativeResolution_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("drawer to settings") << "/home/pedido/"
                                        << "../configuracao/"
                                        << "/home/configuracao/";
    QTest::newRow("home to board") << "/home/"
                                   << "pedido/"
                                   << "/home/pedido/";
    QTest::newRow("finished order back to board") << "/home/pedido_finalizado/"
                                                  << "../pedido"
                                                  << "/home/pedido/";
    QTest::newRow("board to settings on error") << "/home/pedido/"
                                                << "../config_error/"
                                                << "/home/config_error/";
    QTest::newRow("board to finished order") << "/home/pedido/"
                                             << "../pedido_finalizado/"
                                             << "/home/pedido_finalizado/";
    QTest::newRow("absolute") << "/home/pedido/"
                              << "/"
                              << "/";
    // Differs from ordinary URL resolution, which would drop "pedido" as a file name and reach
    // /configuracao/. Here the missing slash makes no difference.
    QTest::newRow("base without trailing slash") << "/home/pedido"
                                                 << "../configuracao/"
                                                 << "/home/configuracao/";
    QTest::newRow("dot segment") << "/home/"
                                 << "./pedido"
                                 << "/home/pedido/";
    QTest::newRow("parent") << "/home/pedido/"
                            << ".."
                            << "/home/";
    // Extra ".." segments stop at the root: the first removes "home", the other two have nothing
    // left to remove, and "x" is added.
    QTest::newRow("above the root") << "/home/"
                                    << "../../../x"
                                    << "/x/";
    // An empty target means the current path, not the root.
    QTest::newRow("empty stays") << "/home/pedido/"
                                 << ""
                                 << "/home/pedido/";
    QTest::newRow("query and fragment dropped") << "/home/"
                                                << "pedido/?a=1#b"
                                                << "/home/pedido/";
}

// Calls the static resolver directly, so these cases need no matching routes; /x/ is not one the
// application has.
void RouterTest::relativeResolution() {
    QFETCH(QString, base);
    QFETCH(QString, target);
    QFETCH(QString, resolved);

    QCOMPARE(RouteTable::resolve(base, target), resolved);
}

// Every step starts from where the previous one landed, so the order of the list matters:
// "pedido/" reaches the board only because the router is then at /home/.
void RouterTest::relativeTargetsFollowTheShownPath() {
    // The walk the screens make: splash, home, board, drawer, finished order and back.
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("/home/"), QStringLiteral("/home/")},
        {QStringLiteral("pedido/"), QStringLiteral("/home/pedido/")},
        {QStringLiteral("../configuracao/"), QStringLiteral("/home/configuracao/")},
        {QStringLiteral("../pedido/"), QStringLiteral("/home/pedido/")},
        {QStringLiteral("../pedido_finalizado/"), QStringLiteral("/home/pedido_finalizado/")},
        {QStringLiteral("../pedido"), QStringLiteral("/home/pedido/")},
        {QStringLiteral("../config_error/"), QStringLiteral("/home/config_error/")},
    };
    for (const auto &[target, landed] : steps) {
        await(router().navigate(target, finishedOrderArguments));
        QCOMPARE(router().path(), landed);
    }
}

// Pages common to the old and new paths are kept as the same objects, while those that differ are
// replaced. The QPointers become null on deletion, so the test can watch pages it does not own.
void RouterTest::navigationKeepsSharedPages() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    const QPointer<RouteContext> home = router().shown()[0];
    const QPointer<RouteContext> board = router().shown()[1];

    await(router().navigate(QStringLiteral("../configuracao/")));
    QCOMPARE(router().shown()[0], home.data());
    QCOMPARE(chain(router().pages(home)), QStringLiteral("ConfiguracaoPage"));
    // A page that has left is inactive at once, even if its object is still waiting for deletion.
    QVERIFY(!board->isActive());

    // Navigating to the page shown builds it again, with the new arguments.
    const QPointer<RouteContext> settings = router().shown()[1];
    // From /home/configuracao/ the target "." resolves to the same path, yet the innermost page is
    // rebuilt so that it can receive the new argument. HomePage above it is untouched.
    await(router().navigate(QStringLiteral("."),
                            {{QStringLiteral("routerBack"), QStringLiteral("/")}}));
    // Holds whether the old page is still waiting for deletion or already gone, when the pointer
    // is null.
    QVERIFY(router().shown()[1] != settings.data());
    QCOMPARE(router().shown()[1]->argument(QStringLiteral("routerBack")), QStringLiteral("/"));
    QCOMPARE(router().shown()[0], home.data());

    await(router().navigate(QStringLiteral("../config_error/")));
    QVERIFY(!home->isActive());
    // Before this the pages may still exist; afterwards both have to be gone, as nothing on the
    // stack uses them.
    flushDeletes();
    QVERIFY(home.isNull());
    QVERIFY(board.isNull());
}

// A push lays a page over the current one, and its task later delivers whatever pop is given.
void RouterTest::pushKeepsPageBeneathAndPopReturnsResult() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    RouteContext *home = router().shown()[0];
    const QPointer<RouteContext> board = router().shown()[1];

    // Awaiting here would never return, because the task finishes only when the pushed page
    // leaves. Waiting for the path shows that the push has landed.
    QCoro::Task<QVariant> pushed =
        router().push(QStringLiteral("../pedido_finalizado/"), finishedOrderArguments);
    QTRY_COMPARE(router().path(), QStringLiteral("/home/pedido_finalizado/"));
    QVERIFY(router().canPop());
    QCOMPARE(router().shown()[0], home);
    // HomePage is shared and not duplicated. Its inner outlet now holds two pages, with the
    // covered board first.
    QCOMPARE(chain(router().pages(home)), QStringLiteral("PedidoPage>PedidoFinalizadoPage"));
    QCOMPARE(router().pages(home).front(), board.data());
    // Covered is not the same as left: the board stays active, unlike after a navigation.
    QVERIFY(board->isActive());

    QVERIFY(router().pop(QStringLiteral("finalizado")));
    // The value handed to pop is what the pusher receives. Below, the very same board page is on
    // top again and nothing more can be popped.
    QCOMPARE(await(std::move(pushed)), QVariant(QStringLiteral("finalizado")));
    QCOMPARE(router().path(), QStringLiteral("/home/pedido/"));
    QCOMPARE(router().shown()[1], board.data());
    QVERIFY(!router().canPop());
}

// Navigating replaces the whole stack, including a page whose pusher is still waiting. The task
// must end with an invalid QVariant, or that caller would wait forever.
void RouterTest::navigateSettlesPendingPush() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    QCoro::Task<QVariant> pushed = router().push(QStringLiteral("/home/config_error/"));
    QTRY_COMPARE(router().path(), QStringLiteral("/home/config_error/"));

    await(router().navigate(QStringLiteral("/")));

    QCOMPARE(await(std::move(pushed)), QVariant());
    QVERIFY(!router().canPop());
}

// A navigation whose target already lies under the current page goes back to it instead of
// building another. The result resembles a pop, except that the pusher gets no value.
void RouterTest::navigateToScreenBeneathReturnsToIt() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    const QPointer<RouteContext> home = router().shown()[0];
    const QPointer<RouteContext> board = router().shown()[1];
    QCoro::Task<QVariant> pushed =
        router().push(QStringLiteral("../pedido_finalizado/"), finishedOrderArguments);
    QTRY_COMPARE(router().path(), QStringLiteral("/home/pedido_finalizado/"));
    const QPointer<RouteContext> finished = router().shown()[1];

    // The finished order goes back to the board it was opened over: the same page, not a new one.
    await(router().navigate(QStringLiteral("../pedido")));
    QCOMPARE(router().path(), QStringLiteral("/home/pedido/"));
    QVERIFY(!router().canPop());
    QCOMPARE(router().shown()[0], home.data());
    QCOMPARE(router().shown()[1], board.data());
    QVERIFY(board->isActive());
    // The pending push is settled with an invalid QVariant, and the finished order page is then
    // deleted although pop was never called.
    QCOMPARE(await(std::move(pushed)), QVariant());
    flushDeletes();
    QVERIFY(finished.isNull());
}

// The stack never becomes empty: pop answers false for the only entry and its result value goes
// nowhere.
void RouterTest::popRefusesLastEntry() {
    await(router().navigate(QStringLiteral("/home/")));
    QVERIFY(!router().pop(QStringLiteral("x")));
    QCOMPARE(router().path(), QStringLiteral("/home/"));
}

// Follows the counts as modules are bound and released. A change in alive shows a release, and a
// change in created shows whether an object was made again.
void RouterTest::modulesLiveWhileTheirRoutesAreOnTheStack() {
    // The root is bound from the start and its singleton created then.
    QCOMPARE(alive(QStringLiteral("AppController")), 1);
    // Modules below the root are bound on the first visit, not when the router is built.
    QCOMPARE(created(QStringLiteral("HomeController")), 0);

    await(router().navigate(QStringLiteral("/home/pedido/")));
    QCOMPARE(alive(QStringLiteral("HomeController")), 1);
    QCOMPARE(alive(QStringLiteral("AvisoSonoroController")), 1);

    // Leaving the board releases its module only; the home module stays with the home page.
    await(router().navigate(QStringLiteral("../configuracao/")));
    flushDeletes();
    QCOMPARE(alive(QStringLiteral("AvisoSonoroController")), 0);
    QCOMPARE(alive(QStringLiteral("HomeController")), 1);

    await(router().navigate(QStringLiteral("../pedido/")));
    // Two boards have been visited, so two were made, while the home controller is still the first
    // one because HomePage never left.
    QCOMPARE(created(QStringLiteral("AvisoSonoroController")), 2);
    QCOMPARE(created(QStringLiteral("HomeController")), 1);

    // As after an unpairing: everything under /home/ leaves, and comes back afresh.
    m_pairing->paired = false;
    // The guard refuses and redirects to the pairing screen, which lies outside the home module,
    // so only the root's singleton survives.
    await(router().navigate(QStringLiteral("/")));
    flushDeletes();
    QCOMPARE(router().path(), QStringLiteral("/vinculacao/"));
    QCOMPARE(alive(QStringLiteral("HomeController")), 0);
    QCOMPARE(alive(QStringLiteral("AvisoSonoroController")), 0);
    QCOMPARE(alive(QStringLiteral("AppController")), 1);

    m_pairing->paired = true;
    await(router().navigate(QStringLiteral("/home/pedido/")));
    // One from before the unpairing and one from after it, with a single one alive.
    QCOMPARE(created(QStringLiteral("HomeController")), 2);
    QCOMPARE(alive(QStringLiteral("HomeController")), 1);
}

// The counterpart of leaving by navigation: a push to a page outside HomePage must not release the
// modules of the covered pages.
void RouterTest::pushedOverModuleStaysBound() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    QCoro::Task<QVariant> pushed = router().push(QStringLiteral("/home/config_error/"));
    QTRY_COMPARE(router().path(), QStringLiteral("/home/config_error/"));
    // Runs any deletion the push might have queued, so a board module released by mistake would
    // show in the count.
    flushDeletes();
    QCOMPARE(alive(QStringLiteral("AvisoSonoroController")), 1);

    router().pop();
    await(std::move(pushed));
    flushDeletes();
    QCOMPARE(alive(QStringLiteral("AvisoSonoroController")), 1);
    // Still the first instance after the pop: the module was kept, not released and bound again.
    QCOMPARE(created(QStringLiteral("AvisoSonoroController")), 1);
}

// One module object mounted at /a and /b gets separate bindings, so each mount has its own
// singleton and releasing one leaves the other alone.
void RouterTest::moduleMountedTwiceIsBoundPerMount() {
    struct Marker : Tracked {
        Marker() : Tracked(QStringLiteral("Marker")) {}
    };
    auto shared = std::make_shared<LambdaModule>(QStringLiteral("Shared"));
    // Nothing in the test asks for Marker, so its count shows that a singleton is created when its
    // module is bound.
    shared->onBinds = [](Binds &binds) { binds.singleton<Marker>(construct<Marker>); };
    shared->onRoutes = [](RouteBuilder &routes) {
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("Page")));
    };
    auto root = std::make_shared<LambdaModule>(QStringLiteral("Root"));
    root->onRoutes = [shared](RouteBuilder &routes) {
        routes.child(QStringLiteral("/"), testPage(QStringLiteral("Start")));
        routes.module(QStringLiteral("/a"), shared);
        routes.module(QStringLiteral("/b"), shared);
    };
    // A second router beside the fixture's. The Marker name is used only here, so the fixture's
    // doubles cannot affect its counts.
    Router two(root);
    QVERIFY(two.isBound(*root));
    QVERIFY(!two.isBound(*shared));

    await(two.navigate(QStringLiteral("/a/")));
    QVERIFY(two.isBound(*shared));
    QCoro::Task<QVariant> pushed = two.push(QStringLiteral("/b/"));
    QTRY_COMPARE(two.path(), QStringLiteral("/b/"));
    // Both mounts are on the stack, /a/ beneath /b/, each with its own Marker.
    QCOMPARE(alive(QStringLiteral("Marker")), 2);

    two.pop();
    await(std::move(pushed));
    // The pop released only the binding of /b. The module counts as bound until the last mount
    // leaves, which the navigation to the root brings about.
    QCOMPARE(alive(QStringLiteral("Marker")), 1);
    await(two.navigate(QStringLiteral("/")));
    QVERIFY(!two.isBound(*shared));
    QCOMPARE(alive(QStringLiteral("Marker")), 0);
}

// Looks at what a page can obtain: its own module's bindings, those of the modules above it, and
// the router.
void RouterTest::singletonsSharedFactoriesFresh() {
    await(router().navigate(QStringLiteral("/home/pedido/")));
    RouteContext *home = router().shown()[0];
    RouteContext *board = router().shown()[1];

    const auto first = board->get<PedidoControllerDouble>();
    const auto second = board->get<PedidoControllerDouble>();
    // The controller is a factory, so two requests give two objects, but both were built with the
    // one singleton of the board's module.
    QVERIFY(first != second);
    QCOMPARE(first->aviso(), second->aviso());
    // The home module's singleton, seen from the board's module below it.
    QCOMPARE(first->home(), home->get<HomeControllerDouble>().get());

    // QML asks by class name; the page keeps what it gets.
    QObject *byName = board->get(QStringLiteral("PedidoControllerDouble"));
    QVERIFY(qobject_cast<PedidoControllerDouble *>(byName));
    // Lookup by name also reaches the home module above and finds the same object as lookup by
    // type.
    QCOMPARE(board->get(QStringLiteral("HomeControllerDouble")), first->home());
    // Factories that navigate take the router itself.
    QCOMPARE(board->get<Router>().get(), &router());
}

// Each row names one key and the value the page should see for it. QVariant(QString()) stands for
// a default that was filled in, and a bare QVariant() for a key that is absent.
void RouterTest::arguments_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QVariantMap>("given");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("received");

    QTest::newRow("routerBack missing is empty text")
        << "/home/config_error/" << QVariantMap{} << "routerBack" << QVariant(QString());
    QTest::newRow("routerBack given") << "/home/config_error/" << QVariantMap{{"routerBack", "/"}}
                                      << "routerBack" << QVariant(QStringLiteral("/"));
    QTest::newRow("routerBack missing inside home")
        << "/home/configuracao/" << QVariantMap{} << "routerBack" << QVariant(QString());
    QTest::newRow("finished order gets its order")
        << "/home/pedido_finalizado/" << finishedOrderArguments << "pedido" << QVariant(1);
    // Only the settings route declares a default for routerBack, so the board gets no such key.
    QTest::newRow("undeclared key absent")
        << "/home/pedido/" << QVariantMap{} << "routerBack" << QVariant();
}

void RouterTest::arguments() {
    QFETCH(QString, target);
    QFETCH(QVariantMap, given);
    QFETCH(QString, key);
    QFETCH(QVariant, received);

    await(router().navigate(target, given));

    const RouteContext *page = router().shown().back();
    QCOMPARE(page->arguments().value(key), received);
    // The type is compared separately to keep an empty string apart from an absent key, for which
    // value() gives an invalid variant.
    QCOMPARE(page->arguments().value(key).typeId(), received.typeId());
}

// Only one of the two required keys is given. The push throws to its caller and the board stays,
// so a failed push leaves no entry behind.
void RouterTest::missingRequiredArgumentFails() {
    await(router().navigate(QStringLiteral("/home/pedido/")));

    QVERIFY_THROWS_EXCEPTION(AppException,
                             await(router().push(QStringLiteral("../pedido_finalizado/"),
                                                 {{QStringLiteral("pedido"), 1}})));
    QCOMPARE(router().path(), QStringLiteral("/home/pedido/"));
}

// Supplies main() with an application object. The moc output is included below because the class
// with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(RouterTest)
#include "tst_router.moc"
