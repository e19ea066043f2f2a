/*
 * Checks how a ModuleScope resolves types. Each test assembles modules from lambdas, binds them
 * into a scope, in some cases beneath a parent scope, and asks that scope for objects or for the
 * error it should raise. Tracked classes report their construction and destruction to the shared
 * Census, which is how the tests see when objects are made and dropped. That state is global, so
 * it is reset before each test runs.
 */
#include "census.h"
#include "lambda_module.h"

#include "app/framework/injector.h"

#include <QTest>

namespace {
// Carries the name of the place that bound it, so a resolved Label tells which binding answered
// the lookup.
struct Label {
    QString from;
};

// The factory captures the text by value because it runs on a later lookup, when the caller's
// string may already be gone.
void bindLabel(Binds &binds, const QString &from) {
    binds.factory<Label>([from](Injector &) { return std::make_shared<Label>(Label{from}); });
}

// The text passed to Tracked is the key the tests look up in the Census, so the two must stay
// identical.
class First : public Tracked {
public:
    First() : Tracked(QStringLiteral("First")) {}
};

// Shares ownership of its First, which therefore outlives it. The raw pointer from first() is good
// for as long as this object is held.
class Second : public Tracked {
public:
    explicit Second(std::shared_ptr<First> first)
        : Tracked(QStringLiteral("Second")), m_first(std::move(first)) {}
    First *first() const { return m_first.get(); }

private:
    std::shared_ptr<First> m_first;
};

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual QString greet() const = 0;
};

class Greeter : public IGreeter {
public:
    explicit Greeter(std::shared_ptr<Label> label) : m_label(std::move(label)) {}
    QString greet() const override { return QStringLiteral("olá de ") + m_label->from; }

private:
    std::shared_ptr<Label> m_label;
};

// Left out of every module's binds on purpose: the test needs a type that cannot be resolved, and
// looks for this name in the error text.
struct Unbound {};
// The forward declarations let each struct hold a pointer to the other, which gives the cycle test
// two factories that need each other.
struct Ping;
struct Pong;
struct Ping {
    std::shared_ptr<Pong> pong;
};
struct Pong {
    std::shared_ptr<Ping> ping;
};

// Leaving out binds stores an empty std::function, which is how the tests declare a module that
// binds nothing.
std::shared_ptr<LambdaModule> module(const QString &name, std::function<void(Binds &)> binds = {}) {
    auto made = std::make_shared<LambdaModule>(name);
    made->onBinds = std::move(binds);
    return made;
}
} // namespace

// Declared outside any namespace, so its meta-object class name is the plain "ScreenObject" that
// the lookup by name passes.
class ScreenObject : public QObject {
    Q_OBJECT
};

class InjectorTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so counts from one run
    // cannot leak into the next.
    void init() { Census::reset(); }

    void singletonsAtBindFactoriesPerRequest();
    void lookupOrder_data();
    void lookupOrder();
    void importsSeeAboveTheImporterOnly();
    void unboundTypeIsNamed();
    void dependencyCycleFails();
    void releaseDropsSingletonsNewestFirst();
    void failedBindLeavesNothingAlive();
    void interfaceBoundToImplementation();
    void qmlFindsObjectsByClassName();
};

void InjectorTest::singletonsAtBindFactoriesPerRequest() {
    auto scope = ModuleScope::bind(module(QStringLiteral("M"),
                                          [](Binds &binds) {
                                              binds.singleton<First>(construct<First>);
                                              binds.factory<Second>(construct<Second, First>);
                                          }),
                                   nullptr);
    // Nothing has been requested yet, so a count of 1 shows that binding the scope created the
    // singleton.
    QCOMPARE(Census::instance().created.value(QStringLiteral("First")), 1);

    const auto a = scope->get<Second>();
    const auto b = scope->get<Second>();
    // The factory ran twice and gave two Seconds, but both were handed the same First, and the
    // count below is still 1.
    QVERIFY(a != b);
    QCOMPARE(a->first(), b->first());
    QCOMPARE(a->first(), scope->get<First>().get());
    QCOMPARE(Census::instance().created.value(QStringLiteral("First")), 1);
}

