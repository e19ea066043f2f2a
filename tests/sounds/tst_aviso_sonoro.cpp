#include "app/shared/aviso_sonoro_controller.h"
#include "fake_clock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Plays for real: with a sound server (scripts/test starts a null sink) or without any device,
// the alert must end and free the controller for the next order.
class TstAvisoSonoro : public QObject {
    Q_OBJECT

    // Lets the real player run until the alert reaches its pause or gives up.
    static void reachPause(FakeClock &clock, AvisoSonoroController &controller) {
        QTRY_VERIFY_WITH_TIMEOUT(clock.activeTimers() == 1 || !controller.busy(), 15000);
    }

private slots:
    void soundAssetIsAvailable() {
        const QString file = AvisoSonoroController::soundFile();
        QVERIFY(QFile::exists(file));
        QVERIFY(QFileInfo(file).size() > 1000);
    }

    void burstGivesOneAlertAndPauseFreesIt() {
        FakeClock clock;
        AvisoSonoroController controller;
        QSignalSpy started(&controller, &AvisoSonoroController::alertStarted);

        for (int i = 0; i < 3; ++i)
            controller.play();
        QCOMPARE(started.size(), 1);
        QVERIFY(controller.busy());

        reachPause(clock, controller);
        if (QTest::currentTestFailed())
            return;
        controller.play(); // during the pause: ignored
        QCOMPARE(started.size(), 1);

        clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(!controller.busy());

        // Ten seconds later a new order sounds again.
        clock.advance(std::chrono::seconds(10));
        controller.play();
        QCOMPARE(started.size(), 2);
        reachPause(clock, controller);
        if (QTest::currentTestFailed())
            return;
        clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(!controller.busy());
    }

    void destroyedDuringAnAlert() {
        FakeClock clock;
        auto *controller = new AvisoSonoroController;
        controller->play();
        reachPause(clock, *controller);
        if (QTest::currentTestFailed())
            return;
        delete controller;
        clock.advance(std::chrono::seconds(5)); // the suspended alert must not touch it
    }
};

QTEST_MAIN(TstAvisoSonoro)
#include "tst_aviso_sonoro.moc"
