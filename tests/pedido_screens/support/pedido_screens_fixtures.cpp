/*
 * Turns the plain maps of a QML test into order records, feeds them to a fake order source and
 * runs a real board controller over that source. An added order goes into the hub's list and is
 * then announced, and the store handed back is looked up among those of the controller. The hub is
 * shared by the service behind the board and by the object the tests steer, so a switch set there
 * reaches the board's own reads and writes. Each restart ends held operations before it replaces
 * the objects, and notifies QML once the new ones are loaded.
 */
#include "pedido_screens_fixtures.h"

#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "app/shared/coleta_dados_utils.h"
#include "app/shared/status_conexao_enum.h"

#include <QBuffer>
#include <QCoroQml>
#include <QDateTime>
#include <QImage>
#include <QJSValue>
#include <algorithm>

namespace {
// Three outcomes: with the default "Ana", a missing key gives "Ana", null gives no value, and an
// empty string stays a present, empty text.
std::optional<QString> textoOpcional(const QVariantMap &dados, const QString &chave,
                                     std::optional<QString> padrao = std::nullopt) {
    if (!dados.contains(chave))
        return padrao;
    const QVariant valor = dados.value(chave);
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    return valor.toString();
}

// A QML array can arrive wrapped in a QJSValue, so it is unwrapped before the conversion. A
// missing key gives an empty list, and the callers' loops do nothing.
QVariantList lista(const QVariantMap &dados, const QString &chave) {
    QVariant valor = dados.value(chave);
    if (valor.canConvert<QJSValue>())
        valor = valor.value<QJSValue>().toVariant();
    return valor.toList();
}

// Entries of an unwrapped list may be wrapped themselves. A value that is no map gives an empty
// one, hence an item made of defaults.
QVariantMap mapa(QVariant valor) {
    if (valor.canConvert<QJSValue>())
        valor = valor.value<QJSValue>().toVariant();
    return valor.toMap();
}

QByteArray pngDeExemplo() {
    QImage imagem(160, 120, QImage::Format_RGB32);
    imagem.fill(QColor(0xED, 0x79, 0x23));
    // A white block of 60 by 40 pixels, centred: (160 - 60) / 2 = 50 and (120 - 40) / 2 = 40.
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 110; ++x)
            imagem.setPixelColor(x, y, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to infer it from.
    imagem.save(&buffer, "PNG");
    return bytes;
}
} // namespace

ItemPedidoEntity PedidoScreensFixtures::item(const QVariantMap &dados, const QString &codigoPedido,
                                             const QString &externalIdPadrao) {
    ItemPedidoEntity item;
    item.descricao = dados.value(QStringLiteral("descricao"), QStringLiteral("X-Bacon")).toString();
    item.quantidade = dados.value(QStringLiteral("quantidade"), 1).toDouble();
    item.numeroCasasDecimais = dados.value(QStringLiteral("casas"), 0).toInt();
    item.status = StatusPedidoEnum::getByValue(dados.value(QStringLiteral("status"), 0).toInt());
    item.deletado = dados.value(QStringLiteral("deletado"), false).toBool();
    item.observacao = textoOpcional(dados, QStringLiteral("observacao"));
    item.externalId = dados.value(QStringLiteral("externalId"), externalIdPadrao).toString();
    item.codigoPedido = codigoPedido;
    item.idPontoImpressao = dados.value(QStringLiteral("estacao")).toString();
    item.nomePontoImpressao = dados.value(QStringLiteral("nomeEstacao")).toString();
    item.descricaoDetalhada = textoOpcional(dados, QStringLiteral("descricaoDetalhada"));
    item.ingredientes = textoOpcional(dados, QStringLiteral("ingredientes"));
    item.modoPreparo = textoOpcional(dados, QStringLiteral("modoPreparo"));
    // The age is subtracted from now: 5 minutes gives a time 300 seconds ago, so a larger value
    // means an older item.
    item.dataHoraPedido = QDateTime::currentDateTime().addSecs(
        -60 * dados.value(QStringLiteral("minutos"), 5).toLongLong());
    if (item.status == StatusPedidoEnum::finalizado)
        item.dataHoraFinalizadoPreparo = QDateTime::currentDateTime();
    // Complements and flavours copy the item's externalId, which must therefore be set before this
    // point.
    for (const QVariant &complemento : lista(dados, QStringLiteral("complementos")))
        item.complementos.append(
            {.descricao = complemento.toString(), .idItemPedido = item.externalId});
    const bool combo = dados.value(QStringLiteral("combo"), false).toBool();
    const QVariantList sabores = lista(dados, QStringLiteral("sabores"));
    // The type changes only when there are flavours: `combo` alone leaves the default. It is
    // chosen before the loop because each flavour copies it.
    if (!sabores.isEmpty())
        item.tipoItem = combo ? TipoItemEnum::combo : TipoItemEnum::multissabor;
    int numero = 0;
    for (const QVariant &sabor : sabores) {
        ++numero;
        // Flavours of one item share a single unit, while combo parts count whole: three flavours
        // of P1-i1 become P1-i1-1 to P1-i1-3 with 1/3 each, or 1 each in a combo.
        item.sabores.append({.descricao = sabor.toString(),
                             .idItem = item.externalId + u'-' + QString::number(numero),
                             .idItemMisto = item.externalId,
                             .tipoItem = item.tipoItem,
                             .quantidade = combo ? 1.0 : 1.0 / sabores.size()});
    }
    const bool png = dados.value(QStringLiteral("imagemPng"), false).toBool();
    const std::optional<QString> url = textoOpcional(dados, QStringLiteral("imagemUrl"));
    // Either source is enough to create the image, and both may be set. With neither, or with a
    // null URL alone, the item has no image.
    if (png || url)
        item.imagem = ItemPedidoImagemEntity{
            .bytesImagem = png ? std::optional<QByteArray>(pngDeExemplo()) : std::nullopt,
            .urlImagem = url};
    return item;
}

