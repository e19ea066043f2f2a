/*
 * Tests how an order source is chosen for a pairing, and how the simulated store behaves as one.
 * The selection tests bind a module around a fake pairing service, set the board options through
 * the environment, then examine what PedidoHub::newInstance() returns. The simulated store is used
 * directly, mostly on a fake clock, so that the one-second writes and the 20-second edits happen
 * only when a test advances the time. The board options are shared by the whole process, so tests
 * that change them reload or reset them through scope guards as they leave.
 */
#include "app/framework/injector.h"
#include "app/framework/module.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/pedido/hubs/pedido_hub_expo.h"
#include "app/modules/pedido/hubs/pedido_hub_loja_teste.h"
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/modules/pedido/widgets/formatacao_pedido.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "test_utils.h"
#include "utils/core/app_settings.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {
// Gives newInstance() what it needs to build a source, with the pairing service replaced by a fake
// whose stored pairing the test chooses.
class HubModule : public Module {
public:
    explicit HubModule(std::shared_ptr<FakeVinculacaoService> vinculacoes)
        : m_vinculacoes(std::move(vinculacoes)) {}
    void binds(Binds &binds) override {
        // The fake is bound as a single instance, so the test and the sources share it. The
        // sources are bound as factories, because newInstanceFollowsThePairing() expects two calls
        // to give two objects.
        binds.instance<IVinculacaoService>(m_vinculacoes);
        binds.factory<PedidoHubLojaTeste>(
            [](Injector &) { return std::make_shared<PedidoHubLojaTeste>(); });
        binds.factory<PedidoHubQuastel>(construct<PedidoHubQuastel, IVinculacaoService>);
        binds.factory<ZelmoCloudApi>(construct<ZelmoCloudApi, IVinculacaoService>);
        binds.factory<PedidoHubZelmo>(construct<PedidoHubZelmo, IVinculacaoService, ZelmoCloudApi>);
    }

private:
    std::shared_ptr<FakeVinculacaoService> m_vinculacoes;
};

// A pairing with just a product and station 5. The write tests pass the same "5" when they mean
// the pairing's own station.
VinculacaoEntity vinculacao(AplicativoEnum aplicativo) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.idPontoImpressao = QStringLiteral("5");
    v.dadosAplicativo.aplicativo = aplicativo;
    return v;
}

// Makes one item for each time, all on the same day, so that only the time of day can decide the
// order. Each item repeats the order's code, which lets the sorting test notice items that ended
// up under another order.
PedidoEntity pedidoComHoras(const QString &codigo, const QList<QTime> &horas) {
    PedidoEntity pedido{.externalId = QStringLiteral("7"), .codigoPedido = codigo};
    for (const QTime &hora : horas)
        pedido.itens.append(ItemPedidoEntity{.dataHoraPedido = QDateTime(QDate(2024, 3, 5), hora),
                                             .codigoPedido = codigo});
    return pedido;
}

QStringList codigos(const QList<PedidoEntity> &pedidos) {
    QStringList resultado;
    for (const PedidoEntity &pedido : pedidos)
        resultado.append(pedido.codigoPedido);
    return resultado;
}
} // namespace

