/*
 * Builds orders as JSON and feeds them to a CloudTestServer, so that a client of that server sees
 * orders arrive, advance, get cancelled and leave. Orders start as Pedido, Item and Sabor values,
 * which pedidoJson and itemJson turn into JSON; from then on the server's list is the only record
 * of them, and the later actions read it, change a copy and publish that back. An action returns a
 * sentence about what it did, or an empty text when it found nothing to do, and passo relies on
 * that to try another. Draws come from one seeded generator and times from Clock.
 */
#include "cloud_order_simulator.h"

#include "cloud_test_server.h"
#include "utils/core/clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <cmath>
#include <optional>

namespace {
// Item kinds, order kinds and production statuses as the service numbers them.
enum TipoItem { kNormal = 1, kMultissabor = 2, kCombo = 3 };
// The order of the values matters: avancarItem adds 1 to move an item on, and treats a status
// below kFinalizado as still open.
enum Status { kAguardando = 0, kEmPreparo = 1, kFinalizado = 2 };

// Carries neither a zone nor milliseconds. itemJson appends ".120" to the finishing time while
// avancarItem does not, so a reader of these orders meets both forms.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Two small pictures (32 x 32 PNG): one sent in the order, one served by address.
const QByteArray kBatataPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAcUlEQVR42mP4//8/w0BihlEHDDsHfDti9Z8YMaIdQK"
    "yBMDGqOYBUA+nuAHRxmBgucbIcQI5Fow4YdcCoA4aHA66pOf+nBR51wNBxADZHkAqIsXxoOYAWwT+4HUBNR5DdKB11"
    "wIA7gBqOoLhjMuoAWmMAz55DSi6gGVIAAAAASUVORK5CYII=");
const QByteArray kBurguerPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAaUlEQVR42mP4//8/w0BihlEHjDpgyDjg3jSb/6RgqjqA"
    "VMtJcQTNLCfWEVS3kFQHjTpgcDkgapXNf3rgwesAEM6zkftPS0wwDYw6YEAd8PWE0X964MHrgNGScNQBg8IBo63iUQeM"
    "OAcAAL9+CCbtPhuaAAAAAElFTkSuQmCC");
// Used both to register the picture with the server and to build urlImagem, so the two cannot
// drift apart.
const QString kBurguerPath = QStringLiteral("/imagens/x-burguer.png");

// Kinds count from 1 and the list from 0: tipo 4 reads index 3, "Delivery". A kind outside 1 to 8,
// including the 0 that toInt() gives for a missing field, falls back to "Pedido".
QString tipoPedidoNome(int tipo) {
    static const QStringList nomes{
        QStringLiteral("Mesa"),
        QStringLiteral("Comanda"),
        QStringLiteral("Avulso"),
        QStringLiteral("Delivery"),
        QStringLiteral("Retirada"),
        QStringLiteral("Delivery no local"),
        QStringLiteral("Autoatendimento, retirada"),
        QStringLiteral("Autoatendimento, no local"),
    };
    return nomes.value(tipo - 1, QStringLiteral("Pedido"));
}

// An empty text is sent as an explicit null, so the key stays in the object instead of
// disappearing or holding "".
QJsonValue textoOuNulo(const QString &texto) {
    return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto);
}

// The order object has no code of its own at the top level, so the code is read from its first
// item. An order numbered 7, of tipo 1 and with identificador 12, gives "7 (Mesa 12)"; with no
// items the code part would be blank.
QString titulo(const QJsonObject &pedido) {
    return QStringLiteral("%1 (%2 %3)")
        .arg(pedido.value(QStringLiteral("itens"))
                 .toArray()
                 .at(0)[QStringLiteral("codigoPedido")]
                 .toString(),
             tipoPedidoNome(pedido.value(QStringLiteral("tipo")).toInt()),
             pedido.value(QStringLiteral("identificador")).toString());
}

// A missing "deletado" counts as active, because toBool() on an absent value gives false. The
// demonstration includes an item sent that way.
bool ativo(const QJsonObject &item) {
    return !item.value(QStringLiteral("deletado")).toBool();
}
} // namespace

// The demonstration fills this by position (descricao, quantidade, complementos), so reordering
// the fields means changing those lists too.
struct CloudOrderSimulator::Sabor {
    QString descricao{};
    double quantidade = 1;
    QStringList complementos{};
};

