/*
 * Tests the dialog service by playing the part of the host that shows its dialogs. The service
 * emits a request object, the fake host records it and finishes it at once, on a later turn of the
 * event loop or not at all, and the awaiting caller resumes with the answer. The service is one
 * instance for the whole process, so each test creates its own host and the connection ends with
 * it. Without a host, requests must still end.
 */
#include "app/shared/widgets/dialog_request.h"
#include "app/shared/widgets/dialog_service.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {
// Stands in for the DialogHost: records each request and answers it, now or on the next turn
// of the event loop as a real dialog would.
class FakeHost : public QObject {
public:
    // AtOnce answers inside the signal, before the caller has begun to wait; Later answers once it
    // is waiting; Never leaves it to the test.
    enum When { AtOnce, Later, Never };

    FakeHost(When when, bool answer) : m_when(when), m_answer(answer) {
        connect(DialogService::instance(), &DialogService::requested, this,
                [this](DialogRequest *request) {
                    // Everything is copied before the answer, since the request does not live long
                    // after it.
                    kinds << request->kind();
                    messages << request->message();
                    confirmTexts << request->confirmText();
                    last = request;
                    if (m_when == AtOnce)
                        request->finish(m_answer);
                    else if (m_when == Later)
                        QTimer::singleShot(0, request,
                                           [request, this] { request->finish(m_answer); });
                });
    }

    QList<DialogRequest::Kind> kinds;
    QStringList messages;
    QStringList confirmTexts;
    // Turns null when the request is deleted, which lets a test observe the end of its life.
    QPointer<DialogRequest> last;

private:
    When m_when;
    bool m_answer;
};
} // namespace

// Writes through a pointer so the test can look while the task is still suspended. The optional
// tells "no answer yet" from an answer of false.
QCoro::Task<> confirmInto(std::optional<bool> *result) {
    *result = co_await DialogService::instance()->showConfirmBottomSheet(
        QStringLiteral("Deseja sair sem salvar as alterações?"), QStringLiteral("Sair"));
}

class DialogServiceTest : public QObject {
    Q_OBJECT

private slots:
    void confirmAnswersWhatTheSheetSays_data() {
        QTest::addColumn<int>("when");
        QTest::addColumn<bool>("answer");

        // The enum travels as an int because it is not registered with Qt's type system, and is
        // cast back in the test.
        QTest::newRow("confirm, later") << int(FakeHost::Later) << true;
        QTest::newRow("back, later") << int(FakeHost::Later) << false;
        // Here the answer exists before the caller waits for it, so waiting for the signal alone
        // would hang.
        QTest::newRow("confirm, inside the request signal") << int(FakeHost::AtOnce) << true;
        QTest::newRow("back, inside the request signal") << int(FakeHost::AtOnce) << false;
    }

    void confirmAnswersWhatTheSheetSays() {
        QFETCH(int, when);
        QFETCH(bool, answer);
        FakeHost host(FakeHost::When(when), answer);

        const bool result = await(DialogService::instance()->showConfirmBottomSheet(
            QStringLiteral("Deseja desvincular o aplicativo?"), QStringLiteral("Desvincular")));

        QCOMPARE(result, answer);
        QCOMPARE(host.kinds, QList<DialogRequest::Kind>{DialogRequest::Confirm});
        QCOMPARE(host.messages.first(), QStringLiteral("Deseja desvincular o aplicativo?"));
        QCOMPARE(host.confirmTexts.first(), QStringLiteral("Desvincular"));
    }

    // A sheet closed twice (button, then the popup's own "closed") keeps the first answer.
    void firstAnswerWins() {
        DialogRequest request(DialogRequest::Confirm, QStringLiteral("Sair?"),
                              QStringLiteral("Sair"));
        QSignalSpy finished(&request, &DialogRequest::finished);
        request.finish(true);
        request.finish(false);
        // Still true after finish(false), and the signal was emitted once, so no caller is resumed
        // twice.
        QVERIFY(request.result());
        QCOMPARE(finished.count(), 1);
    }

    void confirmWaitsForTheAnswer() {
        FakeHost host(FakeHost::Never, false);
        std::optional<bool> result;
        QCoro::Task<> task = confirmInto(&result);

        // Gives the loop a turn in which a premature answer would show up.
        QCoreApplication::processEvents();
        QVERIFY(!result.has_value());
        QVERIFY(host.last);
        host.last->finish(true);
        // A task can be moved but not copied.
        await(std::move(task));
        QCOMPARE(result, std::optional<bool>(true));
        // The request goes once the caller has its answer.
        QTRY_VERIFY(host.last.isNull());
    }

    void withoutHostEveryRequestEndsAtOnce() {
        // Must be registered before the call, and each registration covers one message, hence the
        // second one below. The unanswered confirmation counts as false, the same as going back.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Nenhum DialogHost"));
        QVERIFY(!await(DialogService::instance()->showConfirmBottomSheet(
            QStringLiteral("Deseja desvincular o aplicativo?"), QStringLiteral("Desvincular"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Nenhum DialogHost"));
        await(DialogService::instance()->showSuccessDialog(QStringLiteral("Salvo")));
    }

    // Callers hand over the failure as caught; the dialog does the cleaning.
    void errorDialogShowsTheFailuresTextForm() {
        FakeHost host(FakeHost::Later, false);
        // Two info messages are expected: the failure's text, then some further non-empty line.
        // The test fails if either is missing.
        QTest::ignoreMessage(QtInfoMsg, "Exception: Aplicativo não está vinculado.");
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(".+"));
        try {
            throw AppException(QStringLiteral("Aplicativo não está vinculado."));
        } catch (...) {
            // Called inside the catch block because std::current_exception() is null outside it.
            await(DialogService::instance()->showErrorDialog(std::current_exception()));
        }
        QCOMPARE(host.kinds, QList<DialogRequest::Kind>{DialogRequest::Error});
        QCOMPARE(host.messages.first(),
                 QStringLiteral("Exception: Aplicativo não está vinculado."));
    }

    void successDialogCompletesWhenClosed() {
        FakeHost host(FakeHost::Later, false);
        // Returns once the host has finished the request; the host's false has no meaning for a
        // dialog that asks nothing.
        await(DialogService::instance()->showSuccessDialog(QStringLiteral("Configurações salvas")));
        QCOMPARE(host.kinds, QList<DialogRequest::Kind>{DialogRequest::Success});
        QCOMPARE(host.messages.first(), QStringLiteral("Configurações salvas"));
    }

    void toastShowsTheFullScreenHint() {
        QSignalSpy toast(DialogService::instance(), &DialogService::toastRequested);
        DialogService::instance()->showToast();
        // Called twice to show that a repeated toast is not swallowed; the text is read from the
        // second.
        DialogService::instance()->showToast();
        QCOMPARE(toast.count(), 2);
        QCOMPARE(toast.at(1).at(0).toString(),
                 QStringLiteral("Pressione F11 para sair do modo tela cheia"));
    }
};

QTEST_GUILESS_MAIN(DialogServiceTest)
#include "dialog_service_test.moc"