PedidoEntity PedidoScreensFixtures::pedido(const QVariantMap &dados) {
    PedidoEntity pedido;
    pedido.identificador =
        dados.value(QStringLiteral("identificador"), QStringLiteral("12")).toString();
    pedido.tipoPedido = TipoPedidoEnum::values().at(dados.value(QStringLiteral("tipo"), 0).toInt());
    // A missing key gives 345, while an explicit null skips both assignments and leaves the field
    // as the entity initialises it.
    if (!dados.contains(QStringLiteral("numeroAtendimento")))
        pedido.numeroAtendimento = 345;
    else if (const QVariant numero = dados.value(QStringLiteral("numeroAtendimento"));
             numero.isValid() && !numero.isNull())
        pedido.numeroAtendimento = numero.toInt();
    pedido.atendente = textoOpcional(dados, QStringLiteral("atendente"), QStringLiteral("Ana"));
    pedido.observacao = textoOpcional(dados, QStringLiteral("observacao"));
    pedido.externalId = dados.value(QStringLiteral("externalId"), QStringLiteral("7")).toString();
    pedido.codigoPedido =
        dados.value(QStringLiteral("codigoPedido"), QStringLiteral("P1")).toString();
    int numero = 0;
    // The call is qualified because the loop variable hides the function's name. The counter
    // advances for every item, even one with its own externalId, so fallback ids follow position:
    // P1-i1, P1-i2.
    for (const QVariant &item : lista(dados, QStringLiteral("itens")))
        pedido.itens.append(PedidoScreensFixtures::item(mapa(item), pedido.codigoPedido,
                                                        pedido.codigoPedido + QStringLiteral("-i") +
                                                            QString::number(++numero)));
    return pedido;
}

FonteTeste::FonteTeste(std::shared_ptr<FakePedidoHub> hub, QObject *parent)
    : QObject(parent), m_hub(std::move(hub)) {
    // The parameter has been moved from by now, so the connections go through the member.
    connect(m_hub.get(), &FakePedidoHub::buscou, this, &FonteTeste::cargasChanged);
    connect(m_hub.get(), &FakePedidoHub::escreveu, this, &FonteTeste::escritasItensChanged);
    connect(m_hub.get(), &FakePedidoHub::descartou, this, &FonteTeste::descartesChanged);
}

void FonteTeste::setControlador(PedidoController *controlador) {
    m_controlador = controlador;
    // Reads made before this call become the baseline: if loading took one, `cargas` starts at 0
    // and the next read makes it 1.
    m_buscasIniciais = m_hub->buscas;
    emit cargasChanged();
}

void FonteTeste::setSegurar(bool segurar) {
    if (m_hub->segurar == segurar)
        return;
    m_hub->segurar = segurar;
    emit segurarChanged();
}

namespace {
// Empty text means no failure. The getters do the reverse with value_or, so QML sees an empty
// string again.
std::optional<QString> opcional(const QString &texto) {
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}
} // namespace

void FonteTeste::setFalha(const QString &falha) {
    m_hub->falhaEscrita = opcional(falha);
    emit falhaChanged();
}

void FonteTeste::setSegurarLeituras(bool segurar) {
    if (m_hub->segurarLeituras == segurar)
        return;
    m_hub->segurarLeituras = segurar;
    emit segurarLeiturasChanged();
}

void FonteTeste::setFalhaLeitura(const QString &falha) {
    m_hub->falhaGetAll = opcional(falha);
    emit falhaLeituraChanged();
}

void FonteTeste::setStatusConexao(int status) {
    m_statusConexao = status;
    // The cast is unchecked, so the number must be a valid enum value. Setting the same status
    // again reports it again.
    m_hub->reportar(StatusConexaoEnum::Value(status));
    emit statusConexaoChanged();
}