// Items are written with designated initialisers, which must follow the order of declaration here;
// fields left out take the defaults below, that is, one waiting unit of a normal item.
struct CloudOrderSimulator::Item {
    QString descricao{};
    double quantidade = 1;
    int numeroCasasDecimais = 0;
    int tipo = kNormal;
    QString observacao{};
    QString descricaoDetalhada{};
    QString modoPreparo{};
    QString ingredientes{};
    QStringList complementos{};
    QList<Sabor> sabores{};
    bool imagemPorEndereco = false;
    QByteArray imagem{};
    int status = kAguardando;
    // Absent leaves "deletado" out of the object.
    std::optional<bool> deletado = false;
    // Minutes before now when finished; a blank text is sent for an item not finished when set.
    int finalizadoHaMinutos = 0;
    // Has no effect on an item with status kFinalizado, since itemJson checks the status first.
    bool finalizacaoEmBranco = false;
};

// The demonstration fills this by position as well. Several neighbouring fields are texts, so
// swapping two of them would still compile and put the values in the wrong places.
struct CloudOrderSimulator::Pedido {
    int tipo = 1;
    QString identificador{};
    std::optional<int> numeroAtendimento{};
    QString atendente{};
    QString observacao{};
    QList<Item> itens{};
};

// The server is used at once and kept as a plain pointer, so it must not be null and must outlive
// the calls made here. The picture is registered before an order can refer to it. The same seed
// with the same sequence of calls repeats the draws.
CloudOrderSimulator::CloudOrderSimulator(CloudTestServer *server, QString idPontoImpressao,
                                         quint32 seed, QObject *parent)
    : QObject(parent), m_server(server), m_idPontoImpressao(std::move(idPontoImpressao)),
      m_random(seed) {
    m_server->setFile(kBurguerPath, kBurguerPng, QByteArrayLiteral("image/png"));
}

CloudOrderSimulator::~CloudOrderSimulator() = default;

// Turns one item into the object the service would send. segundosAtras is the age of the item: its
// order time is the Clock's now minus that many seconds.
QJsonObject CloudOrderSimulator::itemJson(const Item &item, const QString &externalId,
                                          const QString &codigo, qint64 segundosAtras) const {
    const QDateTime agora = Clock::instance()->now();
    // Each extra names the id of what it belongs to: the item itself for the item's extras, the
    // flavour's own id for a flavour's extras.
    const auto complementos = [](const QStringList &descricoes, const QString &idItemPedido) {
        QJsonArray lista;
        for (const QString &descricao : descricoes)
            lista.append(QJsonObject{{QStringLiteral("descricao"), descricao},
                                     {QStringLiteral("idItemPedido"), idItemPedido}});
        return lista;
    };
    QJsonArray sabores;
    for (qsizetype i = 0; i < item.sabores.size(); ++i) {
        const Sabor &sabor = item.sabores.at(i);
        // Flavour ids extend the item's id and count from 1: the second flavour of "item-7-1" is
        // "item-7-1-2". idItemMisto leads back to the owning item.
        const QString idItem = QStringLiteral("%1-%2").arg(externalId).arg(i + 1);
        sabores.append(QJsonObject{
            {QStringLiteral("descricao"), sabor.descricao},
            {QStringLiteral("idItem"), idItem},
            {QStringLiteral("idItemMisto"), externalId},
            {QStringLiteral("quantidade"), sabor.quantidade},
            {QStringLiteral("tipoItem"), item.tipo}, // the owning item's composition
            {QStringLiteral("complementos"), complementos(sabor.complementos, idItem)},
        });
    }
    // Three outcomes: a time for a finished item, a single blank for an open item that asks for
    // it, and null otherwise. With finalizadoHaMinutos = 2 the time lies 120 seconds before now.
    QJsonValue finalizado(QJsonValue::Null);
    if (item.status == kFinalizado)
        finalizado = agora.addSecs(-60 * item.finalizadoHaMinutos).toString(kTimeFormat) +
                     QStringLiteral(".120");
    else if (item.finalizacaoEmBranco)
        finalizado = QStringLiteral(" ");
    QJsonObject json{
        {QStringLiteral("bytesImagem"),
         item.imagem.isEmpty() ? QJsonValue(QJsonValue::Null)
                               : QJsonValue(QString::fromLatin1(item.imagem.toBase64()))},
        {QStringLiteral("urlImagem"), item.imagemPorEndereco
                                          ? QJsonValue(m_server->rootUrl() + kBurguerPath)
                                          : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("descricao"), item.descricao},
        {QStringLiteral("descricaoDetalhada"), textoOuNulo(item.descricaoDetalhada)},
        {QStringLiteral("quantidade"), item.quantidade},
        {QStringLiteral("complementos"), complementos(item.complementos, externalId)},
        {QStringLiteral("observacao"), textoOuNulo(item.observacao)},
        {QStringLiteral("externalId"), externalId},
        {QStringLiteral("modoPreparo"), textoOuNulo(item.modoPreparo)},
        {QStringLiteral("ingredientes"), textoOuNulo(item.ingredientes)},
        {QStringLiteral("status"), item.status},
        {QStringLiteral("dataHoraPedido"), agora.addSecs(-segundosAtras).toString(kTimeFormat)},
        {QStringLiteral("codigoPedido"), codigo},
        {QStringLiteral("numeroCasasDecimais"), item.numeroCasasDecimais},
        {QStringLiteral("tipo"), item.tipo},
        {QStringLiteral("dataHoraFinalizadoPreparo"), finalizado},
        {QStringLiteral("sabores"), sabores},
    };
    // This tests whether a value is present, not whether it is true: false is still written as
    // false, and only nullopt leaves the key out.
    if (item.deletado)
        json.insert(QStringLiteral("deletado"), *item.deletado);
    return json;
}