class TstPedidoHub : public QObject {
    Q_OBJECT

private slots:
    // A new source of the paired product at every call, or why there is none.
    void newInstanceFollowsThePairing_data() {
        // An empty optional leaves the fake with no stored pairing, while a default AplicativoEnum
        // is a pairing that names no product. The two fail with different messages, so they are
        // separate rows.
        QTest::addColumn<std::optional<AplicativoEnum>>("aplicativo");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("fonte"); // class of the source, when there is one
        QTest::addColumn<QString>("expo");  // expo_stations
        QTest::newRow("no pairing")
            << std::optional<AplicativoEnum>() << u"Aplicativo não está vinculado."_qs << QString()
            << QString();
        QTest::newRow("quastel") << std::optional(AplicativoEnum::quastel) << QString()
                                 << u"PedidoHubQuastel"_qs << QString();
        QTest::newRow("zelmo") << std::optional(AplicativoEnum::zelmo) << QString()
                               << u"PedidoHubZelmo"_qs << QString();
        // For this product a list of stations changes the class of the source, and "all" is
        // refused because the list itself is needed. The simulated store takes "all" and keeps its
        // class.
        QTest::newRow("zelmo, expo") << std::optional(AplicativoEnum::zelmo) << QString()
                                     << u"PedidoHubExpo"_qs << u"3,4"_qs;
        QTest::newRow("zelmo, expo of every station")
            << std::optional(AplicativoEnum::zelmo)
            << u"A visão de expedição na nuvem precisa da lista de estações (expo_stations)."_qs
            << QString() << u"all"_qs;
        QTest::newRow("lojaTeste, expo") << std::optional(AplicativoEnum::lojaTeste) << QString()
                                         << u"PedidoHubLojaTeste"_qs << u"all"_qs;
        QTest::newRow("lojaTeste") << std::optional(AplicativoEnum::lojaTeste) << QString()
                                   << u"PedidoHubLojaTeste"_qs << QString();
        QTest::newRow("pindra") << std::optional(AplicativoEnum::pindra)
                                << u"Aplicativo não suportado."_qs << QString() << QString();
        QTest::newRow("no product") << std::optional(AplicativoEnum())
                                    << u"Aplicativo não suportado."_qs << QString() << QString();
    }
    void newInstanceFollowsThePairing() {
        QFETCH(std::optional<AplicativoEnum>, aplicativo);
        QFETCH(QString, falha);
        QFETCH(QString, fonte);
        QFETCH(QString, expo);
        // The variable has to be in place before the two reloads, settings first and options
        // second, for newInstance() to see this row's stations.
        ScopedEnv estacoes("TAVRIK_BOARD_EXPO_STATIONS", expo.toUtf8());
        AppSettings::reload();
        OpcoesQuadro::instance()->recarregar();
        const auto restaurar = qScopeGuard([] {
            AppSettings::reload();
            OpcoesQuadro::instance()->recarregar();
        });
        auto vinculacoes = std::make_shared<FakeVinculacaoService>();
        if (aplicativo)
            vinculacoes->armazenada = vinculacao(*aplicativo);
        auto scope = ModuleScope::bind(std::make_shared<HubModule>(vinculacoes), nullptr);

        if (!falha.isEmpty()) {
            // await() rethrows what the coroutine threw, so the failure arrives here as an
            // AppException. QFAIL returns from the test, so a source that was built by mistake
            // cannot pass.
            try {
                await(PedidoHub::newInstance(*scope));
                QFAIL("newInstance should have failed");
            } catch (const AppException &e) {
                QCOMPARE(e.message(), falha);
            }
            return;
        }
        const std::shared_ptr<PedidoHub> primeira = await(PedidoHub::newInstance(*scope));
        const std::shared_ptr<PedidoHub> segunda = await(PedidoHub::newInstance(*scope));
        // Names the source by trying each known class in turn. A class that is not listed gives
        // "outra", which no row expects, so it fails the comparison.
        const auto classe = [](const std::shared_ptr<PedidoHub> &hub) {
            if (std::dynamic_pointer_cast<PedidoHubQuastel>(hub))
                return u"PedidoHubQuastel"_qs;
            if (std::dynamic_pointer_cast<PedidoHubLojaTeste>(hub))
                return u"PedidoHubLojaTeste"_qs;
            if (std::dynamic_pointer_cast<PedidoHubZelmo>(hub))
                return u"PedidoHubZelmo"_qs;
            if (std::dynamic_pointer_cast<PedidoHubExpo>(hub))
                return u"PedidoHubExpo"_qs;
            return u"outra"_qs;
        };
        QCOMPARE(classe(primeira), fonte);
        QCOMPARE(classe(segunda), fonte);
        // Callers must not share a source: each one is disposed by itself below.
        QVERIFY(primeira != segunda);
        await(primeira->dispose());
        await(segunda->dispose());
    }

