/*
 * Builds order and item entities from loosely filled QML maps, and offers the screens a controller
 * that works without a server. The controller keeps the added orders in one model and derives from
 * it a second one without the finished orders, refreshed whenever an order is added, removed or
 * changes status. Its writes are coroutines that a test can hold until liberar() and make fail by
 * setting an error text; calls are counted or logged so that QML can check them. Fixtures hands
 * out that controller and replaces it on each reset.
 */
#include "pedido_screens_fixtures.h"

#include "app/framework/router.h"
#include "app/modules/pedido/submodules/item/stores/item_pedido_store.h"
#include "app/modules/vinculacao/vinculacao_store.h"
#include "app/shared/enums/status_conexao_enum.h"
#include "app/shared/models/resultado_tarefa.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

#include <QBuffer>
#include <QCoroQml>
#include <QCoroSignal>
#include <QDateTime>
#include <QImage>
#include <QJSValue>

namespace {
// Tells a missing key from an empty value: without the key the result is `padrao`, with a null or
// undefined value it is nothing at all. An order without "atendente" gets "Ana", while one with
// atendente: null has no attendant.
std::optional<QString> textoOpcional(const QVariantMap &dados, const QString &chave,
                                     std::optional<QString> padrao = std::nullopt) {
    if (!dados.contains(chave))
        return padrao;
    const QVariant valor = dados.value(chave);
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    return valor.toString();
}

// A JavaScript array can arrive wrapped in a QJSValue, which has to be unwrapped before toList()
// can see its elements. A missing key gives an empty list.
QVariantList lista(const QVariantMap &dados, const QString &chave) {
    QVariant valor = dados.value(chave);
    if (valor.canConvert<QJSValue>())
        valor = valor.value<QJSValue>().toVariant();
    return valor.toList();
}

// Same unwrapping as in lista(), for the objects nested inside an array.
QVariantMap mapa(QVariant valor) {
    if (valor.canConvert<QJSValue>())
        valor = valor.value<QJSValue>().toVariant();
    return valor.toMap();
}

// Encodes a picture in memory, so no image file is needed: a white block of 60 by 40 pixels
// centred on a 160 by 120 background, with margins of 50 and 40.
QByteArray pngDeExemplo() {
    QImage imagem(160, 120, QImage::Format_RGB32);
    imagem.fill(QColor(0xED, 0x79, 0x23));
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 110; ++x)
            imagem.setPixelColor(x, y, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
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
    // Set before the extras and flavours below, which copy it as their link to the item.
    item.externalId = dados.value(QStringLiteral("externalId"), externalIdPadrao).toString();
    item.codigoPedido = codigoPedido;
    item.descricaoDetalhada = textoOpcional(dados, QStringLiteral("descricaoDetalhada"));
    item.ingredientes = textoOpcional(dados, QStringLiteral("ingredientes"));
    item.modoPreparo = textoOpcional(dados, QStringLiteral("modoPreparo"));
    // "minutos" is the age of the item: the default 5 puts the order time 300 seconds before now.
    item.dataHoraPedido = QDateTime::currentDateTime().addSecs(
        -60 * dados.value(QStringLiteral("minutos"), 5).toLongLong());
    if (item.status == StatusPedidoEnum::finalizado)
        item.dataHoraFinalizadoPreparo = QDateTime::currentDateTime();
    for (const QVariant &complemento : lista(dados, QStringLiteral("complementos")))
        item.complementos.append(
            {.descricao = complemento.toString(), .idItemPedido = item.externalId});
    const bool combo = dados.value(QStringLiteral("combo"), false).toBool();
    const QVariantList sabores = lista(dados, QStringLiteral("sabores"));
    // "combo" has an effect only together with flavours; without them the item keeps its default
    // type.
    if (!sabores.isEmpty())
        item.tipoItem = combo ? TipoItemEnum::combo : TipoItemEnum::multissabor;
    int numero = 0;
    for (const QVariant &sabor : sabores) {
        ++numero;
        // Flavour ids append a counter from 1 to the item's id, as in P1-i1-1. The flavours of a
        // split item share one unit, so four of them get 0.25 each, whereas each part of a combo
        // counts as 1.
        item.sabores.append({.descricao = sabor.toString(),
                             .idItem = item.externalId + u'-' + QString::number(numero),
                             .idItemMisto = item.externalId,
                             .tipoItem = item.tipoItem,
                             .quantidade = combo ? 1.0 : 1.0 / sabores.size()});
    }
    const bool png = dados.value(QStringLiteral("imagemPng"), false).toBool();
    const std::optional<QString> url = textoOpcional(dados, QStringLiteral("imagemUrl"));
    // With neither bytes nor address the item has no image at all, rather than an empty one.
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
    // "tipo" is a position in values(), not the value of the enum, and must lie within that list.
    pedido.tipoPedido = TipoPedidoEnum::values().at(dados.value(QStringLiteral("tipo"), 0).toInt());
    // Three cases: a missing key gives 345, an explicit null leaves the order without a number,
    // and anything else is converted.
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
    // Items without an id of their own are numbered from 1 after the order's code, so order P1
    // gets P1-i1, P1-i2 and so on.
    for (const QVariant &item : lista(dados, QStringLiteral("itens")))
        pedido.itens.append(PedidoScreensFixtures::item(mapa(item), pedido.codigoPedido,
                                                        pedido.codigoPedido + QStringLiteral("-i") +
                                                            QString::number(++numero)));
    return pedido;
}

// The day's view is built on the full list, finished orders included. Members are initialised in
// the order of their declaration, so m_pedidos has to stay declared before m_visaoDoDia.
PedidoControllerFake::PedidoControllerFake(QObject *parent)
    : QObject(parent), m_pedidos(new ObjectListModel(this)),
      m_pedidosFiltrados(new ObjectListModel(this)),
      m_visaoDoDia(new VisaoDoDiaModel(m_pedidos, this)) {
    VinculacaoEntity vinculacao;
    vinculacao.nomeDispositivo = QStringLiteral("Cozinha principal");
    m_vinculacao = VinculacaoStoreFactory::fromEntity(vinculacao, this);
}

// Signals only on a real change, as setError() and setStatusConexao() do.
void PedidoControllerFake::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void PedidoControllerFake::setError(const QString &error) {
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

PedidoStore *PedidoControllerFake::adicionar(const QVariantMap &dados) {
    const QSharedPointer<PedidoStore> compartilhado =
        PedidoStoreFactory::compartilhado(PedidoScreensFixtures::pedido(dados));
    PedidoStore *pedido = compartilhado.data();
    // The map holds a shared reference that keeps the store alive while the models and QML use the
    // plain pointer.
    m_compartilhados.insert(pedido, compartilhado);
    connect(pedido, &PedidoStore::statusChanged, this, &PedidoControllerFake::filtrar);
    m_pedidos->append(pedido);
    filtrar();
    return pedido;
}

// An order that is not in the model is ignored. Dropping the shared reference may destroy the
// store, so `pedido` must not be dereferenced after that step.
void PedidoControllerFake::remover(PedidoStore *pedido) {
    const int row = m_pedidos->indexOf(pedido);
    if (row < 0)
        return;
    m_pedidos->removeAt(row);
    pedido->marcarRemovido();
    pedido->dispose();
    disconnect(pedido, nullptr, this, nullptr);
    m_compartilhados.remove(pedido);
    filtrar();
}

// Edits the filtered model row by row instead of refilling it, so that rows which stay are left
// alone.
void PedidoControllerFake::filtrar() {
    QList<QObject *> desejados;
    for (QObject *objeto : m_pedidos->objects()) {
        // The status itself: derived flags are stale while the status is being written.
        if (static_cast<PedidoStore *>(objeto)->status() != StatusPedidoEnum::finalizado)
            desejados.append(objeto);
    }
    // Goes from the last row up, because a removal shifts only the rows below it, which were
    // already checked.
    for (int linha = m_pedidosFiltrados->count() - 1; linha >= 0; --linha) {
        if (!desejados.contains(m_pedidosFiltrados->get(linha)))
            m_pedidosFiltrados->removeAt(linha);
    }
    // What remains is in the same order as the wanted list, so one pass of inserts completes it.
    // With A, C shown and A, B, C wanted, row 1 holds C instead of B, B goes in there and C then
    // matches on row 2. At the end of the model, get() has to return something other than the
    // wanted order for the insert to happen.
    for (int linha = 0; linha < desejados.size(); ++linha) {
        if (m_pedidosFiltrados->get(linha) != desejados.at(linha))
            m_pedidosFiltrados->insert(linha, desejados.at(linha));
    }
    // Counts the full list, finished orders included, with the status index as the slot; it must
    // stay below 3.
    std::array<int, 3> quantidades{};
    for (QObject *objeto : m_pedidos->objects())
        ++quantidades[static_cast<PedidoStore *>(objeto)->status().index()];
    if (quantidades != m_quantidades) {
        m_quantidades = quantidades;
        emit quantidadesChanged();
    }
}

// The failure travels as a result value carrying the exception, so the coroutines return it
// instead of throwing.
QVariant PedidoControllerFake::falhar() const {
    return QVariant::fromValue(
        ResultadoTarefa::falha(std::make_exception_ptr(AppException(m_falha))));
}

void PedidoControllerFake::setStatusConexao(int status) {
    if (m_statusConexao == status)
        return;
    m_statusConexao = status;
    emit statusConexaoChanged();
}

QString PedidoControllerFake::statusConexaoDescricao() const {
    return StatusConexaoEnum::descricao(StatusConexaoEnum::Value(m_statusConexao));
}

QColor PedidoControllerFake::statusConexaoCor() const {
    return StatusConexaoEnum::cor(StatusConexaoEnum::Value(m_statusConexao));
}

void PedidoControllerFake::visualizarPedido(PedidoStore *pedido,
                                            const QJSValue &statusChangeCallback) {
    // Without a current router the call does nothing.
    if (Router *router = Router::current())
        fireAndForget([](QCoro::Task<QVariant> aberta)
                          -> QCoro::Task<> {
            // The task comes in as a parameter because parameters are moved into the coroutine's
            // frame; a capture would die with the temporary lambda while the coroutine is still
            // suspended.
            co_await std::move(aberta);
        }(router->push(QStringLiteral("../pedido_finalizado/"),
                          {{QStringLiteral("pedido"), QVariant::fromValue(pedido)},
                           {QStringLiteral("statusChangeCallback"),
                            QVariant::fromValue(statusChangeCallback)}})));
}

// Wakes the writes waiting at this moment. It does not turn holding off, so a write started later
// waits for the next call.
void PedidoControllerFake::liberar() {
    emit liberado();
}

QCoro::Task<> PedidoControllerFake::aguardarLiberacao() {
    if (m_segurar)
        co_await qCoro(this, &PedidoControllerFake::liberado);
}

// Counts the request and reports success; neither the orders nor the loading flag and error text
// change.
QCoro::QmlTask PedidoControllerFake::loadFromQml() {
    ++m_cargas;
    emit cargasChanged();
    return []() -> QCoro::Task<QVariant> {
        co_return QVariant::fromValue(ResultadoTarefa::sucesso());
    }();
}

// `pedido` must not be null on entry. The direction flag is raised before the wait, so a held
// write shows as in progress; writing the status the order already has counts as going back.
QCoro::Task<QVariant> PedidoControllerFake::escreverPedido(QPointer<PedidoStore> pedido,
                                                           StatusPedidoEnum status) {
    if (pedido->status().value() < status.value())
        pedido->setAvancandoEtapa(true);
    else
        pedido->setVoltandoEtapa(true);
    co_await aguardarLiberacao();
    // The store may have been destroyed during the wait, and then there is nothing left to update.
    if (!pedido)
        co_return QVariant();
    // Read after the wait, so an error text set while the write was held still counts, and kept so
    // that both checks below agree.
    const QString falha = m_falha;
    if (falha.isEmpty()) {
        // For an order of this controller the status signal runs filtrar() at once, before the
        // items below have changed.
        pedido->setStatus(status);
        for (ItemPedidoStore *item : pedido->itens())
            item->setStatus(status);
    }
    // Clears both flags whichever was raised, on failure as well as on success.
    pedido->setAvancandoEtapa(false);
    pedido->setVoltandoEtapa(false);
    if (!falha.isEmpty())
        co_return falhar();
    co_return QVariant::fromValue(ResultadoTarefa::sucesso());
}

QCoro::QmlTask PedidoControllerFake::alterarStatusProducaoFromQml(PedidoStore *pedido,
                                                                  StatusPedidoEnum status) {
    return escreverPedido(pedido, status);
}

QCoro::Task<QVariant> PedidoControllerFake::escreverItem(QPointer<ItemPedidoStore> item,
                                                         StatusPedidoEnum status) {
    item->setAlterandoStatus(true);
    // Logged before the wait, so held and failing writes appear too. The item's own status is not
    // changed here, even on success.
    m_escritasItens.append(QVariantMap{{QStringLiteral("descricao"), item->descricao()},
                                       {QStringLiteral("status"), status.value()}});
    emit escritasItensChanged();
    co_await aguardarLiberacao();
    if (!item)
        co_return QVariant();
    item->setAlterandoStatus(false);
    if (!m_falha.isEmpty())
        co_return falhar();
    co_return QVariant::fromValue(ResultadoTarefa::sucesso());
}

QCoro::QmlTask PedidoControllerFake::alterarStatusItemFromQml(ItemPedidoStore *item,
                                                              StatusPedidoEnum status) {
    return escreverItem(item, status);
}

// Only logs the request, in a list apart from the writes, and leaves the item as it is.
void PedidoControllerFake::atualizarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status) {
    m_atualizacoesItens.append(QVariantMap{{QStringLiteral("descricao"), item->descricao()},
                                           {QStringLiteral("status"), status.value()}});
    emit atualizacoesItensChanged();
}

// Releases nothing; the count lets a test see that the screen asked for it.
void PedidoControllerFake::dispose() {
    ++m_descartes;
    emit descartesChanged();
}

Fixtures::Fixtures(QObject *parent) : QObject(parent) {
    // Registers QCoro's task type with QML, which the controller's FromQml methods return.
    QCoro::Qml::registerTypes();
    reiniciar();
}

// Makes a store that stays out of the controller's models, unlike adicionar().
PedidoStore *Fixtures::pedido(const QVariantMap &dados) {
    return PedidoStoreFactory::fromEntity(PedidoScreensFixtures::pedido(dados), m_lixeira);
}

void Fixtures::reiniciar() {
    // Views may still hold the old objects for a moment; they go once the events are handled.
    if (m_lixeira)
        m_lixeira->deleteLater();
    m_lixeira = new QObject(this);
    // The controller is a child of this parent, so the next reset destroys both together.
    m_controlador = new PedidoControllerFake(m_lixeira);
    // Sent once the new controller is in place, so bindings that read it again get the new one
    // while the old still awaits deletion.
    emit controladorChanged();
}