// The number alone yields the identifiers: 7 gives the code "7", the order id "pedido-7" and the
// item ids "item-7-1", "item-7-2" and so on. publicarParteBar takes the number back out of the
// order id, so its "pedido-" prefix has to keep exactly one hyphen. The first item is the oldest:
// with segundosAtras 1440 the second one is 1435 seconds old.
QJsonObject CloudOrderSimulator::pedidoJson(const Pedido &pedido, int numero,
                                            qint64 segundosAtras) const {
    const QString codigo = QString::number(numero);
    QJsonArray itens;
    for (qsizetype i = 0; i < pedido.itens.size(); ++i) {
        const QString id = QStringLiteral("item-%1-%2").arg(numero).arg(i + 1);
        // Items are taken a few seconds apart.
        itens.append(itemJson(pedido.itens.at(i), id, codigo, segundosAtras - 5 * i));
    }
    return QJsonObject{
        {QStringLiteral("externalId"), QStringLiteral("pedido-%1").arg(numero)},
        {QStringLiteral("identificador"), pedido.identificador},
        {QStringLiteral("numeroAtendimento"), pedido.numeroAtendimento
                                                  ? QJsonValue(*pedido.numeroAtendimento)
                                                  : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("atendente"), textoOuNulo(pedido.atendente)},
        {QStringLiteral("observacao"), textoOuNulo(pedido.observacao)},
        {QStringLiteral("tipo"), pedido.tipo},
        {QStringLiteral("itens"), itens},
    };
}