    // The on-premises source is made for the screen it serves: the pickup screen reads finished
    // batches for its minutes, the expo view its stations as written.
    void quastelSourceFollowsTheScreen_data() {
        // The pickup minutes are set to 7 for every row, but only the "retirada" mode is expected
        // to use them; the other rows expect 0.
        QTest::addColumn<QByteArray>("modo");
        QTest::addColumn<QByteArray>("estacoes");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("expo");
        QTest::addColumn<bool>("todas");
        QTest::addColumn<QStringList>("lidas");
        QTest::newRow("the board")
            << QByteArray("cozinha") << QByteArray() << 0 << false << false << QStringList{};
        QTest::newRow("the pickup screen")
            << QByteArray("retirada") << QByteArray() << 7 << false << false << QStringList{};
        // The text "3, 01,2" becomes 3, 1, 2: spaces and the leading zero go, and the order stays
        // as written instead of being sorted.
        QTest::newRow("expo stations") << QByteArray("cozinha") << QByteArray("3, 01,2") << 0
                                       << true << false << QStringList{u"3"_qs, u"1"_qs, u"2"_qs};
        // "all" raises its own flag and leaves the list empty, so an empty list does not by itself
        // tell whether the expo view is on.
        QTest::newRow("expo, every station")
            << QByteArray("cozinha") << QByteArray("all") << 0 << true << true << QStringList{};
    }
    void quastelSourceFollowsTheScreen() {
        QFETCH(QByteArray, modo);
        QFETCH(QByteArray, estacoes);
        QFETCH(int, minutos);
        QFETCH(bool, expo);
        QFETCH(bool, todas);
        QFETCH(QStringList, lidas);
        // Made before the variables are set, because a failing check returns from the test at once
        // and they must still be removed. They are unset before the reloads, or the reloads would
        // read this row's values again.
        const auto restaurar = qScopeGuard([] {
            qunsetenv("TAVRIK_BOARD_MODE");
            qunsetenv("TAVRIK_BOARD_PICKUP_MINUTES");
            qunsetenv("TAVRIK_BOARD_EXPO_STATIONS");
            AppSettings::reload();
            OpcoesQuadro::instance()->recarregar();
        });
        qputenv("TAVRIK_BOARD_MODE", modo);
        qputenv("TAVRIK_BOARD_PICKUP_MINUTES", "7");
        qputenv("TAVRIK_BOARD_EXPO_STATIONS", estacoes);
        AppSettings::reload();
        OpcoesQuadro::instance()->recarregar();
        auto vinculacoes = std::make_shared<FakeVinculacaoService>();
        vinculacoes->armazenada = vinculacao(AplicativoEnum::quastel);
        auto scope = ModuleScope::bind(std::make_shared<HubModule>(vinculacoes), nullptr);
        const std::shared_ptr<PedidoHub> hub = await(PedidoHub::newInstance(*scope));
        // The mode is read through the concrete class, so the cast also checks that the pairing
        // led to this source.
        const auto quastel = std::dynamic_pointer_cast<PedidoHubQuastel>(hub);
        QVERIFY(quastel);
        QCOMPARE(quastel->modo().minutosFinalizados, minutos);
        QCOMPARE(quastel->modo().expo, expo);
        QCOMPARE(quastel->modo().todas, todas);
        QCOMPARE(quastel->modo().estacoes, lidas);
        await(hub->dispose());
    }

