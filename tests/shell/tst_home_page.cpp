#include "app/app_controller.h"
#include "app/app_startup.h"
#include "app/framework/router.h"
#include "app/modules/home/home_module.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/classes/window_service.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include <QCoroQml>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

namespace {
// The pairing read by the home screen: fails until `failing` is cleared.
class FlakyPairing : public IVinculacaoService {
public:
    bool failing = true;

    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override {
        if (failing)
            throw AppException(u"Não foi possível ler o banco de dados local."_qs);
        VinculacaoEntity v;
        v.base = BaseEntity::novo();
        v.dadosAplicativo.nomeEmpresa = u"Cantina da Vila"_qs;
        co_return v;
    }
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override {
        co_return record;
    }
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override { co_return record; }
};

struct NoWindow : WindowService {
    void setFullScreen(bool) override {}
};

// The real home module and root view, under a root whose pairing reads can fail.
class HomeRoot : public Module {
public:
    explicit HomeRoot(std::shared_ptr<FlakyPairing> pairing) : m_pairing(std::move(pairing)) {}
    void binds(Binds &binds) override {
        binds.singleton<AppController>(construct<AppController>);
        binds.instance<WindowService>(std::make_shared<NoWindow>());
        binds.instance<IVinculacaoService>(m_pairing);
    }
    void routes(RouteBuilder &routes) override {
        routes.module(u"/home"_qs, std::make_shared<HomeModule>());
    }

private:
    std::shared_ptr<FlakyPairing> m_pairing;
};

QQuickItem *visibleItem(QObject *root, const QString &name) {
    for (auto *item : root->findChildren<QQuickItem *>(name)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

// Outlets take no input while a page slides or fades in.
bool outletsIdle(const QQuickItem *item) {
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return false;
    const auto children = item->childItems();
    return std::all_of(children.begin(), children.end(), outletsIdle);
}

// Clicks `button` inside the visible `container` once no page is moving: a page on its way out may
// still hold a twin of it.
void click(QQuickWindow *window, const QString &container, const QString &button) {
    QTRY_VERIFY(outletsIdle(window->contentItem()));
    QQuickItem *outer = visibleItem(window, container);
    QVERIFY(outer);
    QQuickItem *item = visibleItem(outer, button);
    QVERIFY(item);
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
}
} // namespace

// The home screen's load error as the user meets it: the message, retry, and the way out to the
// configuration screen. Each state is also kept as a picture in "artefatos" beside the test.
class TstHomePage : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir; // the board below home reads the local database
    std::shared_ptr<FlakyPairing> m_pairing = std::make_shared<FlakyPairing>();
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    void keepPicture(const QString &name) {
        const QDir dir(QCoreApplication::applicationDirPath() + u"/artefatos"_qs);
        dir.mkpath(u"."_qs);
        QVERIFY(m_window->grabWindow().save(dir.filePath(name + u".png"_qs)));
    }

private slots:
    void initTestCase() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(u"Material"_qs);
        AppStartup::loadFonts();
        QCoro::Qml::registerTypes();
        m_router = std::make_unique<Router>(std::make_shared<HomeRoot>(m_pairing));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(u"qrc:/"_qs);
        m_engine->load(QUrl(u"qrc:/Tavrik/AppWidget.qml"_qs));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(1280, 800);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanupTestCase() {
        m_engine.reset();
        m_router.reset();
    }

    // One visit as a cook would make it: the error, the way out to the configuration screen and
    // back, then a retry that works.
    void loadErrorSettingsAndRetry() {
        await(m_router->navigate(u"/home/"_qs));
        QTRY_VERIFY(visibleItem(m_window, u"erroHome"_qs));
        QCOMPARE(m_router->path(), u"/home/pedido/"_qs);
        auto *erro = visibleItem(m_window, u"erroHome"_qs);
        QVERIFY(visibleItem(erro, u"retryButton"_qs));
        QVERIFY(visibleItem(erro, u"settingsButton"_qs));
        // Neither the drawer nor the board shows behind the error.
        QVERIFY(!visibleItem(m_window, u"homeDrawer"_qs));
        QTRY_VERIFY(outletsIdle(m_window->contentItem()));
        keepPicture(u"home-erro-carregamento"_qs);

        click(m_window, u"erroHome"_qs, u"settingsButton"_qs);
        QTRY_COMPARE(m_router->path(), u"/home/config_error/"_qs);
        QCOMPARE(m_router->shown().last()->argument(u"routerBack"_qs).toString(), u"/"_qs);
        QCOMPARE(m_router->shown().size(), 1); // the home screen is gone, not beneath

        await(m_router->navigate(u"/home/"_qs));
        QTRY_VERIFY(outletsIdle(m_window->contentItem()));
        QTRY_VERIFY(visibleItem(m_window, u"erroHome"_qs));
        m_pairing->failing = false;
        click(m_window, u"erroHome"_qs, u"retryButton"_qs);
        QTRY_VERIFY(visibleItem(m_window, u"homeDrawer"_qs));
        QVERIFY(!visibleItem(m_window, u"erroHome"_qs));
        QCOMPARE(m_router->path(), u"/home/pedido/"_qs);
    }
};

QTEST_MAIN(TstHomePage)
#include "tst_home_page.moc"
