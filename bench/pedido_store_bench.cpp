// Cost of the board's order stores: 500 open orders of 10 items, one simulated minute of clock
// ticks, and one recomputation of every order's merged item list. Run on demand:
//   build/bench/pedido_store_bench
#include "app/modules/pedido/stores/pedido_store.h"
#include "fake_clock.h"
#include "utils/core/property_update_group.h"
#include "utils/extensions/date_time_extension.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {
// Only the last items of an order follow itensPorPedido: pedido() writes items 0 to 6 by hand and
// loops from 7, so a value under 7 would still give seven items while the report printed the
// smaller number.
constexpr int pedidos = 500;
constexpr int itensPorPedido = 10;

// CPU time of the whole process, all threads summed and time asleep left out. Only the difference
// between two readings means anything.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// glibc counts blocks served by mmap apart from those in its arenas, so both fields are added;
// without hblkhd, large allocations would go missing.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The second field of statm is the resident set in pages, hence the multiplication by the page
// size. A file that can't be opened or parsed gives 0.
size_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// Callers pass n * 100 + position, which keeps external ids unique across orders while an order
// has at most 100 items: order 3, position 5 becomes "it-305".
ItemPedidoEntity item(const QString &descricao, int n, const QDateTime &hora) {
    return ItemPedidoEntity{.descricao = descricao,
                            .descricaoDetalhada = QStringLiteral("Descrição de ") + descricao,
                            .dataHoraPedido = hora,
                            .quantidade = 1,
                            .externalId = QStringLiteral("it-%1").arg(n),
                            .modoPreparo = QStringLiteral("Chapa"),
                            .ingredientes = QStringLiteral("Pão, carne, queijo"),
                            .codigoPedido = QStringLiteral("B1")};
}

// Ten items that list as seven lines: three equal burgers, two equal drinks, a two-flavour pizza,
// a fractional portion and three distinct items with add-ons.
PedidoEntity pedido(int n, const QDateTime &agora) {
    // Spreads the orders over three hours so their clock texts differ: order 200 starts 200 % 180
    // = 20 minutes before agora.
    const QDateTime hora = agora.addSecs(-60 * (n % 180));
    QList<ItemPedidoEntity> itens;
    for (int i = 0; i < 3; ++i)
        itens << item(QStringLiteral("X-Bacon"), n * 100 + i, hora);
    for (int i = 3; i < 5; ++i)
        itens << item(QStringLiteral("Coca-Cola 350ml"), n * 100 + i, hora);
    ItemPedidoEntity pizza = item(QStringLiteral("Pizza G"), n * 100 + 5, hora);
    pizza.tipoItem = TipoItemEnum::multissabor;
    // The two halves add up to the pizza's quantity of 1, and idItemMisto ties each flavour to the
    // pizza's external id.
    for (const QString &sabor : {QStringLiteral("Calabresa"), QStringLiteral("Marguerita")})
        pizza.sabores << SaborItemEntity{.descricao = sabor,
                                         .idItem = pizza.externalId + sabor,
                                         .idItemMisto = pizza.externalId,
                                         .tipoItem = TipoItemEnum::multissabor,
                                         .quantidade = 0.5};
    itens << pizza;
    ItemPedidoEntity picanha = item(QStringLiteral("Picanha"), n * 100 + 6, hora);
    picanha.numeroCasasDecimais = 3;
    picanha.quantidade = 0.45;
    itens << picanha;
    for (int i = 7; i < itensPorPedido; ++i) {
        ItemPedidoEntity lanche = item(QStringLiteral("Lanche %1").arg(i), n * 100 + i, hora);
        lanche.complementos << ComplementoItemEntity{QStringLiteral("Bacon extra"),
                                                     lanche.externalId}
                            << ComplementoItemEntity{QStringLiteral("Sem cebola"),
                                                     lanche.externalId};
        lanche.observacao = QStringLiteral("Bem passado");
        itens << lanche;
    }
    return PedidoEntity{.identificador = QString::number(n),
                        .numeroAtendimento = n,
                        .externalId = QString::number(1000 + n),
                        .tipoPedido = TipoPedidoEnum::mesa,
                        .atendente = QStringLiteral("Ana"),
                        .itens = itens,
                        .codigoPedido = QStringLiteral("B1")};
}