    void ordenarPedidosByEarliestItem_data() {
        QTest::addColumn<QList<PedidoEntity>>("pedidos");
        QTest::addColumn<QStringList>("esperado");
        // The earliest times are A 10:05, B 9:50 and C 10:00, which gives B, C, A. C lists its
        // later item first: going by the first item, 10:30, would put it after A.
        QTest::newRow("earliest item decides")
            << QList<PedidoEntity>{pedidoComHoras(u"A"_qs, {QTime(10, 5)}),
                                   pedidoComHoras(u"B"_qs, {QTime(9, 50), QTime(11, 0)}),
                                   pedidoComHoras(u"C"_qs, {QTime(10, 30), QTime(10, 0)})}
            << QStringList{u"B"_qs, u"C"_qs, u"A"_qs};
        // A runs from 9:00 to 12:00 and B has only 9:30. A comes first by its earliest item; by
        // its latest it would come second.
        QTest::newRow("later items do not count")
            << QList<PedidoEntity>{pedidoComHoras(u"A"_qs, {QTime(9, 0), QTime(12, 0)}),
                                   pedidoComHoras(u"B"_qs, {QTime(9, 30)})}
            << QStringList{u"A"_qs, u"B"_qs};
        // An order without items has no time to compare, and must go to the end instead of ahead
        // of the dated ones.
        QTest::newRow("order without items last")
            << QList<PedidoEntity>{pedidoComHoras(u"A"_qs, {}),
                                   pedidoComHoras(u"B"_qs, {QTime(9, 30)})}
            << QStringList{u"B"_qs, u"A"_qs};
        QTest::newRow("empty") << QList<PedidoEntity>() << QStringList();
    }
    void ordenarPedidosByEarliestItem() {
        QFETCH(QList<PedidoEntity>, pedidos);
        QFETCH(QStringList, esperado);
        // The list is sorted in place and returned by reference. Comparing the addresses proves
        // that no copy was made, so the checks below can read the caller's own list.
        QList<PedidoEntity> &ordenados = PedidoHub::ordenarPedidos(pedidos);
        QCOMPARE(&ordenados, &pedidos);
        QCOMPARE(codigos(pedidos), esperado);
        // Records move whole.
        for (const PedidoEntity &pedido : pedidos) {
            for (const ItemPedidoEntity &item : pedido.itens)
                QCOMPARE(item.codigoPedido, pedido.codigoPedido);
        }
    }

    void simulatedStoreInventsFiveOrders_data() {
        // The two options are independent: colours change the kinds of the orders, attention words
        // add notes. The four rows cover each alone, both and neither.
        QTest::addColumn<bool>("cores");
        QTest::addColumn<bool>("palavras");
        QTest::newRow("como sempre") << false << false;
        QTest::newRow("cores") << true << false;
        QTest::newRow("palavras de atenção") << false << true;
        QTest::newRow("ambas") << true << true;
    }