// Each row lists the places that bind Label and the one expected to answer. A row drops the winner
// of an earlier one to expose the next in line: own module, its import, parent, the parent's
// import, grandparent.
void InjectorTest::lookupOrder_data() {
    QTest::addColumn<QStringList>("boundIn");
    QTest::addColumn<QString>("found");

    QTest::newRow("own before import") << QStringList{"own", "import", "parent"} << "own";
    QTest::newRow("import before parent") << QStringList{"import", "parent"} << "import";
    QTest::newRow("parent") << QStringList{"parent"} << "parent";
    // Here the parent itself binds nothing, so its import must answer before the search climbs to
    // the grandparent.
    QTest::newRow("parent's import")
        << QStringList{"parent import", "grandparent"} << "parent import";
    QTest::newRow("grandparent") << QStringList{"grandparent"} << "grandparent";
}

void InjectorTest::lookupOrder() {
    QFETCH(QStringList, boundIn);
    QFETCH(QString, found);

    auto binder = [&](const QString &place) -> std::function<void(Binds &)> {
        // A place that is not listed still gets its module, only without binds, so the shape of
        // the tree is the same for each row.
        if (!boundIn.contains(place))
            return {};
        return [place](Binds &binds) { bindLabel(binds, place); };
    };
    auto grandparentModule =
        module(QStringLiteral("Grandparent"), binder(QStringLiteral("grandparent")));
    auto parentModule = module(QStringLiteral("Parent"), binder(QStringLiteral("parent")));
    parentModule->imported = {
        module(QStringLiteral("ParentImport"), binder(QStringLiteral("parent import")))};
    auto ownModule = module(QStringLiteral("Own"), binder(QStringLiteral("own")));
    ownModule->imported = {module(QStringLiteral("Import"), binder(QStringLiteral("import")))};

    // Scopes are bound from the top down because each bind call takes the finished parent scope.
    auto grandparent = ModuleScope::bind(grandparentModule, nullptr);
    auto parent = ModuleScope::bind(parentModule, grandparent);
    auto own = ModuleScope::bind(ownModule, parent);

    QCOMPARE(own->get<Label>()->from, found);
}

// The imported module's factories run when the importer is asked. Greeter finds its Label in the
// scope above, while Second needs a First that only the importer binds, so that request has to
// fail.
void InjectorTest::importsSeeAboveTheImporterOnly() {
    auto above = module(QStringLiteral("Above"),
                        [](Binds &binds) { bindLabel(binds, QStringLiteral("above")); });
    auto imported = module(QStringLiteral("Imported"), [](Binds &binds) {
        binds.factory<IGreeter>(construct<Greeter, Label>);
        binds.factory<Second>(construct<Second, First>);
    });
    auto importer = module(QStringLiteral("Importer"),
                           [](Binds &binds) { binds.singleton<First>(construct<First>); });
    // Imports have to be in place before the bind call below reads the module.
    importer->imported = {imported};

    auto scope = ModuleScope::bind(importer, ModuleScope::bind(above, nullptr));

    QCOMPARE(scope->get<IGreeter>()->greet(), QStringLiteral("olá de above"));
    // The imported module keeps its own view: the importer's bindings are not part of it.
    QVERIFY_THROWS_EXCEPTION(BindingNotFoundError, scope->get<Second>());
}

void InjectorTest::unboundTypeIsNamed() {
    auto scope = ModuleScope::bind(module(QStringLiteral("PedidoModule")), nullptr);
    // A plain try block is used instead of the exception macro because the message is inspected:
    // it must name both the missing type and the module that was asked.
    try {
        scope->get<Unbound>();
        QFAIL("resolved a type nobody binds");
    } catch (const BindingNotFoundError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Unbound")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("PedidoModule")),
                 qPrintable(error.message()));
    }
}

