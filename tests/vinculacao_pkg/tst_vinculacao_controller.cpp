/*
 * Runs the pairing screen's controller against two back ends: an in-process fake whose callbacks
 * the test fires by hand, and the real protocol client talking to a test server. Time comes from a
 * fake clock, so countdowns, renewals and timeouts are stepped with advance() instead of waited
 * for. A test normally submits a document, delivers a code, moves the clock and then counts
 * requests or messages. The clock is declared before the controller and so outlives it. Tests that
 * cross a real socket poll for the outcome, while those on the fake can often compare straight
 * away.
 */
#include "fake_clock.h"
#include "pairing_fixture.h"
#include "pairing_service_fixture.h"
#include "test_utils.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "vinculacao_pkg/api/api_vinculacao.h"
#include "vinculacao_pkg/controllers/vinculacao_controller.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The protocol client as the controller sees it: records calls, can hold or fail them, and lets
// the test deliver codes and the pairing through the callbacks of the first call.
class FakeApi : public QObject, public IApiVinculacao {
    Q_OBJECT
public:
    QStringList documentos;
    // Grows in step with documentos, one entry per request, so the list size counts the first
    // request plus its renewals.
    QList<AplicativoVinculadoEnum::Valor> aplicativos;
    OnCodigo onCodigo;
    OnVinculacao onVinculacao;
    // Looked at after the call is recorded, so a held request already counts in documentos.
    bool segurar = false;
    // Empty means the request succeeds; otherwise this text is thrown.
    QString falha;

    QCoro::Task<> vincular(OnCodigo codigo, OnVinculacao vinculacao, QString cpfCnpj,
                           AplicativoVinculadoEnum::Valor aplicativo) override {
        // A QCoro task runs at once up to its first suspension, so the call is recorded before
        // vincular() returns to its caller.
        documentos << cpfCnpj;
        aplicativos << aplicativo;
        // A renewal calls vincular() again with new callbacks, which are dropped here. Codes sent
        // after a renewal therefore still travel through the callbacks of the first call.
        if (!onCodigo) {
            onCodigo = std::move(codigo);
            onVinculacao = std::move(vinculacao);
        }
        // Bounded, so a test that never releases cannot leave the request waiting for ever.
        if (segurar)
            co_await qCoro(this, &FakeApi::liberado, 5s);
        // Read after the wait, so a text set while the request is held still decides how it ends.
        if (!falha.isEmpty())
            throw AppException(falha);
    }
    // The signal is not remembered: it releases only a request that is already waiting.
    void liberar() { emit liberado(); }

signals:
    void liberado();
};

class HandlerDeTeste : public VinculacaoHandler {
    Q_OBJECT
public:
    QList<DadosAplicativo> recebidos;
    bool falhar = false;

    QCoro::Task<> onVinculacao(DadosAplicativo dados) override {
        // Recorded before the possible failure, so a pairing the handler rejects still counts as
        // received.
        recebidos << dados;
        if (falhar)
            throw AppException(QStringLiteral("Servidor é obrigatório"));
        // Nothing else here makes this a coroutine. As one, it stores the exception in the task
        // for whoever awaits it, instead of throwing out of the call itself.
        co_return;
    }
};

// Each call builds an equal value, so a test can send one copy and compare what arrived with
// another.
DadosAplicativo dadosDeExemplo() {
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = QStringLiteral("v-1");
    dados.cpfCnpj = QStringLiteral("52998224725");
    dados.nomeEmpresa = QStringLiteral("Lanchonete");
    dados.idCliente = 5;
    dados.aplicativo = AplicativoEnum::zelmo;
    return dados;
}

// Punctuated on purpose: the document is kept and sent as typed. Its check digits hold: the first
// weighted sum is 295, remainder 9 by 11, giving 2; the second is 347, remainder 6, giving 5.
const QString kCpf = QStringLiteral("529.982.247-25");
const QString kPing = QStringLiteral(R"({"evento":"ping"})");
const QString kRenovacao = QStringLiteral(R"({"evento":"codigo-expirado"})");

// The screen's state over the real protocol client and our own service.
struct TelaVinculacao : ServicoVinculacao {
    // Held by pointer so a test can destroy the screen while the server and the clock, which
    // belong to the base, go on running.
    std::unique_ptr<VinculacaoController> controller = std::make_unique<VinculacaoController>();

    // Step 2 showing the service's first code, valid for `validade` seconds. Renewals go
    // unanswered until the test answers them.
    bool abrir(int validade) {
        server.setValidade(validade);
        server.setResponderRenovacao(false);
        await(controller->vincularAsync(kCpf));
        // The request can finish before the code has arrived, so the code is polled for. The
        // result is false on timeout, which is why callers wrap abrir() in QVERIFY.
        return QTest::qWaitFor(
            [this] { return controller->codigo() == QStringLiteral("codigo-1"); });
    }
};
} // namespace