    void simulatedStoreInventsFiveOrders() {
        QFETCH(bool, cores);
        QFETCH(bool, palavras);
        OpcoesQuadro *opcoes = OpcoesQuadro::instance();
        // The present values are captured before the setters run, and the guard puts them back
        // even when a check below returns early.
        const auto restaurar = qScopeGuard(
            [opcoes, antes = opcoes->coresTipo(), palavrasAntes = opcoes->palavrasAtencao()] {
                opcoes->setCoresTipo(antes);
                opcoes->setPalavrasAtencao(palavrasAntes);
            });
        opcoes->setCoresTipo(cores);
        opcoes->setPalavrasAtencao(palavras ? QStringList{u"alergia"_qs} : QStringList{});
        // A fixed time makes the item times exact: order 3 is three minutes old, so its items must
        // read 14:04.
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        PedidoHubLojaTeste hub;
        // The 1 that opens the third group is the UUID version, the time-based one, and the 8, 9,
        // a or b that opens the fourth is the standard variant.
        const QRegularExpression uuidV1(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs);
        QSet<QString> ids;

        // The filter and its parameter are passed to show that the simulated store pays them no
        // attention: five orders come back all the same.
        const QList<PedidoEntity> pedidos = await(hub.getAll(
            vinculacao(AplicativoEnum::lojaTeste), u"ignored = :x"_qs, QVariantMap{{u"x"_qs, 1}}));

        QCOMPARE(pedidos.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const PedidoEntity &pedido = pedidos.at(i);
            const QString codigo = QString::number(i);
            QCOMPARE(pedido.codigoPedido, codigo);
            // With colours on, order i takes the i-th kind of tipos(); with them off, all five are
            // table orders.
            QCOMPARE(pedido.tipoPedido,
                     cores ? PedidoHubLojaTeste::tipos().at(i) : TipoPedidoEnum::mesa);
            QCOMPARE(pedido.atendente, std::optional(u"Garçom"_qs));
            // The two notes go to different places: the order's note to order 1 only, the item's
            // note to the first item of order 3.
            QCOMPARE(pedido.observacao, palavras && i == 1
                                            ? std::optional(PedidoHubLojaTeste::observacaoPedido())
                                            : std::nullopt);
            bool ok = false;
            const int identificador = pedido.identificador.toInt(&ok);
            QVERIFY(ok && identificador >= 1 && identificador <= 999);
            // An empty optional compares as less than 1, so the first half fails before the second
            // could dereference it.
            QVERIFY(pedido.numeroAtendimento >= 1 && *pedido.numeroAtendimento <= 999);
            QVERIFY2(uuidV1.match(pedido.externalId).hasMatch(), qPrintable(pedido.externalId));
            ids.insert(pedido.externalId);
            QVERIFY(pedido.itens.size() >= 1 && pedido.itens.size() <= 9);
            // Orders 0 to 2 are waiting, 3 and 4 in preparation. Every item has the stage of its
            // order, which is why the order's own status() must agree further down.
            const StatusPedidoEnum status =
                i >= 3 ? StatusPedidoEnum::emAndamento : StatusPedidoEnum::aguardando;
            for (const ItemPedidoEntity &item : pedido.itens) {
                QVERIFY(PedidoHubLojaTeste::produtos().contains(item.descricao));
                QCOMPARE(item.quantidade, 1.0);
                QCOMPARE(item.numeroCasasDecimais, 0);
                QVERIFY(item.complementos.isEmpty() && item.sabores.isEmpty());
                QCOMPARE(item.tipoItem, TipoItemEnum::normal);
                QVERIFY(uuidV1.match(item.externalId).hasMatch());
                ids.insert(item.externalId);
                QCOMPARE(item.status, status);
                QVERIFY(!item.deletado);
                QCOMPARE(item.dataHoraPedido, clock.now().addSecs(-60 * i));
                QCOMPARE(item.codigoPedido, codigo);
                QVERIFY(!item.imagem && !item.descricaoDetalhada && !item.modoPreparo &&
                        !item.ingredientes && !item.dataHoraFinalizadoPreparo);
                // Compares addresses, not contents, since two items of an order may be the same
                // product. This works because the loop goes over the list by reference.
                const bool observado = palavras && i == 3 && &item == &pedido.itens.first();
                QCOMPARE(item.observacao, observado
                                              ? std::optional(PedidoHubLojaTeste::observacaoItem())
                                              : std::nullopt);
            }
            QCOMPARE(pedido.status(), status);
        }
        // One order of each kind the board colours apart.
        QSet<int> grupos;
        for (const PedidoEntity &pedido : pedidos)
            grupos.insert(FormatacaoPedido::grupoTipo(pedido.tipoPedido));
        QCOMPARE(grupos.size(), cores ? 5 : 1);
        // The set holds the ids of orders and items together, so it reaches the full count only if
        // no id occurs twice. Five orders of two items each, for example, would need 5 + 10 = 15
        // ids.
        QCOMPARE(ids.size(), qsizetype(5) + std::accumulate(pedidos.cbegin(), pedidos.cend(),
                                                            qsizetype(0), [](qsizetype n, auto &p) {
                                                                return n + p.itens.size();
                                                            }));
    }