// Publishes one order of each kind from 1 to 8, together covering the variants a client must cope
// with: flavours, combos, decimal weights, both ways of sending a picture, blank finishing times,
// and cancelled or absent marks. m_proximoNumero is not reset, so a second call publishes the same
// contents under new numbers and ids.
void CloudOrderSimulator::carregarDemonstracao() {
    const Item pizza{
        .descricao = QStringLiteral("Pizza grande 2 sabores"),
        .tipo = kMultissabor,
        .observacao = QStringLiteral("Bem assada"),
        .complementos = {QStringLiteral("Borda de catupiry")},
        .sabores = {{QStringLiteral("Calabresa"), 0.5, {QStringLiteral("Cebola extra")}},
                    {QStringLiteral("Marguerita"), 0.5, {QStringLiteral("Azeitonas")}}},
    };
    const Item combo{
        .descricao = QStringLiteral("Combo executivo"),
        .tipo = kCombo,
        .sabores = {{QStringLiteral("Filé de frango grelhado"),
                     1,
                     {QStringLiteral("Molho de mostarda")}},
                    {QStringLiteral("Arroz e feijão"), 1, {}},
                    {QStringLiteral("Salada verde"), 1, {}}},
    };
    // Sold by weight: the quantity is 0.385 and numeroCasasDecimais tells the reader to expect
    // three decimals.
    const Item salada{
        .descricao = QStringLiteral("Salada da casa (kg)"),
        .quantidade = 0.385,
        .numeroCasasDecimais = 3,
        .descricaoDetalhada = QStringLiteral("Folhas, tomate-cereja e palmito"),
        .modoPreparo = QStringLiteral("Montar na hora, molho à parte"),
        .ingredientes = QStringLiteral("Alface, rúcula, tomate-cereja, palmito, azeite"),
    };
    // The first member of each pair is the age of the order in seconds, so 24 * 60 is 24 minutes.
    // The list runs from oldest to newest, and numbers are given in that order.
    const QList<std::pair<int, Pedido>> demonstracao{
        {24 * 60,
         {1,
          QStringLiteral("12"),
          std::nullopt,
          QStringLiteral("Carlos"),
          {},
          {{.descricao = QStringLiteral("X-Burguer"),
            .quantidade = 2,
            .observacao = QStringLiteral("Sem cebola"),
            .complementos = {QStringLiteral("Bacon extra"), QStringLiteral("Queijo cheddar")},
            .imagemPorEndereco = true,
            .status = kEmPreparo},
           {.descricao = QStringLiteral("Batata frita"), .imagem = kBatataPng}}}},
        {18 * 60, {2, QStringLiteral("34"), std::nullopt, QStringLiteral("Ana"), {}, {pizza}}},
        {15 * 60, {3, QStringLiteral("101"), 101, QStringLiteral("Bruno"), {}, {combo}}},
        {12 * 60,
         {4,
          QStringLiteral("102"),
          102,
          {},
          QStringLiteral("Entregar na portaria"),
          {salada,
           {.descricao = QStringLiteral("Porção de mandioca"), .finalizacaoEmBranco = true}}}},
        {9 * 60,
         {5,
          QStringLiteral("103"),
          103,
          {},
          {},
          {{.descricao = QStringLiteral("Frango grelhado"),
            .observacao = QStringLiteral("Sem sal")},
           {.descricao = QStringLiteral("X-Salada"), .deletado = true}}}},
        {7 * 60,
         {6,
          QStringLiteral("104"),
          104,
          {},
          {},
          {{.descricao = QStringLiteral("X-Burguer"),
            .imagemPorEndereco = true,
            .status = kFinalizado,
            .finalizadoHaMinutos = 2},
           {.descricao = QStringLiteral("Batata frita"),
            .imagem = kBatataPng,
            .status = kEmPreparo}}}},
        {4 * 60,
         {7,
          QStringLiteral("105"),
          105,
          {},
          {},
          {{.descricao = QStringLiteral("Açaí 500 ml"),
            .complementos = {QStringLiteral("Granola"), QStringLiteral("Leite em pó")}}}}},
        {60,
         {8,
          QStringLiteral("106"),
          106,
          {},
          QStringLiteral("Cliente aguarda no balcão"),
          {{.descricao = QStringLiteral("X-Burguer"), .deletado = std::nullopt},
           {.descricao = QStringLiteral("Porção de mandioca"), .quantidade = 2}}}},
    };
    QJsonArray pedidos;
    for (const auto &[segundosAtras, pedido] : demonstracao)
        pedidos.append(pedidoJson(pedido, m_proximoNumero++, segundosAtras));
    // The demonstration uses up service numbers 101 to 106, so generated orders go on from 107.
    m_proximoAtendimento = 107;
    m_server->setPedidos(m_idPontoImpressao, pedidos);
    // The bar is optional: without an id for it, only the main print point receives orders.
    if (m_idBar.isEmpty())
        return;
    // The bar's list is emptied first, because publicarParteBar adds its orders one at a time.
    m_server->setPedidos(m_idBar, {});
    // These positions index both lists, which share the same order: they are the orders of kinds
    // 1, 3 and 6, with ages of 1440, 900 and 420 seconds.
    for (const qsizetype i : {0, 2, 5})
        publicarParteBar(pedidos.at(i).toObject(), demonstracao.at(i).first);
}

