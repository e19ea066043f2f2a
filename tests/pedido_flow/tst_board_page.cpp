#include "app/app_controller.h"
#include "app/app_startup.h"
#include "app/framework/router.h"
#include "app/modules/home/home_module.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/vinculacao/vinculacao_module.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/shared/classes/window_service.h"
#include "app/shared/database/local/database_local.h"
#include "simulated_store_pairing.h"
#include "test_utils.h"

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
struct NoWindow : WindowService {
    void setFullScreen(bool) override {}
};

// The real home and board modules over the simulated store; the pairing is in the local database.
class BoardRoot : public Module {
public:
    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>()};
    }
    void binds(Binds &binds) override {
        binds.singleton<AppController>(construct<AppController>);
        binds.instance<WindowService>(std::make_shared<NoWindow>());
    }
    void routes(RouteBuilder &routes) override {
        routes.module(u"/home"_qs, std::make_shared<HomeModule>());
    }
};

QQuickItem *visibleItem(QObject *root, const QString &name) {
    for (auto *item : root->findChildren<QQuickItem *>(name)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

bool outletsIdle(const QQuickItem *item) {
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return false;
    const auto children = item->childItems();
    return std::all_of(children.begin(), children.end(), outletsIdle);
}

void click(QQuickWindow *window, QQuickItem *item) {
    QVERIFY(item);
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
}

QQuickItem *cardAt(QQuickItem *board, int row) {
    QQuickItem *card = nullptr;
    QMetaObject::invokeMethod(board, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                              Q_ARG(int, row));
    return card;
}

// The service numbers of the cards, in board order.
QStringList cards(QQuickItem *board) {
    auto *model = board->property("model").value<PedidosFiltradosModel *>();
    QStringList numbers;
    for (int row = 0; model && row < model->count(); ++row)
        numbers << model->get(row)->identificador() + u'/' + model->get(row)->codigoPedidoItem();
    return numbers;
}
} // namespace

// The board as a cook uses it, through the real screens, controller and simulated store.
class TstBoardPage : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *board() const { return visibleItem(m_window, u"quadro"_qs); }

private slots:
    void initTestCase() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(u"Material"_qs);
        AppStartup::loadFonts();
        QCoro::Qml::registerTypes();
        storeSimulatedStorePairing();
        DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
        m_router = std::make_unique<Router>(std::make_shared<BoardRoot>());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(u"qrc:/"_qs);
        m_engine->load(QUrl(u"qrc:/Tavrik/AppWidget.qml"_qs));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(1920, 1080);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanupTestCase() {
        m_engine.reset();
        m_router.reset();
        DatabaseLocal::closeForTests();
    }

    // Finish the first order in preparation, open it from the snack bar and move it back: the
    // cook returns to the same board, with every other card still on it and the order back.
    void finishViewAndMoveBack() {
        await(m_router->navigate(u"/home/"_qs));
        QTRY_VERIFY(board() && cards(board()).size() == 5);
        QTRY_VERIFY(outletsIdle(m_window->contentItem()));
        const QPointer<QQuickItem> quadro = board();
        const QStringList before = cards(quadro);
        auto *model = quadro->property("model").value<PedidosFiltradosModel *>();
        const int row = 3; // the simulated store's first order in preparation
        QVERIFY(model->get(row)->emAndamento());
        const QString moved = before[row];

        QTRY_VERIFY(cardAt(quadro, row));
        click(m_window, visibleItem(cardAt(quadro, row), u"botaoAvancar"_qs));
        QTRY_COMPARE(cards(quadro).size(), 4);
        QTRY_VERIFY(visibleItem(m_window, u"snackBar"_qs));
        QQuickItem *snackBar = visibleItem(m_window, u"snackBar"_qs);
        QTRY_COMPARE(snackBar->property("opacity").toDouble(), 1.0);
        click(m_window, visibleItem(snackBar, u"botaoVisualizar"_qs));
        QTRY_COMPARE(m_router->path(), u"/home/pedido_finalizado/"_qs);
        QTRY_VERIFY(outletsIdle(m_window->contentItem()));

        QQuickItem *finished = visibleItem(m_window, u"card"_qs);
        QVERIFY(finished);
        click(m_window, visibleItem(finished, u"botaoVoltar"_qs));
        QTRY_COMPARE(m_router->path(), u"/home/pedido/"_qs);
        QTRY_VERIFY(outletsIdle(m_window->contentItem()));

        // The same board, not one built again with a new set of orders.
        QVERIFY(quadro);
        QCOMPARE(board(), quadro.data());
        QCOMPARE(cards(quadro), before);
        QVERIFY(model->get(row)->emAndamento());
        QCOMPARE(cards(quadro)[row], moved);
    }
};

QTEST_MAIN(TstBoardPage)
#include "tst_board_page.moc"