    void simulatedStoreProductsAndDraws() {
        const QStringList &produtos = PedidoHubLojaTeste::produtos();
        QCOMPARE(produtos.size(), 21);
        QCOMPARE(produtos.first(), u"Coca-Cola"_qs);
        QCOMPARE(produtos.at(4), u"Água"_qs);
        QCOMPARE(produtos.at(10), u"Hambuguer"_qs);
        QCOMPARE(produtos.last(), u"Pizza de chocolate"_qs);
        // A set drops duplicates, so a size of 21 again means that no product is listed twice.
        QCOMPARE(QSet<QString>(produtos.cbegin(), produtos.cend()).size(), 21);

        // Draws stay within 1..n and reach both ends.
        QSet<int> vistos;
        // With even draws, the chance of missing one of three values in 400 tries is (2/3) to the
        // power of 400, so the test does not fail by bad luck.
        for (int i = 0; i < 400; ++i) {
            const int sorteado = PedidoHubLojaTeste::sortear(3);
            QVERIFY(sorteado >= 1 && sorteado <= 3);
            vistos.insert(sorteado);
        }
        QCOMPARE(vistos, (QSet<int>{1, 2, 3}));
    }

    void simulatedStoreIsAlwaysConnected() {
        FakeClock clock;
        PedidoHubLojaTeste hub;
        QList<StatusConexaoEnum::Value> status;
        connect(&hub, &PedidoHub::statusConexaoChanged, this,
                [&](StatusConexaoEnum::Value s) { status << s; });
        // Counts the signals that report changes, removals, reconnection and unpairing together,
        // since none of them may come.
        int chamadas = 0;
        connect(&hub, &PedidoHub::pedidosAlterados, this, [&] { ++chamadas; });
        connect(&hub, &PedidoHub::pedidoRemovido, this, [&] { ++chamadas; });
        connect(&hub, &PedidoHub::reconectado, this, [&] { ++chamadas; });
        connect(&hub, &PedidoHub::desvinculado, this, [&] { ++chamadas; });

        await(hub.monitorarPedidos(vinculacao(AplicativoEnum::lojaTeste)));
        // Exactly one status, and it has arrived by the time monitorarPedidos() completes.
        QCOMPARE(status, QList{StatusConexaoEnum::conectado});
        await(hub.monitorarVinculo(vinculacao(AplicativoEnum::lojaTeste)));
        // A minute spans three of the 20-second steps at which simulatedStoreEditsItsOrders() sees
        // edits; here it must pass in silence.
        clock.advance(std::chrono::minutes(1));
        QCOMPARE(chamadas, 0);

        // With neither host nor port the connection test still succeeds, so a pairing for the
        // simulated store needs no address.
        VinculacaoEntity vazia;
        vazia.dadosAplicativo.host = QString();
        vazia.dadosAplicativo.porta = QString();
        QVERIFY(await(hub.testarConexao(vazia)));
        await(hub.dispose());
    }