// Publishes to the bar a companion of an order already built: same order id and header fields, but
// with one or two drinks as its items.
void CloudOrderSimulator::publicarParteBar(const QJsonObject &pedido, qint64 segundosAtras) {
    static const QStringList bebidas{QStringLiteral("Refrigerante lata"),
                                     QStringLiteral("Suco de laranja"),
                                     QStringLiteral("Caipirinha"), QStringLiteral("Água com gás")};
    // Takes what follows the first hyphen: "pedido-7" gives "7".
    const QString numero = pedido.value(QStringLiteral("externalId")).toString().section(u'-', 1);
    // The drinks carry the same code as the order's other items; the number stands in if the first
    // item has no code.
    const QString codigo = pedido.value(QStringLiteral("itens"))
                               .toArray()
                               .at(0)[QStringLiteral("codigoPedido")]
                               .toString(numero);
    // Starting from a copy keeps externalId, identificador and the remaining header fields equal
    // on both print points; only "itens" is replaced below.
    QJsonObject parte = pedido;
    QJsonArray itens;
    const int quantas = 1 + sortear(2);
    for (int i = 0; i < quantas; ++i) {
        const Item bebida{.descricao = bebidas.at(sortear(int(bebidas.size()))),
                          .quantidade = double(1 + sortear(2))};
        // The "bar-" prefix keeps these ids apart from the "item-" ids of the same order, for
        // instance "bar-7-1" beside "item-7-1".
        itens.append(itemJson(bebida, QStringLiteral("bar-%1-%2").arg(numero).arg(i + 1), codigo,
                              segundosAtras - 5 * i));
    }
    parte.insert(QStringLiteral("itens"), itens);
    m_server->publicarPedido(m_idBar, parte);
}

// Draws one item of the menu with its variations. Adding, removing or moving a draw here shifts
// the ones that follow, so a given seed would then produce different orders.
CloudOrderSimulator::Item CloudOrderSimulator::itemDoCardapio() {
    static const QStringList sabores{QStringLiteral("Calabresa"), QStringLiteral("Marguerita"),
                                     QStringLiteral("Portuguesa"),
                                     QStringLiteral("Frango com catupiry")};
    static const QStringList observacoes{QStringLiteral("Sem cebola"),
                                         QStringLiteral("Capricha no molho"),
                                         QStringLiteral("Para viagem")};
    Item item;
    switch (sortear(7)) {
    case 0:
        item = {.descricao = QStringLiteral("X-Burguer"), .imagemPorEndereco = true};
        // Must follow the assignment above, which replaces the whole item and would wipe extras
        // set earlier.
        if (sortear(3) == 0)
            item.complementos = {QStringLiteral("Bacon extra")};
        break;
    case 1:
        item = {.descricao = QStringLiteral("Batata frita"), .imagem = kBatataPng};
        break;
    case 2:
        // A weight from 0.2 to 0.8 rounded to grams, to agree with the three decimals declared. A
        // draw of 0.3087 gives 0.38522, which becomes 385 / 1000 = 0.385.
        item = {.descricao = QStringLiteral("Salada da casa (kg)"),
                .quantidade = std::round((0.2 + m_random.generateDouble() * 0.6) * 1000) / 1000,
                .numeroCasasDecimais = 3};
        break;
    case 3: {
        const int primeiro = sortear(int(sabores.size()));
        // Steps 1 to 3 places on from the first flavour and wraps around, so the two flavours
        // always differ. With primeiro = 3 and a draw of 1, (3 + 1 + 1) % 4 is 1.
        const int segundo = (primeiro + 1 + sortear(int(sabores.size()) - 1)) % int(sabores.size());
        item = {.descricao = QStringLiteral("Pizza grande 2 sabores"),
                .tipo = kMultissabor,
                .sabores = {{sabores.at(primeiro), 0.5, {}}, {sabores.at(segundo), 0.5, {}}}};
        if (sortear(2) == 0)
            item.sabores.first().complementos = {QStringLiteral("Cebola extra")};
        break;
    }
    case 4:
        item = {.descricao = QStringLiteral("Combo executivo"),
                .tipo = kCombo,
                .sabores = {{QStringLiteral("Filé de frango grelhado"), 1, {}},
                            {QStringLiteral("Arroz e feijão"), 1, {}}}};
        break;
    case 5:
        item = {.descricao = QStringLiteral("Frango grelhado")};
        break;
    default:
        item = {.descricao = QStringLiteral("Porção de mandioca")};
        break;
    }
    // Only plain items sold by the unit get a quantity of 1 or 2. Pizzas and combos stay at 1, and
    // the salad keeps the weight drawn above.
    if (item.tipo == kNormal && item.numeroCasasDecimais == 0)
        item.quantidade = 1 + sortear(2);
    // Draws 0, 1 and 2 out of ten add a remark, about three items in ten.
    if (sortear(10) < 3)
        item.observacao = observacoes.at(sortear(int(observacoes.size())));
    return item;
}