// The pairing screen's state: validation of the document, the steps, the countdown that renews
// the code, and where failures go.
class TstVinculacaoController : public QObject {
    Q_OBJECT

private slots:
    void validationOnSubmit_data() {
        QTest::addColumn<QString>("documento");
        // An empty message doubles as the mark of an accepted document, and the test branches on
        // it.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty") << ""
                               << "Campo obrigatório";
        // Spaces alone count as a missing document, not as a malformed one.
        QTest::newRow("blank") << "   "
                               << "Campo obrigatório";
        // One off in the last digit: the same nine leading digits require 25.
        QTest::newRow("cpf failing its check digits") << "529.982.247-24"
                                                      << "CPF/CNPJ inválido";
        // The arithmetic alone would accept this one: the sums are 54 and 65, both leave 10 by 11,
        // and both digits come out as 1. It takes a separate rule to refuse it.
        QTest::newRow("cpf of equal digits") << "111.111.111-11"
                                             << "CPF/CNPJ inválido";
        // The weighted sums are 102 and 120, with remainders 3 and 10, so the digits should be 81.
        QTest::newRow("cnpj failing its check digits") << "11.222.333/0001-80"
                                                       << "CPF/CNPJ inválido";
        QTest::newRow("incomplete") << "529.982"
                                    << "CPF/CNPJ inválido";
        QTest::newRow("valid cpf") << "529.982.247-25"
                                   << "";
        QTest::newRow("valid cnpj") << "11.444.777/0001-61"
                                    << "";
    }
    void validationOnSubmit() {
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        QCOMPARE(controller.erroDocumento(), QString()); // nothing before the first submission

        await(controller.vincularAsync(documento));

        QCOMPARE(controller.erroDocumento(), mensagem);
        if (mensagem.isEmpty()) {
            // The punctuation survives: neither the request nor cpfCnpj() is reduced to digits.
            QCOMPARE(api->documentos, QStringList{documento});
            QCOMPARE(api->aplicativos, {AplicativoVinculadoEnum::tavrik});
            QCOMPARE(controller.cpfCnpj(), documento);
            QCOMPARE(controller.etapa(), 2);
        } else {
            // A refused document leaves no trace besides the message: no request, no stored
            // document, no change of step.
            QVERIFY(api->documentos.isEmpty());
            QCOMPARE(controller.cpfCnpj(), QString());
            QCOMPARE(controller.etapa(), 1);
        }
    }

    void reservesItsBindings() {
        VinculacaoController controller(std::make_shared<FakeApi>());
        QVERIFY(bindingsReserved(&controller));
    }