// What one tick would cost without observable properties: the clock text of one order computed
// by a plain function.
QString textoSimples(const QDateTime &primeiroItem) {
    // Milliseconds to whole minutes, the remainder dropped. 125 minutes give 2 hours and 125 - 120
    // = 5, shown as "02:05"; padding never cuts, so 100 hours would keep three digits.
    const qint64 minutos = DateTimeExtension::elapsedTime(primeiroItem).count() / 60000;
    const qint64 horas = minutos / 60;
    return QString::number(horas).rightJustified(2, u'0') + u':' +
           QString::number(minutos - 60 * horas).rightJustified(2, u'0');
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(20, 0)));

    std::vector<PedidoEntity> entidades;
    for (int n = 0; n < pedidos; ++n)
        entidades.push_back(pedido(n, clock.now()));

    // Memory: the stores only, the records they were built from excluded.
    malloc_trim(0);
    // Read after the trim, which hands free pages back to the system; otherwise stores could fill
    // pages already counted as resident and their growth would look too small.
    const size_t heapAntes = heapInUse();
    const size_t rssAntes = residentBytes();
    double inicio = cpuSeconds();
    // Owns the stores until main ends and, being declared after clock and app, is destroyed before
    // them. Its pointer array falls inside the measured heap, at about 8 bytes per order.
    std::vector<std::unique_ptr<PedidoStore>> stores;
    for (const PedidoEntity &entidade : entidades)
        stores.emplace_back(PedidoStoreFactory::fromEntity(entidade));
    const double construcao = cpuSeconds() - inicio;
    const size_t heapDepois = heapInUse();
    const size_t rssDepois = residentBytes();

    // One minute of ticks of the shared second tick.
    const int ticks = 60;
    // Orders start whole minutes before 20:00, so the sixtieth tick is the one that completes a
    // new minute; the average mixes it with 59 ticks in which the minute stays the same.
    inicio = cpuSeconds();
    for (int i = 0; i < ticks; ++i)
        clock.advance(std::chrono::seconds(1));
    const double porTick = (cpuSeconds() - inicio) / ticks;

    // Runs after the clock has advanced, over the same 500 orders and 60 rounds, so both per-tick
    // figures compare directly. Keeping the last text for the final report gives the computation a
    // visible use.
    inicio = cpuSeconds();
    QString ultimo;
    for (int i = 0; i < ticks; ++i) {
        for (const auto &store : stores)
            ultimo = textoSimples(store->dataHoraPrimeiroItem());
    }
    const double porTickBase = (cpuSeconds() - inicio) / ticks;

    // One recomputation of every order's merged list: one burger of each order goes to
    // preparation, which splits its line.
    inicio = cpuSeconds();
    // Index 1 is the second burger: the line of three becomes two waiting and one in preparation.
    // The change stays in the stores for the measurements below.
    for (const auto &store : stores)
        store->itens()[1]->setStatus(StatusPedidoEnum::emAndamento);
    const double recomputacao = cpuSeconds() - inicio;

    // A whole order advanced in one action: ten status writes, one recomputation.
    inicio = cpuSeconds();
    for (const auto &store : stores) {
        // Declared inside the loop so that each order's group closes before the next order begins,
        // and within the timed span. It needs a name: an unnamed temporary would end before the
        // first write.
        const PropertyUpdateGroup acao;
        // The second burger already has this status from the previous measurement, so nine of the
        // ten item writes bring a new value.
        for (ItemPedidoStore *item : store->itens())
            item->setStatus(StatusPedidoEnum::emAndamento);
        store->setStatus(StatusPedidoEnum::emAndamento);
    }
    const double avanco = cpuSeconds() - inicio;

    // Baseline for the recomputation: copying every order's items once.
    inicio = cpuSeconds();
    // Summing the add-ons gives the copies a printed result. Three items with two add-ons each
    // make 6 per order, 3000 in total.
    qsizetype copiados = 0;
    for (const auto &store : stores) {
        for (const ItemPedidoStore *item : store->itens())
            copiados += item->toEntity().complementos.size();
    }
    const double copia = cpuSeconds() - inicio;

    // Counted after the status writes, so the total describes orders already advanced rather than
    // the seven lines of a fresh one.
    qsizetype linhas = 0;
    for (const auto &store : stores)
        linhas += store->itensAguardandoModel()->count();

    // Takes seconds and prints microseconds: 0.0025 becomes "2500.0".
    const auto us = [](double segundos) { return QString::number(segundos * 1e6, 'f', 1); };
    const auto kib = [](double bytes) { return QString::number(bytes / 1024.0, 'f', 1); };
    out << "pedido_store_bench: " << pedidos << " open orders x " << itensPorPedido << " items\n";
    out << "  build all stores:          " << us(construcao) << " us CPU ("
        << us(construcao / pedidos) << " us per order)\n";
    out << "  memory per order:          " << kib(double(heapDepois - heapAntes) / pedidos)
        << " KiB heap, " << kib(double(rssDepois - rssAntes) / pedidos) << " KiB resident\n";
    out << "  clock tick (all orders):   " << us(porTick) << " us CPU per tick ("
        << us(porTick / pedidos) << " us per order); plain text function: " << us(porTickBase)
        << " us, ratio " << QString::number(porTick / porTickBase, 'f', 2) << "\n";
    out << "  merged list, one item:     " << us(recomputacao) << " us CPU for all orders ("
        << us(recomputacao / pedidos) << " us per order); copying the items: " << us(copia)
        << " us, ratio " << QString::number(recomputacao / copia, 'f', 2) << "\n";
    out << "  order advance (10 items):  " << us(avanco) << " us CPU for all orders ("
        << us(avanco / pedidos) << " us per order)\n";
    out << "  check: " << linhas << " lines listed, " << clock.activeTimers() << " timer, "
        << stores.front()->formattedTime() << " / " << ultimo << ", " << copiados << "\n";
    // The exit code is 0 whatever the figures; no limit is enforced, so a slowdown shows only in
    // the printed report.
    return 0;
}