// Publishes a random order of one to three items. It returns an empty text, before any draw or
// number is used up, once the main print point holds maxPedidos orders; the bar's list is not
// counted.
QString CloudOrderSimulator::novoPedido() {
    if (m_server->pedidos(m_idPontoImpressao).size() >= maxPedidos)
        return {};
    Pedido pedido{.tipo = 1 + sortear(8)};
    static const QStringList atendentes{QStringLiteral("Carlos"), QStringLiteral("Ana"),
                                        QStringLiteral("Bruno")};
    // Kinds 1 and 2 are identified by a table (1 to 40) or a tab (1 to 99), which may repeat
    // between orders. The other kinds take the next service number, which also serves as
    // identificador text.
    if (pedido.tipo <= 2) {
        pedido.identificador = QString::number(1 + sortear(pedido.tipo == 1 ? 40 : 99));
        pedido.atendente = atendentes.at(sortear(int(atendentes.size())));
    } else {
        pedido.numeroAtendimento = m_proximoAtendimento++;
        pedido.identificador = QString::number(*pedido.numeroAtendimento);
        if (pedido.tipo == 3)
            pedido.atendente = atendentes.at(sortear(int(atendentes.size())));
        if (pedido.tipo == 4 && sortear(2) == 0)
            pedido.observacao = QStringLiteral("Troco para 50");
    }
    const int quantos = 1 + sortear(3);
    for (int i = 0; i < quantos; ++i)
        pedido.itens << itemDoCardapio();
    // Items lie 5 seconds apart, so an age of 5 per item keeps them all in the past: three items
    // are 15, 10 and 5 seconds old.
    const QJsonObject json = pedidoJson(pedido, m_proximoNumero++, 5 * quantos);
    m_server->publicarPedido(m_idPontoImpressao, json);
    // About half of the orders also reach the bar. Without a bar the draw is skipped altogether,
    // so the same seed gives another sequence of orders than it does with one.
    if (!m_idBar.isEmpty() && sortear(2) == 0)
        publicarParteBar(json, 5 * quantos);
    return QStringLiteral("Novo pedido %1 com %2 item(ns).").arg(titulo(json)).arg(quantos);
}

// Moves one random open item a step further and publishes its order again. Only the main print
// point is changed; the drinks sent to the bar keep their status.
QString CloudOrderSimulator::avancarItem() {
    const QJsonArray pedidos = m_server->pedidos(m_idPontoImpressao);
    // Holds pairs of order index and item index. The draw is made over items, not orders, so an
    // order with more open items is picked more often.
    QList<std::pair<qsizetype, qsizetype>> candidatos;
    for (qsizetype p = 0; p < pedidos.size(); ++p) {
        const QJsonArray itens = pedidos.at(p)[QStringLiteral("itens")].toArray();
        for (qsizetype i = 0; i < itens.size(); ++i) {
            const QJsonObject item = itens.at(i).toObject();
            if (ativo(item) && item.value(QStringLiteral("status")).toInt() < kFinalizado)
                candidatos.append({p, i});
        }
    }
    if (candidatos.isEmpty())
        return {};
    const auto [p, i] = candidatos.at(sortear(int(candidatos.size())));
    QJsonObject pedido = pedidos.at(p).toObject();
    QJsonArray itens = pedido.value(QStringLiteral("itens")).toArray();
    QJsonObject item = itens.at(i).toObject();
    // Goes from 0 to 1 or from 1 to 2. It cannot pass kFinalizado, because finished items were
    // left out of the candidates.
    const int status = item.value(QStringLiteral("status")).toInt() + 1;
    item.insert(QStringLiteral("status"), status);
    // Writing null for an item in preparation also replaces the blank text that a demonstration
    // item may carry.
    item.insert(QStringLiteral("dataHoraFinalizadoPreparo"),
                status == kFinalizado ? QJsonValue(Clock::instance()->now().toString(kTimeFormat))
                                      : QJsonValue(QJsonValue::Null));
    // The JSON values taken out above are copies, so the item has to be put back into the array
    // and the array into the order before publishing.
    itens.replace(i, item);
    pedido.insert(QStringLiteral("itens"), itens);
    m_server->publicarPedido(m_idPontoImpressao, pedido);
    return QStringLiteral("Pedido %1: %2 %3.")
        .arg(titulo(pedido), item.value(QStringLiteral("descricao")).toString(),
             status == kFinalizado ? QStringLiteral("finalizado") : QStringLiteral("em preparo"));
}