    // While the board marks edits, the simulated store edits its open orders in turn, every 20 s:
    // adds an item, cancels one (adds one to an order with a single item), changes a quantity; an
    // edit carries the statuses written meanwhile. Off, it edits nothing.
    void simulatedStoreEditsItsOrders() {
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        const auto restaurar = qScopeGuard([] { OpcoesQuadro::instance()->recarregar(); });
        PedidoHubLojaTeste hub;
        QList<PedidoEntity> alterados;
        connect(&hub, &PedidoHub::pedidosAlterados, this,
                [&](const QList<PedidoEntity> &pedidos) { alterados += pedidos; });
        OpcoesQuadro::instance()->setMinutosAlteracao(5);
        const QList<PedidoEntity> pedidos =
            await(hub.getAll(vinculacao(AplicativoEnum::lojaTeste)));
        await(hub.monitorarPedidos(vinculacao(AplicativoEnum::lojaTeste)));
        // Written before the first edit, so that the edit of this order can be checked for
        // carrying the new status.
        QCoro::Task<> escrita =
            hub.alterarStatusProducao(pedidos[0].codigoPedido, std::nullopt, pedidos[0].externalId,
                                      u"5"_qs, StatusPedidoEnum::emAndamento);
        // The write waits on the fake clock, so the clock is advanced before the task is awaited.
        // Awaiting first would wait for a second that never passes.
        clock.advance(std::chrono::seconds(1));
        await(std::move(escrita));
        // Cancelled items stay in the list marked as deleted, so they are counted as zero here. A
        // cancellation thus shows as a smaller sum, not as a shorter list.
        const auto quantidade = [](const PedidoEntity &pedido) {
            double soma = 0;
            for (const ItemPedidoEntity &item : pedido.itens)
                soma += item.deletado ? 0 : item.quantidade;
            return soma;
        };

        // The write took one second, so this reaches 19 s, just short of the first edit. The 41 s
        // that follow reach 60 s, which takes in the edits at 20, 40 and 60 s.
        clock.advance(std::chrono::seconds(18));
        QCOMPARE(alterados.size(), 0);
        clock.advance(std::chrono::seconds(41));
        QCOMPARE(alterados.size(), 3);
        QCOMPARE(alterados[0].externalId, pedidos[0].externalId);
        // The first edit adds an item to order 0, and the order has the status written at the
        // first second, not the one it was made with.
        QCOMPARE(alterados[0].itens.size(), pedidos[0].itens.size() + 1);
        QCOMPARE(alterados[0].status(), StatusPedidoEnum::emAndamento);
        QCOMPARE(alterados[1].externalId, pedidos[1].externalId);
        // Each item starts with a quantity of 1, so cancelling one lowers the sum by 1. An order
        // with a single item gains one instead, which keeps it from being left empty.
        QCOMPARE(quantidade(alterados[1]) - quantidade(pedidos[1]),
                 pedidos[1].itens.size() > 1 ? -1.0 : 1.0);
        QCOMPARE(alterados[2].externalId, pedidos[2].externalId);
        // The third edit changes a quantity: as many items as before, but a sum greater by 1.
        QCOMPARE(alterados[2].itens.size(), pedidos[2].itens.size());
        QCOMPARE(quantidade(alterados[2]), quantidade(pedidos[2]) + 1);

        // A second store, started with the marking off, reports into the same list. The first is
        // disposed before the clock moves, so a count still at 3 after two minutes, six steps'
        // worth, shows that neither of them edits.
        PedidoHubLojaTeste desligado;
        OpcoesQuadro::instance()->setMinutosAlteracao(0);
        connect(&desligado, &PedidoHub::pedidosAlterados, this,
                [&](const QList<PedidoEntity> &pedidos) { alterados += pedidos; });
        await(desligado.getAll(vinculacao(AplicativoEnum::lojaTeste)));
        await(desligado.monitorarPedidos(vinculacao(AplicativoEnum::lojaTeste)));
        await(hub.dispose());
        clock.advance(std::chrono::minutes(2));
        QCOMPARE(alterados.size(), 3);
    }