QVariantList FonteTeste::escritasItens() const {
    QVariantList escritas;
    for (const FakePedidoHub::EscritaItens &escrita : m_hub->escritasItens)
        escritas.append(
            QVariantMap{{QStringLiteral("descricao"),
                         escrita.itens.isEmpty() ? QString() : escrita.itens.first().descricao},
                        {QStringLiteral("status"), escrita.status.value()}});
    return escritas;
}

PedidoStore *FonteTeste::adicionar(const QVariantMap &dados) {
    const PedidoEntity registro = PedidoScreensFixtures::pedido(dados);
    // Stored before it is announced, so a read triggered by the change already finds the order.
    m_hub->pedidos.append(registro);
    m_hub->alterar({registro});
    if (!m_controlador)
        return nullptr;
    const QList<PedidoStore *> pedidos = m_controlador->pedidos()->as<PedidoStore>();
    // Both ids are compared because batches of one service share the externalId. The search runs
    // right after the announcement, so it finds only a store the board has added by then;
    // otherwise the result is null.
    const auto achado = std::find_if(pedidos.cbegin(), pedidos.cend(), [&](PedidoStore *pedido) {
        return pedido->externalId() == registro.externalId &&
               pedido->codigoPedidoItem() == registro.codigoPedido;
    });
    return achado == pedidos.cend() ? nullptr : *achado;
}

void FonteTeste::remover(PedidoStore *pedido) {
    if (!pedido)
        return;
    // The ids are copied first, as the removal below may make the board drop this store.
    const QString externalId = pedido->externalId();
    const QString codigo = pedido->codigoPedidoItem();
    m_hub->pedidos.removeIf([&](const PedidoEntity &registro) {
        return registro.externalId == externalId && registro.codigoPedido == codigo;
    });
    m_hub->remover(externalId, codigo);
}

void FonteTeste::liberar() {
    m_hub->liberar();
}

void FonteTeste::liberarLeituras() {
    // Reads are numbered from 1, so with three made so far this releases 1, 2 and 3.
    for (int busca = 1; busca <= m_hub->buscas; ++busca)
        m_hub->liberarLeitura(busca);
}

void FonteTeste::soltarTudo() {
    // The switches go off before the release, so an operation started by one that ends is not held
    // in turn.
    m_hub->segurar = false;
    m_hub->segurarLeituras = false;
    liberar();
    liberarLeituras();
}

Fixtures::Fixtures(QObject *parent) : QObject(parent) {
    QCoro::Qml::registerTypes();
    reiniciar();
}

Fixtures::~Fixtures() {
    // These hooks are static and would outlive the object, so both are emptied here.
    ColetaDadosUtils::setEnvio({});
    ColetaDadosUtils::setLeitorVinculacao({});
}

PedidoStore *Fixtures::pedido(const QVariantMap &dados) {
    // The store's parent is the current m_lixeira, so it dies with it at the next restart.
    return PedidoStoreFactory::fromEntity(PedidoScreensFixtures::pedido(dados), m_lixeira);
}

PainelRetirada *Fixtures::painelRetirada() {
    auto *painel = new PainelRetirada(nullptr, 10, nullptr, m_lixeira);
    return painel;
}

void Fixtures::reiniciar() {
    // Views may still hold the old objects for a moment; they go once the events are handled.
    if (m_fonte)
        m_fonte->soltarTudo();
    if (m_lixeira)
        m_lixeira->deleteLater();
    // Parent of the new controller, source and stores, so one deletion takes them all. Being a
    // child of the fixtures, it also goes when they do.
    m_lixeira = new QObject(this);

    auto vinculacoes = std::make_shared<FakeVinculacaoService>();
    VinculacaoEntity vinculacao;
    vinculacao.base = BaseEntity::novo();
    vinculacao.nomeDispositivo = QStringLiteral("Cozinha principal");
    vinculacao.idPontoImpressao = QStringLiteral("5");
    vinculacao.dadosAplicativo.aplicativo = AplicativoEnum::quastel;
    vinculacoes->armazenada = vinculacao;
    // Telemetry reads this pairing and sends nothing.
    ColetaDadosUtils::setLeitorVinculacao(leitorColetaDados(vinculacoes));
    ColetaDadosUtils::setEnvio([](ColetaDados::DadosEvento) {});

    auto hub = std::make_shared<FakePedidoHub>();
    m_hubs.append(hub);
    // The service gets this same hub every time it asks, so orders added by a test survive a
    // reconnection.
    std::shared_ptr<PedidoHub> fonte = hub;
    auto service = std::make_shared<PedidoService>(
        [fonte]() -> QCoro::Task<std::shared_ptr<PedidoHub>> { co_return fonte; });
    m_controlador = new PedidoController(vinculacoes, service, nullptr, {}, m_lixeira);
    m_fonte = new FonteTeste(hub, m_lixeira);
    // Waits for the load to end before the baseline of reads is taken, so the initial ones are not
    // counted.
    QCoro::waitFor(m_controlador->load());
    m_fonte->setControlador(m_controlador);
    // Serves both properties, and comes last so that QML reads the new controller and source
    // together.
    emit controladorChanged();
}