    void validSubmissionClearsThePreviousMessage() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        // The refusal leaves the controller on step 1, where the command is still accepted, so the
        // same instance can take the second submission.
        await(controller.vincularAsync(QString()));
        QCOMPARE(controller.erroDocumento(), QStringLiteral("Campo obrigatório"));
        await(controller.vincularAsync(kCpf));
        QCOMPARE(controller.erroDocumento(), QString());
    }

    void loadingWhileTheRequestRuns() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        // Must be set before the submission, because the fake reads it during the call.
        api->segurar = true;
        VinculacaoController controller(api);

        // Starts the request without waiting for it; the returned record tells later whether it
        // has finished.
        const auto execucao = iniciar(controller.vincularAsync(kCpf));
        QVERIFY(controller.loading());
        // The step changes when the request ends, not when it starts.
        QCOMPARE(controller.etapa(), 1);
        // A second press while waiting starts nothing.
        controller.vincular(kCpf);
        QCOMPARE(api->documentos.size(), 1);

        api->liberar();
        // Polled, since the suspended request may need turns of the event loop to finish.
        QTRY_VERIFY(execucao->concluido);
        QVERIFY(!controller.loading());
        QCOMPARE(controller.etapa(), 2);
    }

    void stepTwoIgnoresTheCommand() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        await(controller.vincularAsync(kCpf));
        QCOMPARE(controller.etapa(), 2);

        // On step 1 an empty document would set "Campo obrigatório". The message staying empty
        // shows that the command stops before validation.
        await(controller.vincularAsync(QString()));

        QCOMPARE(api->documentos.size(), 1);
        QCOMPARE(controller.erroDocumento(), QString());
    }

    void failureGoesToTheErrorHandlerAndBackToStepOne() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        api->falha = QStringLiteral("Não foi possível conectar ao servidor.");
        VinculacaoController controller(api);
        QSignalSpy falhou(&controller, &VinculacaoController::falhou);

        await(controller.vincularAsync(kCpf));

        QCOMPARE(falhou.count(), 1);
        // The fake throws the bare text; the "Exception: " prefix comes from turning the exception
        // into text.
        QCOMPARE(falhou[0][0].toString(),
                 QStringLiteral("Exception: Não foi possível conectar ao servidor."));
        QVERIFY(!falhou[0][1].toString().isEmpty());
        QCOMPARE(controller.etapa(), 1);
        QVERIFY(!controller.loading());
        // Unlike a document refused by validation, one that passed and then failed to connect is
        // kept.
        QCOMPARE(controller.cpfCnpj(), kCpf);
        // Nothing keeps counting down on step 1.
        QTRY_COMPARE(clock.activeTimers(), 0);
    }

    void codesRestartTheCountdownAndAnEmptyBarRenews() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        // Created before the submission so that the bar started by entering step 2 is counted too.
        QSignalSpy contagem(&controller, &VinculacaoController::contagemChanged);
        await(controller.vincularAsync(kCpf));
        // No code yet: the minimal bar, then a renewal if none came.
        QCOMPARE(contagem.count(), 1);
        QCOMPARE(controller.duracaoContagem(), 1);

        api->onCodigo({QStringLiteral("K7P2"), clock.now().addSecs(90)});
        QCOMPARE(controller.codigo(), QStringLiteral("K7P2"));
        QCOMPARE(controller.dataExpiracao(), clock.now().addSecs(90));
        QCOMPARE(contagem.count(), 2);
        QCOMPARE(controller.duracaoContagem(), 90);

        // 89 of the 90 seconds leave the bar with one to go, so the count is still the first
        // request alone. The next second empties it and brings the second request.
        clock.advance(89s);
        QCOMPARE(api->documentos.size(), 1);
        clock.advance(1s);
        QCOMPARE(api->documentos.size(), 2);
        // The renewal reuses the document kept from the submission.
        QCOMPARE(api->documentos[1], kCpf);
        QCOMPARE(controller.etapa(), 2);
        QCOMPARE(controller.codigo(), QStringLiteral("K7P2")); // until the new code comes

        // The same text again still restarts the bar.
        api->onCodigo({QStringLiteral("K7P2"), clock.now().addSecs(30)});
        QCOMPARE(controller.duracaoContagem(), 30);
        // The second bar runs its own 30 seconds from the new code, and its end brings request
        // number three. The earlier renewal must have finished for this one to start.
        clock.advance(30s);
        QCOMPARE(api->documentos.size(), 3);
    }

    void renewalWhenNoCodeArrives() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        await(controller.vincularAsync(kCpf));

        // With no code the bar lasts one second, so this single step empties it: one submission
        // plus one renewal.
        clock.advance(1s);

        QCOMPARE(api->documentos.size(), 2);
    }

    void codeAlreadyExpiredGivesAOneSecondBar() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        await(controller.vincularAsync(kCpf));
        // The remaining time is -30 seconds, which is raised to the one-second minimum rather than
        // giving a zero or negative bar.
        api->onCodigo({QStringLiteral("OLD1"), clock.now().addSecs(-30)});
        QCOMPARE(controller.duracaoContagem(), 1);

        clock.advance(1s);

        QCOMPARE(api->documentos.size(), 2);
    }

    // While the service is slow to answer, the emptied bar asks for nothing more; the answer's
    // code brings the next renewal, once. A ping marks the end of what the device sent before it.
    void renewalInFlightBlocksTheNext() {
        // The first advance runs 15 seconds past the expiry of a 15-second code, so a renewal sent
        // at second 15 is still waiting at second 30. A shorter limit would turn this into the
        // failure case.
        static_assert(ApiVinculacao::tempoRenovacao > 15s, "the renewals below must not time out");
        TelaVinculacao f;
        QVERIFY(f.abrir(15));

        f.clock.advance(30s); // the code expires halfway; the first ping goes at the end
        QTRY_COMPARE(f.server.contar(kPing), 1);
        // Compared only after the ping has arrived: a second renewal sent earlier on that
        // connection would have been counted by now.
        QCOMPARE(f.server.contar(kRenovacao), 1);
        QCOMPARE(f.controller->codigo(), QStringLiteral("codigo-1"));

        f.server.enviarNovoCodigo(); // the answer, valid for another 15 seconds
        QTRY_COMPARE(f.controller->codigo(), QStringLiteral("codigo-2"));
        // The renewal has to be over before time moves on, or it would block the one the new code
        // brings.
        QTRY_VERIFY(!f.controller->loading());
        f.clock.advance(30s);
        QTRY_COMPARE(f.server.contar(kPing), 2);
        // The second code runs from second 30 to 45 and asks once; the ping at 60 closes the
        // count. Two codes, two renewals.
        QCOMPARE(f.server.contar(kRenovacao), 2);
    }

    void failedRenewalWaitsAndConnectsAgain_data() {
        QTest::addColumn<bool>("semResposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no answer") << true << "Exception: Tempo de conexão excedido.";
        // The text ends at the colon because the test compares only the start; what follows comes
        // from the socket failure.
        QTest::newRow("service closes the socket") << false << "Exception: Erro ao buscar código: ";
    }
    // A failed renewal is reported, not shown; the expired code stays, and the next try comes
    // after the usual wait, on a new connection.
    void failedRenewalWaitsAndConnectsAgain() {
        QFETCH(bool, semResposta);
        QFETCH(QString, mensagem);
        TelaVinculacao f;
        QVERIFY(f.abrir(15));
        // ErrorHandler is shared by the whole process, so the spy starts after the opening and
        // counts just what this renewal reports.
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        QSignalSpy falhou(f.controller.get(), &VinculacaoController::falhou);
        f.clock.advance(15s);
        // The renewal must have reached the service before it goes unanswered or loses its socket,
        // otherwise the failure would not be that of a waiting renewal.
        QVERIFY(f.server.esperarMensagens(1));

        if (semResposta)
            f.clock.advance(ApiVinculacao::tempoRenovacao);
        else
            f.server.fecharConexoes();

        QTRY_COMPARE(reported.count(), 1);
        const QString erro = reported[0][0].toString();
        QVERIFY2(erro.startsWith(mensagem), qPrintable(erro));
        QCOMPARE(falhou.count(), 0);
        QVERIFY(f.server.esperarFechamento());
        QCOMPARE(f.controller->etapa(), 2);
        QCOMPARE(f.controller->codigo(), QStringLiteral("codigo-1"));
        QVERIFY(!f.controller->loading());
        // The expired code would give a one-second bar; after a failure the retry wait takes its
        // place.
        QCOMPARE(f.controller->duracaoContagem(),
                 int(VinculacaoController::esperaNovaTentativa.count()));

        // Tests both sides of the limit: a millisecond short starts nothing, and the last
        // millisecond starts the retry.
        f.clock.advance(VinculacaoController::esperaNovaTentativa - 1ms);
        QVERIFY(!f.controller->loading());
        f.clock.advance(1ms);
        QVERIFY(f.controller->loading());
        // Counts from the start of the test: the opening handshake and the retry's.
        QVERIFY(f.server.esperarHandshakes(2));
        QTRY_COMPARE(f.controller->codigo(), QStringLiteral("codigo-2"));
        // Still the one from the failed attempt: the retry gets its code by connecting, not by
        // sending another renewal message.
        QCOMPARE(f.server.contar(kRenovacao), 1);
        QCOMPARE(reported.count(), 1);
    }

    // Leaving the screen while a renewal waits closes the connection at once and reports nothing.
    void destroyedWhileRenewing() {
        TelaVinculacao f;
        QVERIFY(f.abrir(15));
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        f.clock.advance(15s);
        QVERIFY(f.server.esperarMensagens(1));

        f.controller.reset();

        QVERIFY(f.server.esperarFechamento());
        // Moves past the moment when an abandoned renewal would time out, so a request that
        // outlived the screen would show up as a report or a running timer.
        f.clock.advance(ApiVinculacao::tempoRenovacao);
        QTRY_COMPARE(f.clock.activeTimers(), 0);
        QCOMPARE(reported.count(), 0);
    }

    void duration_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("segundos");
        QTest::newRow("a minute") << 60000 << 60;
        // Whole seconds are cut, not rounded: 2900 ms gives 2, not 3.
        QTest::newRow("truncated") << 2900 << 2;
        QTest::newRow("exactly one") << 1000 << 1;
        // 999 ms is cut to 0 and then raised to the minimum of 1, as are zero and negative
        // remainders.
        QTest::newRow("under one") << 999 << 1;
        QTest::newRow("now") << 0 << 1;
        QTest::newRow("past") << -5000 << 1;
    }
    void duration() {
        QFETCH(int, ms);
        QFETCH(int, segundos);
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        await(controller.vincularAsync(kCpf));
        // The clock stands still between this call and the check, so the remaining time is exactly
        // `ms`.
        api->onCodigo({QStringLiteral("X"), clock.now().addMSecs(ms)});
        QCOMPARE(controller.duration(), segundos);
    }

    void failedRenewalIsReportedAndTriedAgain() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        VinculacaoController controller(api);
        QSignalSpy falhou(&controller, &VinculacaoController::falhou);
        await(controller.vincularAsync(kCpf));
        api->onCodigo({QStringLiteral("K7P2"), clock.now().addSecs(10)});
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        // Set after the first request has succeeded, so only the renewal fails.
        api->falha = QStringLiteral("Tempo de conexão excedido.");

        clock.advance(10s);

        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported[0][0].toString(),
                 QStringLiteral("Exception: Tempo de conexão excedido."));
        QCOMPARE(falhou.count(), 0);
        QVERIFY(!controller.loading());
        QCOMPARE(controller.etapa(), 2);
        QCOMPARE(controller.codigo(), QStringLiteral("K7P2"));
        QCOMPARE(controller.duracaoContagem(),
                 int(VinculacaoController::esperaNovaTentativa.count()));

        api->falha.clear();
        clock.advance(VinculacaoController::esperaNovaTentativa);
        // The submission, the failed renewal and the retry.
        QCOMPARE(api->documentos.size(), 3);
    }

    void pairingGoesToTheHandler() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        // Declared before the controller, which is given just a plain pointer, so the handler is
        // still alive when the controller goes.
        HandlerDeTeste handler;
        VinculacaoController controller(api);
        controller.setHandler(&handler);
        await(controller.vincularAsync(kCpf));

        api->onVinculacao(dadosDeExemplo());

        // No wait is needed: this handler never suspends, so it has finished by the time the
        // callback returns.
        QCOMPARE(handler.recebidos.size(), 1);
        QCOMPARE(handler.recebidos[0], dadosDeExemplo());
    }

    // The device is paired at the service but nothing was stored: the screen says why (and the
    // error handler hears of it), and keeps its step until the code is renewed.
    void handlerFailureIsReportedAndShown() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        HandlerDeTeste handler;
        handler.falhar = true;
        VinculacaoController controller(api);
        controller.setHandler(&handler);
        QSignalSpy falhou(&controller, &VinculacaoController::falhou);
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        await(controller.vincularAsync(kCpf));

        api->onVinculacao(dadosDeExemplo());

        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported[0][0].toString(), QStringLiteral("Exception: Servidor é obrigatório"));
        QCOMPARE(falhou.count(), 1);
        // The two channels differ: the error handler gets the exception's own text, the screen
        // gets it behind an explanatory sentence and a line break.
        QCOMPARE(falhou[0][0].toString(),
                 QStringLiteral("Não foi possível concluir a vinculação.\nErro: Exception: "
                                "Servidor é obrigatório"));
        QVERIFY(!falhou[0][1].toString().isEmpty());
        QCOMPARE(controller.etapa(), 2);
    }

    void testCompanyPassesThroughStepTwo() {
        FakeClock clock;
        PairingSettings settings(QStringLiteral("ws://127.0.0.1:1"));
        HandlerDeTeste handler;
        VinculacaoController controller; // the real protocol client
        controller.setHandler(&handler);

        await(controller.vincularAsync(QStringLiteral("11.222.333/0001-81")));

        // The handler has already received the pairing when the submission completes, without any
        // callback from the test.
        QCOMPARE(handler.recebidos.size(), 1);
        QCOMPARE(handler.recebidos[0].aplicativo, AplicativoEnum::lojaTeste);
        QCOMPARE(controller.etapa(), 2);
        QCOMPARE(controller.codigo(), QString());
        // There is no code to take a duration from, so the bar gets a fixed 300 seconds instead of
        // the one-second minimum.
        QCOMPARE(controller.duracaoContagem(), 300);
    }

    void destroyedWhileRequesting() {
        FakeClock clock;
        auto api = std::make_shared<FakeApi>();
        api->segurar = true;
        auto controller = std::make_unique<VinculacaoController>(api);
        const auto execucao = iniciar(controller->vincularAsync(kCpf));

        controller.reset();
        // The test still owns the fake, and the fake still holds the callback of a controller that
        // is gone. A late code must pass without touching it.
        api->onCodigo({QStringLiteral("LATE"), clock.now().addSecs(60)});
        api->liberar();

        QTRY_VERIFY(execucao->concluido);
        // The suspended submission resumes after its controller was destroyed, and has to end
        // without an exception.
        QCOMPARE(execucao->erro, QString());
    }
};

QTEST_GUILESS_MAIN(TstVinculacaoController)
#include "tst_vinculacao_controller.moc"