// Cancels one random item that is still waiting; items in preparation or finished are not touched.
QString CloudOrderSimulator::cancelarItem() {
    const QJsonArray pedidos = m_server->pedidos(m_idPontoImpressao);
    QList<std::pair<qsizetype, qsizetype>> candidatos;
    for (qsizetype p = 0; p < pedidos.size(); ++p) {
        const QJsonArray itens = pedidos.at(p)[QStringLiteral("itens")].toArray();
        for (qsizetype i = 0; i < itens.size(); ++i) {
            const QJsonObject item = itens.at(i).toObject();
            if (ativo(item) && item.value(QStringLiteral("status")).toInt() == kAguardando)
                candidatos.append({p, i});
        }
    }
    if (candidatos.isEmpty())
        return {};
    const auto [p, i] = candidatos.at(sortear(int(candidatos.size())));
    QJsonObject pedido = pedidos.at(p).toObject();
    QJsonArray itens = pedido.value(QStringLiteral("itens")).toArray();
    QJsonObject item = itens.at(i).toObject();
    // The item is marked but stays in the array, so item positions hold and titulo still finds the
    // code in the first item, even when that is the one cancelled.
    item.insert(QStringLiteral("deletado"), true);
    itens.replace(i, item);
    pedido.insert(QStringLiteral("itens"), itens);
    m_server->publicarPedido(m_idPontoImpressao, pedido);
    return QStringLiteral("Pedido %1: %2 cancelado.")
        .arg(titulo(pedido), item.value(QStringLiteral("descricao")).toString());
}

// Withdraws one random order with nothing left to prepare, meaning that each of its items is
// finished or cancelled. An order whose items were all cancelled qualifies too, and so would one
// without items.
QString CloudOrderSimulator::removerPedidoFinalizado() {
    QList<QJsonObject> candidatos;
    for (const QJsonValue &value : m_server->pedidos(m_idPontoImpressao)) {
        const QJsonArray itens = value[QStringLiteral("itens")].toArray();
        if (std::all_of(itens.begin(), itens.end(), [](const QJsonValue &item) {
                return !ativo(item.toObject()) ||
                       item[QStringLiteral("status")].toInt() == kFinalizado;
            }))
            candidatos << value.toObject();
    }
    if (candidatos.isEmpty())
        return {};
    const QJsonObject pedido = candidatos.at(sortear(int(candidatos.size())));
    m_server->removerPedido(pedido.value(QStringLiteral("externalId")).toString());
    return QStringLiteral("Pedido %1 entregue e retirado da tela.").arg(titulo(pedido));
}

// Performs one change and returns its description. Out of ten draws, 0 and 1 create an order, 2 to
// 6 advance an item, 7 cancels one, and 8 and 9 remove an order.
QString CloudOrderSimulator::passo() {
    using Acao = QString (CloudOrderSimulator::*)();
    const int sorteio = sortear(10);
    const Acao escolhida = sorteio < 2   ? &CloudOrderSimulator::novoPedido
                           : sorteio < 7 ? &CloudOrderSimulator::avancarItem
                           : sorteio < 8 ? &CloudOrderSimulator::cancelarItem
                                         : &CloudOrderSimulator::removerPedidoFinalizado;
    // When the drawn action has nothing to do, the others are tried in this order. The drawn one
    // may be tried twice, without effect, since an empty result means that nothing changed.
    // Cancelling is not a fallback: it happens only when drawn.
    for (const Acao acao :
         {escolhida, &CloudOrderSimulator::novoPedido, &CloudOrderSimulator::avancarItem,
          &CloudOrderSimulator::removerPedidoFinalizado}) {
        const QString feito = (this->*acao)();
        if (!feito.isEmpty())
            return feito;
    }
    return {};
}

// Runs passo at each tick and emits alteracao only when something changed. The ticker comes from
// the Clock instance, the same source as the order times. Calling this again replaces the ticker
// held in m_ticker.
void CloudOrderSimulator::iniciar(std::chrono::milliseconds intervalo) {
    m_ticker = Clock::instance()->every(intervalo);
    connect(m_ticker.get(), &ClockTicker::tick, this, [this] {
        const QString feito = passo();
        if (!feito.isEmpty())
            emit alteracao(feito);
    });
}

// Lets go of the ticker only: the orders already published stay on the server, the counters keep
// their values, and iniciar can be called again.
void CloudOrderSimulator::parar() {
    m_ticker.reset();
}