    // With the expo view on, the simulated store's orders have items at three named stations at
    // different stages, and keep what is written: a write naming one of them is that station's,
    // any other the whole order's.
    void simulatedStoreExpo_data() {
        // The stages are numbers here: 0 is waiting, 1 in preparation, 2 finished. The second
        // order starts as 1, 2, 0.
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<int>("status");
        // The second order (Cozinha in preparation, Bar finished, Sobremesas waiting) afterwards.
        QTest::addColumn<QList<int>>("esperado");
        // Station 30 is the third one: only its 0 becomes 1, giving 1, 2, 1.
        QTest::newRow("one station forward") << u"30"_qs << 1 << QList<int>{1, 2, 1};
        // A stage may also go back: station 20, the second one, drops from 2 to 0 and the others
        // keep theirs.
        QTest::newRow("one station back") << u"20"_qs << 0 << QList<int>{1, 0, 0};
        // Station 5 is none of the three, so the write applies to the whole order and all of them
        // become 2.
        QTest::newRow("the pairing's: every station") << u"5"_qs << 2 << QList<int>{2, 2, 2};
    }
    void simulatedStoreExpo() {
        QFETCH(QString, estacao);
        QFETCH(int, status);
        QFETCH(QList<int>, esperado);
        FakeClock clock;
        const auto restaurar = qScopeGuard([] { OpcoesQuadro::instance()->recarregar(); });
        // Set before the store makes its orders, since it decides what they are: four orders
        // spread over stations, not the usual five.
        OpcoesQuadro::instance()->setExpoTodas(true);
        PedidoHubLojaTeste hub;
        const VinculacaoEntity v = vinculacao(AplicativoEnum::lojaTeste);
        const QList<PedidoEntity> pedidos = await(hub.getAll(v));
        QCOMPARE(pedidos.size(), 4);
        // Lists the stations in the order they first appear, each with the stage of its first
        // item. Further items of a station are skipped, so the result has one number per station.
        const auto estagios = [](const PedidoEntity &pedido) {
            QList<int> porEstacao;
            QStringList nomes;
            for (const ItemPedidoEntity &item : pedido.itens) {
                if (!nomes.contains(item.nomePontoImpressao)) {
                    nomes << item.nomePontoImpressao;
                    porEstacao << item.status.value();
                }
            }
            return std::pair(nomes, porEstacao);
        };
        const QStringList estacoes{u"Cozinha"_qs, u"Bar"_qs, u"Sobremesas"_qs};
        QCOMPARE(estagios(pedidos[0]), std::pair(estacoes, QList<int>{0, 0, 0}));
        QCOMPARE(estagios(pedidos[1]), std::pair(estacoes, QList<int>{1, 2, 0}));
        QCOMPARE(estagios(pedidos[3]).second, (QList<int>{2, 2, 2}));

        QCoro::Task<> escrita =
            hub.alterarStatusProducao(pedidos[1].codigoPedido, std::nullopt, pedidos[1].externalId,
                                      estacao, StatusPedidoEnum::getByValue(status));
        clock.advance(std::chrono::seconds(1));
        await(std::move(escrita));
        // Reads the orders again from the same store. The id must be the same as before, which
        // shows that the orders were kept and not invented anew.
        const QList<PedidoEntity> depois = await(hub.getAll(v));
        QCOMPARE(depois[1].externalId, pedidos[1].externalId);
        QCOMPARE(estagios(depois[1]).second, esperado);
        // The order next to it is untouched, so the write went by the order and not by the station
        // alone.
        QCOMPARE(estagios(depois[0]).second, (QList<int>{0, 0, 0}));
        await(hub.dispose());
    }

    void simulatedStoreWritesTakeASecond() {
        FakeClock clock;
        PedidoHubLojaTeste hub;
        bool terminou = false;
        // The coroutine uses its captures through this lambda object, so the lambda has a name and
        // lives until the task is awaited at the end. Called as a temporary, it would be gone
        // before the write resumes.
        auto escrever = [&]() -> QCoro::Task<> {
            // No getAll() has come before, so the store is asked to write an order it has not
            // handed out; the write still completes after its second.
            co_await hub.alterarStatusProducao(u"0"_qs, std::nullopt, u"x"_qs, u"5"_qs,
                                               StatusPedidoEnum::emAndamento);
            terminou = true;
        };
        QCoro::Task<> escrita = escrever();
        // The task has started and stopped at the store's delay; no time has passed yet.
        QVERIFY(!terminou);
        // 999 ms are not enough and the next one completes the second, which pins the delay to
        // exactly 1000 ms.
        clock.advance(std::chrono::milliseconds(999));
        QVERIFY(!terminou);
        clock.advance(std::chrono::milliseconds(1));
        // Polled, because the coroutine may resume only once the event loop runs.
        QTRY_VERIFY(terminou);
        await(std::move(escrita));
    }
};

QTEST_MAIN(TstPedidoHub)
#include "tst_pedido_hub.moc"