// Ping's factory asks for Pong, whose factory asks for Ping again. The injector has to notice this
// and throw instead of recursing without end.
void InjectorTest::dependencyCycleFails() {
    auto scope =
        ModuleScope::bind(module(QStringLiteral("M"),
                                 [](Binds &binds) {
                                     binds.factory<Ping>([](Injector &injector) {
                                         return std::make_shared<Ping>(Ping{injector.get<Pong>()});
                                     });
                                     binds.factory<Pong>([](Injector &injector) {
                                         return std::make_shared<Pong>(Pong{injector.get<Ping>()});
                                     });
                                 }),
                          nullptr);

    QVERIFY_THROWS_EXCEPTION(AppException, scope->get<Ping>());
    // Nothing was left marked as under construction.
    QVERIFY_THROWS_EXCEPTION(AppException, scope->get<Pong>());
}

void InjectorTest::releaseDropsSingletonsNewestFirst() {
    auto scope = ModuleScope::bind(module(QStringLiteral("M"),
                                          [](Binds &binds) {
                                              binds.singleton<First>(construct<First>);
                                              binds.singleton<Second>(construct<Second, First>);
                                          }),
                                   nullptr);
    // This extra reference keeps First alive through the release, so the two destructions can be
    // observed separately.
    std::shared_ptr<First> held = scope->get<First>();

    scope->release();

    // Only Second is gone: the scope gave up its share of First, but the local pointer still holds
    // it. The scope itself refuses further requests from here on.
    QCOMPARE(Census::instance().destroyed, QStringList{QStringLiteral("Second")});
    QVERIFY_THROWS_EXCEPTION(AppException, scope->get<First>());
    // Dropping the last reference destroys First, which completes the order Second, First, the
    // reverse of creation.
    held.reset();
    QCOMPARE(Census::instance().destroyed,
             (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
}

// First is bound ahead of the throwing Label, so it already exists when the bind fails. Created 1
// and alive 0 together show that it was made and then cleaned up.
void InjectorTest::failedBindLeavesNothingAlive() {
    auto failing = module(QStringLiteral("M"), [](Binds &binds) {
        binds.singleton<First>(construct<First>);
        binds.singleton<Label>([](Injector &) -> std::shared_ptr<Label> {
            throw AppException(QStringLiteral("sem rótulo"));
        });
    });

    QVERIFY_THROWS_EXCEPTION(AppException, ModuleScope::bind(failing, nullptr));
    QCOMPARE(Census::instance().created.value(QStringLiteral("First")), 1);
    QCOMPARE(Census::instance().alive.value(QStringLiteral("First")), 0);
}

void InjectorTest::interfaceBoundToImplementation() {
    auto scope = ModuleScope::bind(module(QStringLiteral("M"),
                                          [](Binds &binds) {
                                              bindLabel(binds, QStringLiteral("módulo"));
                                              // Registered under the interface, so callers ask for
                                              // IGreeter and receive a Greeter whose Label was
                                              // resolved from the same module.
                                              binds.factory<IGreeter>(construct<Greeter, Label>);
                                          }),
                                   nullptr);

    QCOMPARE(scope->get<IGreeter>()->greet(), QStringLiteral("olá de módulo"));
}

void InjectorTest::qmlFindsObjectsByClassName() {
    auto scope =
        ModuleScope::bind(module(QStringLiteral("M"),
                                 [](Binds &binds) {
                                     binds.singleton<ScreenObject>(construct<ScreenObject>);
                                     bindLabel(binds, QStringLiteral("m"));
                                 }),
                          nullptr);

    // Because the binding is a singleton, the lookup by class name and the typed lookup must
    // return the same object.
    const std::shared_ptr<QObject> object = scope->getObject(QStringLiteral("ScreenObject"));
    QCOMPARE(object.get(), scope->get<ScreenObject>().get());
    // Only QObjects can reach QML.
    QVERIFY_THROWS_EXCEPTION(BindingNotFoundError, scope->getObject(QStringLiteral("Label")));
}

QTEST_MAIN(InjectorTest)
#include "tst_injector.moc"
