/*
 * Reads a kitchen station's orders from the point of sale's PostgreSQL database, keeps the board
 * current from database notifications, and writes production statuses back. Full reads and reads
 * of notified services fill in one SQL template and turn its rows into orders with
 * pedidosDasLinhas. Both then update m_entregues, the record of which batches the board holds for
 * a service. A notification passes through pedidoModificado, lerDeNovo, lerPendentes and entregar,
 * which signals removed batches and then changed ones. Services are only queued for reading once
 * monitorarPedidos has set m_monitor and until dispose. The reading coroutines test a LifeGuard
 * after a wait, since the hub may be destroyed meanwhile.
 */
#include "pedido_hub_quastel.h"

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/database/local/async_mutex.h"
#include "quastel_notificacao.h"
#include "utils/core/app_exception.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {

using Linha = QVariantMap;

// A composite of composition type 4 (multi-flavour) goes to its own product's station; anything
// else to the station of the item's product. The same rule decides what is shown, whether a
// service is still open here, and what a whole-order write reaches.
QString roteamento(const QString &item, const QString &misto, const QString &produto,
                   const QString &produtoMisto, const QString &ponto) {
    // The station text lands right after an equals sign, so it can be a plain parameter or a whole
    // ANY(...) expression, as destinos builds. Example: a flavour whose product belongs to station
    // 2, inside a type 4 composite whose own product belongs to station 5, matches station 5 only.
    // In a composite of another type the same item matches station 2.
    return QStringLiteral("((%1.id_atendimento_item_misto IS NOT NULL"
                          " AND %2.tipo_produto_composicao = 4"
                          " AND %4.id_ponto_impressao = %5)"
                          " OR (%3.id_ponto_impressao = %5"
                          " AND (%1.id_atendimento_item_misto IS NULL"
                          " OR %2.tipo_produto_composicao <> 4)))")
        .arg(item, misto, produto, produtoMisto, ponto);
}

// The rows of `alias` (an atendimento_item) with the products that route it.
QString juncoesRoteamento(const QString &item, const QString &sufixo) {
    // LEFT JOIN keeps items that belong to no composite. COALESCE takes the item's own product
    // first and falls back to the composite's. The suffix makes the three aliases unique, so the
    // same joins can appear several times in one statement; roteamento must be given names with
    // the same suffix.
    return QStringLiteral(" LEFT JOIN atendimento_item_misto AS misto%2"
                          " ON misto%2.id_atendimento_item_misto = %1.id_atendimento_item_misto"
                          " LEFT JOIN produto AS produto%2"
                          " ON produto%2.id_produto = COALESCE(%1.id_produto, misto%2.id_produto)"
                          " LEFT JOIN produto AS produto_misto%2"
                          " ON produto_misto%2.id_produto = misto%2.id_produto")
        .arg(item, sufixo);
}

// A column the statement did not return reads as an invalid QVariant, so it fails here just as a
// database null does. An empty text is a value and passes.
QString texto(const Linha &row, const QString &coluna) {
    const QVariant valor = row.value(coluna);
    if (valor.isNull())
        throw AppException(QStringLiteral("Valor obrigatório ausente: %1").arg(coluna));
    return valor.toString();
}

std::optional<QString> textoOuNulo(const Linha &row, const QString &coluna) {
    const QVariant valor = row.value(coluna);
    return valor.isNull() ? std::nullopt : std::optional<QString>(valor.toString());
}

// The type is tested as well as the conversion: a text such as "4" would convert but is refused,
// so a column whose type changed shows up as an error. Callers narrow the result to int
// themselves.
qlonglong inteiro(const Linha &row, const QString &coluna) {
    const QVariant valor = row.value(coluna);
    bool ok = false;
    const qlonglong numero = valor.toLongLong(&ok);
    if (valor.isNull() || valor.typeId() != QMetaType::LongLong || !ok)
        throw AppException(QStringLiteral("Valor inteiro obrigatório ausente: %1").arg(coluna));
    return numero;
}

// The type test comes before toBool, which would turn a missing column or a text into some truth
// value without complaint.
bool booleano(const Linha &row, const QString &coluna) {
    const QVariant valor = row.value(coluna);
    if (valor.typeId() != QMetaType::Bool)
        throw AppException(QStringLiteral("Valor lógico obrigatório ausente: %1").arg(coluna));
    return valor.toBool();
}

QDateTime dataHora(const QVariant &valor, const QString &coluna) {
    if (valor.typeId() != QMetaType::QDateTime)
        throw AppException(QStringLiteral("Data e hora obrigatória ausente: %1").arg(coluna));
    // Whole seconds of the stored wall-clock time.
    QDateTime semFracao = valor.toDateTime();
    const QTime hora = semFracao.time();
    // Rebuilding the time from hour, minute and second sets the milliseconds to zero: 12:30:45.678
    // becomes 12:30:45.000. The date is untouched.
    semFracao.setTime(QTime(hora.hour(), hora.minute(), hora.second()));
    return semFracao;
}

std::optional<ItemPedidoImagemEntity> imagem(const Linha &row) {
    const QVariant foto = row.value(QStringLiteral("foto_produto"));
    if (foto.isNull())
        return std::nullopt;
    return ItemPedidoImagemEntity{.bytesImagem = foto.toByteArray()};
}

QList<ComplementoItemEntity> complementos(const Linha &row, const QString &coluna,
                                          const QString &idItemPedido) {
    // A null column gives an empty list and so no complements. Each entry is a JSON text of its
    // own that must be an object with a text "descricao"; a single entry that is not makes the
    // whole read fail, as nothing up to pedidosDasLinhas catches it.
    QList<ComplementoItemEntity> result;
    const QVariantList opcoes = row.value(coluna).toList();
    for (const QVariant &opcao : opcoes) {
        QJsonParseError erro{};
        const QJsonDocument json = QJsonDocument::fromJson(opcao.toString().toUtf8(), &erro);
        // Read before the checks below without risk: object() on a document that is no object
        // gives an empty one, and the missing key then fails isString().
        const QJsonValue descricao = json.object().value(QStringLiteral("descricao"));
        if (erro.error != QJsonParseError::NoError || !json.isObject() || !descricao.isString())
            throw AppException(QStringLiteral("Complemento sem descrição: %1").arg(coluna));
        result.append({.descricao = descricao.toString(), .idItemPedido = idItemPedido});
    }
    return result;
}

StatusPedidoEnum status(const Linha &row) {
    return StatusPedidoEnum::getByValue(int(inteiro(row, QStringLiteral("status_producao_kds"))));
}

TipoItemEnum tipoItem(const Linha &row) {
    return TipoItemEnum::getByValue(
        int(inteiro(row, QStringLiteral("tipo_produto_composicao_produto"))));
}

// Null means the preparation has not been finished and is a normal state; a value of another type
// than date and time is an error.
std::optional<QDateTime> finalizado(const Linha &row) {
    const QString coluna = QStringLiteral("data_hora_finalizado_preparo_kds");
    const QVariant valor = row.value(coluna);
    return valor.isNull() ? std::nullopt : std::optional(dataHora(valor, coluna));
}

int casasDecimais(const Linha &row) {
    const QString coluna = QStringLiteral("numero_casas_decimais_produto");
    // The range is tested on the 64-bit value, before it is narrowed to int, so a huge number
    // cannot wrap round into 0 to 9.
    const qlonglong casas = inteiro(row, coluna);
    if (casas < 0 || casas > 9)
        throw AppException(
            QStringLiteral("Valor fora do intervalo em %1: %2").arg(coluna).arg(casas));
    return int(casas);
}

// The station of the row, read only by the expo view; empty otherwise.
QString estacao(const Linha &row) {
    return textoOuNulo(row, QStringLiteral("id_ponto_impressao_item")).value_or(QString());
}
QString nomeEstacao(const Linha &row) {
    return textoOuNulo(row, QStringLiteral("descricao_ponto_impressao_item")).value_or(QString());
}

// Makes one item from one row. A missing mandatory column throws, and the exception leaves
// pedidosDasLinhas too, so a read gives complete orders or fails as a whole.
ItemPedidoEntity itemSimples(const Linha &row) {
    const QString idItem = texto(row, QStringLiteral("id_atendimento_item"));
    bool numero = false;
    const double quantidade = texto(row, QStringLiteral("qtd_item")).toDouble(&numero);
    // A numeric column may hold 'NaN', which reads as a number but counts nothing.
    if (!numero || !std::isfinite(quantidade))
        throw AppException(QStringLiteral("Invalid double"));
    return ItemPedidoEntity{
        .imagem = imagem(row),
        .descricao = texto(row, QStringLiteral("descricao_produto")),
        .descricaoDetalhada = textoOuNulo(row, QStringLiteral("descricao_detalhada_produto")),
        .dataHoraPedido = dataHora(row.value(QStringLiteral("data_hora_inclusao_item")),
                                   QStringLiteral("data_hora_inclusao_item")),
        .quantidade = quantidade,
        .complementos = complementos(row, QStringLiteral("opcao_produto_item"), idItem),
        .observacao = PedidoHubQuastel::montarObservacaoItem(row),
        .externalId = idItem,
        .modoPreparo = textoOuNulo(row, QStringLiteral("modo_preparo_produto")),
        .ingredientes = textoOuNulo(row, QStringLiteral("ingredientes_produto")),
        .status = status(row),
        .deletado = booleano(row, QStringLiteral("cancelado_item")),
        .codigoPedido = texto(row, QStringLiteral("codigo_pedido")),
        .tipoItem = tipoItem(row),
        .sabores = {},
        .numeroCasasDecimais = casasDecimais(row),
        .dataHoraFinalizadoPreparo = finalizado(row),
        .idPontoImpressao = estacao(row),
        .nomePontoImpressao = nomeEstacao(row),
    };
}

// Makes one item from the rows of one composite; the list must not be empty. The first row speaks
// for the composite's name, status, cancellation and times, and each row adds one flavour. The
// flavours keep their row ids because alterarStatusItens writes those rows, not the composite's
// id.
ItemPedidoEntity itemMisto(const QList<Linha> &rows) {
    const Linha &row = rows.first();
    const QString idMisto = texto(row, QStringLiteral("id_atendimento_item_misto"));
    const TipoItemEnum tipo = tipoItem(row);
    QList<SaborItemEntity> sabores;
    for (const Linha &sabor : rows) {
        const QString idItem = texto(sabor, QStringLiteral("id_atendimento_item"));
        sabores.append({
            .descricao = texto(sabor, QStringLiteral("descricao_produto")),
            .idItem = idItem,
            .idItemMisto = idMisto,
            .tipoItem = tipo,
            .complementos = complementos(sabor, QStringLiteral("opcao_produto_item"), idItem),
            .quantidade = 1.0,
            .observacao = PedidoHubQuastel::montarObservacaoItem(sabor),
        });
    }
    // The quantity is fixed at one with no decimal places, for the flavours as well. The
    // composite's own note is read only for a multissabor item; for other types it stays empty and
    // the notes are found on the flavours.
    return ItemPedidoEntity{
        .imagem = imagem(row),
        .descricao = texto(row, QStringLiteral("descricao_misto")),
        .descricaoDetalhada = textoOuNulo(row, QStringLiteral("descricao_detalhada_produto_misto")),
        .dataHoraPedido = dataHora(row.value(QStringLiteral("data_hora_inclusao_item")),
                                   QStringLiteral("data_hora_inclusao_item")),
        .quantidade = 1.0,
        .complementos = complementos(row, QStringLiteral("opcao_produto_item_misto"), idMisto),
        .observacao = tipo == TipoItemEnum::multissabor
                          ? PedidoHubQuastel::montarObservacaoItem(row, true)
                          : std::nullopt,
        .externalId = idMisto,
        .modoPreparo = textoOuNulo(row, QStringLiteral("modo_preparo_produto_misto")),
        .ingredientes = textoOuNulo(row, QStringLiteral("ingredientes_produto_misto")),
        .status = status(row),
        .deletado = booleano(row, QStringLiteral("cancelado_item")),
        .codigoPedido = texto(row, QStringLiteral("codigo_pedido")),
        .tipoItem = tipo,
        .sabores = sabores,
        .numeroCasasDecimais = 0,
        .dataHoraFinalizadoPreparo = finalizado(row),
        .idPontoImpressao = estacao(row),
        .nomePontoImpressao = nomeEstacao(row),
    };
}

// Builds the order's heading from one row, which stands for all the rows of its group;
// pedidosDasLinhas fills the items afterwards.
PedidoEntity pedido(const Linha &row) {
    const TipoPedidoEnum tipo =
        TipoPedidoEnum::getByValue(int(inteiro(row, QStringLiteral("tipo_atendimento"))));
    // Read as optional because a service may have no number. The mandatory "identificador" is then
    // only demanded where the number is not shown, so a numbered walk-in service passes without
    // it.
    const std::optional<QString> numero = textoOuNulo(row, QStringLiteral("numero_atendimento"));
    // A walk-in service shows its number; one without a number shows what the statement chose.
    const QString identificador = tipo == TipoPedidoEnum::atendimentoAvulso && numero
                                      ? *numero
                                      : texto(row, QStringLiteral("identificador"));
    const QVariant numeroAtendimento = row.value(QStringLiteral("numero_atendimento"));
    // The type is checked apart from texto, which would convert a number to text without a word.
    // The batch code is compared as text in entregar and in the write of a whole order.
    const QVariant codigo = row.value(QStringLiteral("codigo_pedido"));
    if (codigo.typeId() != QMetaType::QString)
        throw AppException(QStringLiteral("codigo_pedido deve ser texto."));
    return PedidoEntity{
        .identificador = identificador,
        .numeroAtendimento =
            numeroAtendimento.isNull()
                ? std::nullopt
                : std::optional<int>(int(inteiro(row, QStringLiteral("numero_atendimento")))),
        .externalId = texto(row, QStringLiteral("id_atendimento")),
        .tipoPedido = tipo,
        .atendente = textoOuNulo(row, QStringLiteral("nome_usuario_atendente")),
        .observacao = textoOuNulo(row, QStringLiteral("obs_atendimento")),
        .itens = {},
        .codigoPedido = codigo.toString(),
    };
}

// Groups keep the order of their first row; rows keep their order inside a group.
template <typename Chave> QList<QList<Linha>> agrupar(const QList<Linha> &rows, Chave chave) {
    QList<QList<Linha>> grupos;
    // Holds each key's index in grupos, not a pointer to the group, because appending a group may
    // move the others in memory. Rows with keys A, B, A give two groups: A with two rows, then B
    // with one.
    QHash<QString, qsizetype> posicao;
    for (const Linha &row : rows) {
        const QString k = chave(row);
        const auto it = posicao.constFind(k);
        if (it == posicao.constEnd()) {
            posicao.insert(k, grupos.size());
            grupos.append({row});
        } else {
            grupos[*it].append(row);
        }
    }
    return grupos;
}

// RETURNING serves two purposes: an empty result tells alterarStatusItens that the row was not
// found, and a returned one names the service to read again if another row of the same write
// fails.
const QString sqlStatusItem =
    QStringLiteral("UPDATE atendimento_item SET status_producao_kds = @statusProducao,"
                   " data_hora_finalizado_preparo_kds = @duracaoPreparo"
                   " WHERE id_atendimento_item = @id RETURNING id_atendimento;");
// For an item that was live on the board: cancelled since, it is not written.
const QString sqlStatusItemVivo =
    QStringLiteral("UPDATE atendimento_item SET status_producao_kds = @statusProducao,"
                   " data_hora_finalizado_preparo_kds = @duracaoPreparo"
                   " WHERE id_atendimento_item = @id AND cancelado IS FALSE"
                   " RETURNING id_atendimento;");

// A write that found none of the rows the cook pressed as the board showed them.
class PedidoAlteradoNoPontoDeVenda : public AppException {
public:
    // A type of its own lets the two write methods catch just this case and queue a new read;
    // other failures pass through them untouched.
    PedidoAlteradoNoPontoDeVenda()
        : AppException(QStringLiteral("O pedido foi alterado no ponto de venda e nada foi "
                                      "gravado. O quadro será atualizado.")) {}
};

// No time becomes a null QVariant, so a status written without a finish time also replaces the one
// stored before.
QVariant dataHoraParametro(const std::optional<QDateTime> &valor) {
    return valor ? QVariant(*valor) : QVariant();
}

} // namespace

// The address is given as a function, so it is taken from the pairing when the database asks for
// it and not when the hub is built. The lambda holds its own shared pointer to the service. A
// pairing without a host gives an empty one.
PedidoHubQuastel::PedidoHubQuastel(std::shared_ptr<IVinculacaoService> vinculacaoService)
    : PedidoHubQuastel(std::make_unique<QuastelDatabase>(
          [vinculacaoService]() -> QCoro::Task<QuastelDatabase::Endereco> {
              const VinculacaoEntity vinculacao = co_await vinculacaoObrigatoria(vinculacaoService);
              co_return QuastelDatabase::Endereco{
                  vinculacao.dadosAplicativo.host.value_or(QString()),
                  vinculacao.dadosAplicativo.porta};
          })) {}

PedidoHubQuastel::PedidoHubQuastel(std::unique_ptr<QuastelDatabase> database)
    : m_database(std::move(database)), m_vezDeEscrever(std::make_shared<AsyncMutex>()) {}

PedidoHubQuastel::~PedidoHubQuastel() = default;

const QList<std::chrono::milliseconds> &PedidoHubQuastel::esperasAposFalha() {
    using namespace std::chrono_literals;
    // The waits between failed reads, indexed by the number of failures in a row;
    // agendarNovaLeitura stays on the last one once the list is used up.
    static const QList<std::chrono::milliseconds> esperas{1s, 2s, 5s, 10s, 30s};
    return esperas;
}

namespace {
const QString &textoModeloPedidos() {
    // Read from the resource once, at the first use, and kept. Without its template the hub cannot
    // ask for anything, so a missing resource ends the program through qFatal.
    static const QString texto = [] {
        QFile arquivo(QStringLiteral(":/sql/pedidos_quastel.sql"));
        if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("Recurso ausente: %s", qPrintable(arquivo.fileName()));
        return QString::fromUtf8(arquivo.readAll());
    }();
    return texto;
}

// Where the routing rule sends an item: one station, or (the expo view) a set of the active ones.
// A station is active unless its display is disabled, as the paired station's own check says.
QString destinos(const PedidoHubQuastel::Modo &modo, const QString &ponto) {
    if (!modo.expo)
        return ponto;
    // The result still fits behind the equals sign that roteamento writes. IS DISTINCT FROM FALSE
    // counts a null as active, where a plain "= TRUE" would leave that station out.
    QString ativas = QStringLiteral("ANY(ARRAY(SELECT estacao_expo.id_ponto_impressao"
                                    " FROM ponto_impressao AS estacao_expo"
                                    " WHERE estacao_expo.tavrik_habilitado IS DISTINCT FROM FALSE");
    if (!modo.todas)
        ativas += QStringLiteral(" AND estacao_expo.id_ponto_impressao = ANY(@estacoes_expo)");
    return ativas + QStringLiteral("))");
}

// A batch of a service the station is done with, kept for the pickup screen while every live
// item of it here was finished lately: the row's batch has a live item here, and none that is
// unfinished or finished before the last minutes. The finish times are the wall-clock time of
// the restaurant, so the database's clock is read at the device's UTC offset.
QString finalizadosRecentes(const QString &destino) {
    // Builds the same subquery for both tests below under different aliases. It refers to the
    // outer atendimento and atendimento_item, so it holds only inside the main statement, and it
    // ends within its WHERE so that the caller can add further AND conditions.
    const auto lote = [&destino](const QString &item, const QString &sufixo) {
        return QStringLiteral("SELECT 1 FROM atendimento_item AS %1").arg(item) +
               juncoesRoteamento(item, sufixo) +
               QStringLiteral(" WHERE %1.id_atendimento = atendimento.id_atendimento"
                              " AND %1.codigo_pedido = atendimento_item.codigo_pedido"
                              " AND %1.cancelado = FALSE"
                              " AND %1.status_producao_kds IS NOT NULL AND ")
                   .arg(item) +
               roteamento(item, u"misto"_qs + sufixo, u"produto"_qs + sufixo,
                          u"produto_misto"_qs + sufixo, destino);
    };
    // Both halves are needed: NOT EXISTS alone is also true for a batch with no live item here.
    // With a limit of 10 minutes, a batch whose items were finished 3 and 12 minutes ago is
    // dropped, because the second one matches NOT EXISTS's subquery; with 3 and 8 minutes it
    // stays.
    return QStringLiteral("\n   OR (EXISTS (") + lote(u"item_lote"_qs, u"_lote"_qs) +
           QStringLiteral(")\n       AND NOT EXISTS (") + lote(u"item_antigo"_qs, u"_antigo"_qs) +
           QStringLiteral(" AND (item_antigo.status_producao_kds <> @status_producao_finalizado"
                          " OR item_antigo.data_hora_finalizado_preparo_kds IS NULL"
                          " OR item_antigo.data_hora_finalizado_preparo_kds"
                          " < (now() AT TIME ZONE make_interval(secs => @deslocamento_utc))"
                          " - make_interval(mins => @minutos_finalizados))))");
}

// The statement with the routing rule in place. With the default mode the added pieces are
// empty, so the statement is the one the board always sent.
QString modeloPedidos(const PedidoHubQuastel::Modo &modo) {
    // Worked out once and used in both places where the rule appears, so the outer rows and the
    // inner test of open items cannot disagree about the station.
    const QString destino = destinos(modo, QStringLiteral("@ponto_impressao"));
    QString modelo = textoModeloPedidos();
    // The outer rule uses aliases the template itself declares, while the inner one uses those
    // juncoesRoteamento makes from the suffix "_interno". Changing that suffix means changing the
    // three names passed to the inner rule too.
    modelo
        .replace(QStringLiteral("{roteamento}"),
                 roteamento(QStringLiteral("atendimento_item"),
                            QStringLiteral("atendimento_item_misto"), QStringLiteral("produto"),
                            QStringLiteral("produto_misto"), destino))
        .replace(QStringLiteral("{juncoes_interno}"),
                 juncoesRoteamento(QStringLiteral("atendimento_item_interno"),
                                   QStringLiteral("_interno")))
        .replace(QStringLiteral("{roteamento_interno}"),
                 roteamento(QStringLiteral("atendimento_item_interno"),
                            QStringLiteral("misto_interno"), QStringLiteral("produto_interno"),
                            QStringLiteral("produto_misto_interno"), destino));
    // One flag governs both marks: they open and close a single pair of parentheses around the
    // condition between them and the added OR. Filling only one would break the statement.
    const bool recentes = modo.minutosFinalizados > 0;
    modelo.replace(QStringLiteral("{abre_recentes}"), recentes ? QStringLiteral("(") : QString())
        .replace(QStringLiteral("{finalizados_recentes}"),
                 recentes ? finalizadosRecentes(destino) + u')' : QString());
    // Each row names the station its routing sends it to.
    modelo
        .replace(QStringLiteral("{colunas_estacao}"),
                 modo.expo
                     ? QStringLiteral(
                           ",\n       estacao_item.id_ponto_impressao AS id_ponto_impressao_item,"
                           "\n       estacao_item.descricao AS descricao_ponto_impressao_item")
                     : QString())
        .replace(QStringLiteral("{juncao_estacao}"),
                 modo.expo
                     ? QStringLiteral(
                           "\nLEFT JOIN ponto_impressao AS estacao_item"
                           "\n    ON estacao_item.id_ponto_impressao"
                           " = CASE WHEN atendimento_item.id_atendimento_item_misto IS NOT NULL"
                           " AND atendimento_item_misto.tipo_produto_composicao = 4"
                           " THEN produto_misto.id_ponto_impressao"
                           " ELSE produto.id_ponto_impressao END")
                     : QString())
        .replace(QStringLiteral("{agrupar_estacao}"),
                 modo.expo ? QStringLiteral(", estacao_item.id_ponto_impressao") : QString());
    // The {filtro} mark is still in the text here; comFiltro fills it last, so one composed
    // template serves both kinds of read.
    return modelo;
}

// Takes its own copy of the template, as QString::replace changes the text in place. The full read
// simply loses the mark; the other kind needs the @ids parameter that lerPedidos adds.
QString comFiltro(QString modelo, PedidoHubQuastel::Filtro filtro) {
    return modelo.replace(QStringLiteral("{filtro}"),
                          filtro == PedidoHubQuastel::Filtro::servicos
                              ? QStringLiteral("AND atendimento.id_atendimento = ANY(@ids)")
                              : QString());
}
} // namespace

QString PedidoHubQuastel::sqlPedidos(Filtro filtro) {
    // The default mode never changes, so its two texts are composed once and shared by later
    // calls.
    static const QString modelo = modeloPedidos({});
    static const QString todos = comFiltro(modelo, Filtro::todos);
    static const QString servicos = comFiltro(modelo, Filtro::servicos);
    return filtro == Filtro::servicos ? servicos : todos;
}

QString PedidoHubQuastel::sqlPedidos(Filtro filtro, const Modo &modo) {
    // With nothing added the mode equals the default one, so the stored text is used. Other modes
    // are composed at each call, because the settings may differ from one hub or moment to the
    // next.
    if (modo.minutosFinalizados <= 0 && !modo.expo)
        return sqlPedidos(filtro);
    return comFiltro(modeloPedidos(modo), filtro);
}

void PedidoHubQuastel::setLerFinalizadosRecentes(int minutos) {
    // Zero turns the feature off, and a negative number counts as zero. Zero also stops
    // lembrarFinalizados from keeping deadlines.
    m_modo.minutosFinalizados = std::max(0, minutos);
}

void PedidoHubQuastel::setExpo(QStringList estacoes, bool todas) {
    // Asking for all stations wins over a list. The list and the error are cleared first, so a
    // call replaces the earlier setting whole instead of adding to it.
    m_modo.expo = todas || !estacoes.isEmpty();
    m_modo.todas = todas;
    m_modo.estacoes.clear();
    m_erroExpo.clear();
    if (todas)
        return;
    // Nine digits at most keep the number below the int limit (999999999 against 2147483647), so
    // toInt below cannot fail. Digits only also means the ids can be joined into an array text
    // without quoting.
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,9}$"));
    for (const QString &estacao : std::as_const(estacoes)) {
        const QString id = estacao.trimmed();
        if (!inteiro.match(id).hasMatch()) {
            // The error is stored instead of thrown, and the mode stays half filled. That is
            // harmless to reads because getAll and monitorarPedidos refuse to go on while the
            // message is set, as does a whole-order write.
            m_erroExpo = QStringLiteral("Estação inválida em expo_stations: \"%1\". Informe os "
                                        "números dos pontos de impressão, separados por vírgula, "
                                        "ou all.")
                             .arg(id);
            return;
        }
        // "01" and "1" are one station.
        const QString numero = QString::number(id.toInt());
        if (!m_modo.estacoes.contains(numero))
            m_modo.estacoes.append(numero);
    }
}

void PedidoHubQuastel::exigirExpoValida() const {
    if (!m_erroExpo.isEmpty())
        throw AppException(m_erroExpo);
}

// The parameters the mode adds (one the statement does not name is not sent).
QVariantMap PedidoHubQuastel::parametrosModo() const {
    QVariantMap parametros;
    // Must stay the same condition under which destinos names @estacoes_expo. The value is
    // PostgreSQL's text form of an array: stations 3 and 7 give {3,7}.
    if (m_modo.expo && !m_modo.todas)
        parametros.insert(QStringLiteral("estacoes_expo"),
                          u'{' + m_modo.estacoes.join(u',') + u'}');
    if (m_modo.minutosFinalizados > 0) {
        parametros.insert(QStringLiteral("minutos_finalizados"), m_modo.minutosFinalizados);
        // Seconds east of UTC, so three hours behind gives -10800. It is taken at each read, which
        // lets a running program follow a change of daylight saving time.
        parametros.insert(QStringLiteral("deslocamento_utc"),
                          QDateTime::currentDateTime().offsetFromUtc());
    }
    return parametros;
}

std::optional<QString> PedidoHubQuastel::montarObservacaoItem(const QVariantMap &row,
                                                              bool isItemMisto) {
    const std::optional<QString> nota =
        textoOuNulo(row, isItemMisto ? QStringLiteral("obs_misto") : QStringLiteral("obs_item"));
    const std::optional<QString> transferencia =
        textoOuNulo(row, QStringLiteral("identificador_transferencia"));
    // Null is returned only when both columns are null. Columns that hold nothing but blanks give
    // an empty text instead.
    if (!nota && !transferencia)
        return std::nullopt;
    QString result = nota.value_or(QString());
    // The line break is added only after a note with visible text, so a transfer alone does not
    // start on an empty line. A note "no salt" and a transfer "Table 4" give two lines; the last
    // trim removes the break when the transfer is blank.
    if (!result.trimmed().isEmpty())
        result += u'\n';
    result += transferencia.value_or(QString());
    return result.trimmed();
}

QList<PedidoEntity> PedidoHubQuastel::pedidosDasLinhas(const QList<QVariantMap> &rows) {
    QList<PedidoEntity> pedidos;
    // One order on the board is one batch of one service, so both go into the key. Service 12 with
    // batches A and B gives two orders, and batch code A in services 12 and 15 gives two as well.
    const auto grupos = agrupar(rows, [](const Linha &row) {
        return row.value(QStringLiteral("codigo_pedido")).toString() + u'-' +
               row.value(QStringLiteral("id_atendimento")).toString();
    });
    for (const QList<Linha> &grupo : grupos) {
        PedidoEntity novo = pedido(grupo.first());
        // The null key (single items) is a group of its own, like any composite. In the expo
        // view a combo whose parts are made at two stations is one composite at each.
        const auto itens = agrupar(grupo, [](const Linha &row) {
            // The "#" keeps composite keys apart from the word "null". Single items gather where
            // the first of them stood: rows single, composite 7, single give both single items
            // first and then the composite.
            const QVariant misto = row.value(QStringLiteral("id_atendimento_item_misto"));
            return misto.isNull() ? QStringLiteral("null")
                                  : u'#' + misto.toString() + u'@' + estacao(row);
        });
        for (const QList<Linha> &subgrupo : itens) {
            // Looking at the first row is enough, since the grouping key already separates rows
            // with a composite from rows without.
            if (subgrupo.first().value(QStringLiteral("id_atendimento_item_misto")).isNull()) {
                for (const Linha &row : subgrupo)
                    novo.itens.append(itemSimples(row));
            } else {
                novo.itens.append(itemMisto(subgrupo));
            }
        }
        pedidos.append(std::move(novo));
    }
    return pedidos;
}

QCoro::Task<> PedidoHubQuastel::conferirPonto(const VinculacaoEntity &vinculacao) {
    QuastelDatabase::SelectOptions ponto;
    ponto.where = QStringLiteral("tavrik_id_vinculacao = @tavrik_id_vinculacao");
    ponto.parameters = {{QStringLiteral("tavrik_id_vinculacao"),
                         vinculacao.dadosAplicativo.idVinculacaoAplicativo}};
    // The station is looked up by the pairing's own id, so a pairing removed at the point of sale
    // finds no row and stops the read with a clear message.
    const QList<QVariantMap> pontos =
        co_await m_database->select(QStringLiteral("ponto_impressao"), ponto);
    if (pontos.isEmpty() || pontos.first().value(QStringLiteral("tavrik_id_vinculacao")).isNull())
        throw AppException(QStringLiteral("Aplicativo não vinculado."));
    // Only an explicit false blocks the station; a null or a missing column counts as enabled, the
    // same reading that destinos gives in SQL.
    const QVariant habilitado = pontos.first().value(QStringLiteral("tavrik_habilitado"));
    if (habilitado.typeId() == QMetaType::Bool && !habilitado.toBool())
        throw AppException(QStringLiteral("Aplicativo não está habilitado.\nPor favor, habilite o "
                                          "aplicativo no cadastro de ponto de impressão."));
}

QCoro::Task<QList<PedidoEntity>> PedidoHubQuastel::lerPedidos(VinculacaoEntity vinculacao,
                                                              Filtro filtro, QStringList ids) {
    // The station goes in even in the expo view, whose order statement takes its stations from
    // destinos.
    QVariantMap parametros{
        {QStringLiteral("ponto_impressao"), vinculacao.idPontoImpressao},
        {QStringLiteral("status_producao_finalizado"), StatusPedidoEnum::finalizado.value()}};
    // Every id is a whole number (see pedidoModificado), so the array needs no quoting.
    if (filtro == Filtro::servicos)
        parametros.insert(QStringLiteral("ids"), u'{' + ids.join(u',') + u'}');
    // The mode's parameters and the statement below are both made before the wait, so a setting
    // changed while the query runs cannot leave one without the other.
    parametros.insert(parametrosModo());
    const QList<QVariantMap> rows =
        co_await m_database->rawQuery(sqlPedidos(filtro, m_modo), std::move(parametros));
    QList<PedidoEntity> pedidos = pedidosDasLinhas(rows);
    co_return ordenarPedidos(pedidos);
}

QCoro::Task<QList<PedidoEntity>>
PedidoHubQuastel::getAll(VinculacaoEntity vinculacao, QString where,
                         std::optional<QVariantMap> whereParameters) {
    // A filter is refused, not ignored: the caller would otherwise take the full list for a
    // filtered one.
    if (!where.isEmpty() || (whereParameters && !whereParameters->isEmpty()))
        throw AppException(QStringLiteral("Leitura de pedidos com filtro não suportada."));
    exigirExpoValida();
    const LifeGuard alive(this);
    // Remembers how many service deliveries had happened when this read began. A delivery numbered
    // above it came during the read and holds newer data, which is how lerTudoEntregue tells them
    // apart.
    const quint64 inicio = m_entregas;
    const quint64 total = ++m_totaisIniciadas;
    // Counts the full reads under way, unlike m_totaisIniciadas, which only numbers them. While it
    // is above zero, entregar keeps its record of services that came back empty.
    ++m_leiturasTotais;
    QList<PedidoEntity> pedidos;
    // The failure is held back so that the count of running reads goes down on this path too, and
    // only after the test that the hub still exists.
    std::exception_ptr falha;
    try {
        co_await conferirPonto(vinculacao);
        if (!alive)
            throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
        pedidos = co_await lerPedidos(std::move(vinculacao), Filtro::todos, {});
    } catch (...) {
        falha = std::current_exception();
    }
    if (!alive)
        throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
    --m_leiturasTotais;
    if (falha)
        std::rethrow_exception(falha);
    // As on the board, a full read overtaken by a newer one that ended first counts for nothing.
    if (total > m_totalEntregue) {
        // Example: reads 1 and 2 are running and 2 ends first, setting this to 2. When 1 ends, 1 >
        // 2 is false and the record stays as read 2 left it, though its caller still gets the
        // list.
        m_totalEntregue = total;
        lerTudoEntregue(pedidos, inicio);
    }
    co_return pedidos;
}

// The board takes this full read, and after it whatever was signalled while it ran: a service read
// since the read began keeps its newer batches, and its batches that only the full read still has
// are signalled gone, to be applied after it.
void PedidoHubQuastel::lerTudoEntregue(const QList<PedidoEntity> &pedidos, quint64 inicio) {
    // Starts as the batches of the full read alone and is then corrected with the services
    // delivered while it ran. A service may have several batches, and each is listed once.
    QHash<QString, Entregue> entregues;
    for (const PedidoEntity &pedido : pedidos) {
        Entregue &servico = entregues[pedido.externalId];
        if (!servico.lotes.contains(pedido.codigoPedido))
            servico.lotes.append(pedido.codigoPedido);
    }
    // A copy: a slot may end this source.
    const QHash<QString, Entregue> lidos = m_entregues;
    for (auto lido = lidos.cbegin(); lido != lidos.cend(); ++lido) {
        // Delivered before this read began, so the full read is the newer of the two and its
        // batches stand.
        if (lido->entrega <= inicio)
            continue;
        // Example: the full read has batches A and B, and a service read made meanwhile has B and
        // C. A is signalled gone, and the record becomes B and C.
        for (const QString &lote : entregues.value(lido.key()).lotes) {
            if (!lido->lotes.contains(lote))
                emit pedidoRemovido(lido.key(), lote);
        }
        // The service read found nothing left here, so the batches the older full read still
        // brought are forgotten too.
        if (lido->lotes.isEmpty())
            entregues.remove(lido.key());
        else
            entregues.insert(lido.key(), *lido);
    }
    m_entregues = std::move(entregues);
    if (m_modo.minutosFinalizados > 0) {
        // Batches are gathered by service first, because lembrarFinalizados judges a service by
        // all its batches together: one unfinished batch is enough to cancel the deadline.
        QHash<QString, QList<PedidoEntity>> porServico;
        for (const PedidoEntity &pedido : pedidos)
            porServico[pedido.externalId].append(pedido);
        for (auto servico = porServico.cbegin(); servico != porServico.cend(); ++servico)
            lembrarFinalizados(servico.key(), servico.value());
    }
}

// A read of a service has every batch it has here: one the board was given before and the read
// no longer has is gone.
void PedidoHubQuastel::entregar(const QString &servico, const QList<PedidoEntity> &pedidos) {
    Entregue &entregue = m_entregues[servico];
    QStringList lotes;
    for (const PedidoEntity &pedido : pedidos) {
        if (!lotes.contains(pedido.codigoPedido))
            lotes.append(pedido.codigoPedido);
    }
    // The record is brought up to date before the first signal, so a slot that calls back into the
    // hub finds the new state. The old list is kept aside to find what disappeared.
    const QStringList anteriores = std::exchange(entregue.lotes, lotes);
    // The number is higher than the start of any full read still running, so this delivery wins
    // when that read ends.
    entregue.entrega = ++m_entregas;
    lembrarFinalizados(servico, pedidos);
    if (lotes.isEmpty()) {
        // Kept while a full read runs, which must not bring its batches back.
        if (m_leiturasTotais == 0)
            m_entregues.remove(servico);
        // Without a batch the signal speaks of the whole service. Nothing follows it but the
        // return, since a slot may end the hub.
        emit pedidoRemovido(servico);
        return;
    }
    const LifeGuard alive(this);
    // Removals go out before changes. With A and B given before and B and C read now, A is
    // signalled gone first, and then B and C are sent as changed.
    for (const QString &lote : anteriores) {
        if (!lotes.contains(lote))
            emit pedidoRemovido(servico, lote);
        if (!alive || m_disposed)
            return;
    }
    emit pedidosAlterados(pedidos);
}

namespace {
// True needs at least one live item and no live item unfinished. An order whose items were all
// cancelled gives false, in line with the EXISTS and NOT EXISTS pair of the statement.
bool finalizadoAqui(const PedidoEntity &pedido) {
    bool algum = false;
    for (const ItemPedidoEntity &item : pedido.itens) {
        if (item.deletado)
            continue;
        if (item.status != StatusPedidoEnum::finalizado)
            return false;
        algum = true;
    }
    return algum;
}
} // namespace

// The pickup screen: a service sent with all its batches finished is read again once their
// minutes are over (and a little more, for the database's clock), when the statement lets it go.
void PedidoHubQuastel::lembrarFinalizados(const QString &servico,
                                          const QList<PedidoEntity> &pedidos) {
    if (m_modo.minutosFinalizados <= 0 || m_disposed)
        return;
    // One unfinished batch, for instance a finished order that was reopened, cancels the deadline.
    // The empty list is tested apart because all_of is true for it.
    if (pedidos.isEmpty() || !std::all_of(pedidos.cbegin(), pedidos.cend(), finalizadoAqui)) {
        m_finalizados.remove(servico);
        return;
    }
    // The first deadline stands: reading a finished service again must not push its end further
    // away.
    if (m_finalizados.contains(servico))
        return;
    // With 10 minutes the deadline is 630 seconds from now. The multiplication is done in 64 bits
    // so that a large setting cannot overflow int.
    m_finalizados.insert(
        servico, Clock::instance()->now().addSecs(qint64(m_modo.minutosFinalizados) * 60 + 30));
    if (!m_vigiaFinalizados) {
        // One ticker serves all the services and exists only while a deadline is waiting. As it
        // ticks every 30 seconds, the new read may come up to that much after the deadline.
        m_vigiaFinalizados = Clock::instance()->every(std::chrono::seconds(30));
        connect(m_vigiaFinalizados.get(), &ClockTicker::tick, this,
                &PedidoHubQuastel::relerFinalizados);
    }
}

void PedidoHubQuastel::relerFinalizados() {
    const QDateTime agora = Clock::instance()->now();
    // Expired services are collected first and read after the loop, because a read can reach
    // m_finalizados again through entregar while the loop would still be walking over it.
    QStringList vencidos;
    for (auto it = m_finalizados.begin(); it != m_finalizados.end();) {
        if (it.value() <= agora) {
            vencidos.append(it.key());
            // Removing the entry also lets lembrarFinalizados set a new deadline, should the read
            // still bring the service back as finished.
            it = m_finalizados.erase(it);
        } else {
            ++it;
        }
    }
    // Deleted later: this runs inside the ticker's own signal.
    if (m_finalizados.isEmpty() && m_vigiaFinalizados)
        m_vigiaFinalizados.release()->deleteLater();
    for (const QString &servico : std::as_const(vencidos))
        lerDeNovo(servico);
}

void PedidoHubQuastel::pedidoModificado(const QString &payload) {
    ++m_estatistica.avisos;
    QuastelNotificacao::AtendimentoModificado atendimento;
    try {
        atendimento = QuastelNotificacao::atendimentoModificado(payload);
    } catch (...) {
        // One broken notification says nothing about the others: the listen goes on.
        QuastelDatabase::saveLog(QStringLiteral("Aviso de pedido inválido (%1): %2")
                                     .arg(errorText(std::current_exception()), payload),
                                 stackOf(std::current_exception()), true);
        return;
    }
    // Services are numbered: any other id would fail the read of every service read with it.
    bool numero = false;
    // Only the success flag is used; the text itself is queued and later joined into the array of
    // ids in lerPedidos.
    atendimento.idTexto.toLongLong(&numero);
    if (!numero) {
        QuastelDatabase::saveLog(QStringLiteral("Aviso de pedido inválido: %1").arg(payload), {},
                                 true);
        return;
    }
    lerDeNovo(atendimento.idTexto);
}

void PedidoHubQuastel::lerDeNovo(const QString &idServico) {
    // Before monitorarPedidos there is no pairing to read with, so the request is dropped, not
    // kept for later.
    if (m_disposed || !m_monitor)
        return;
    // The list keeps the order of arrival and the set answers quickly whether a service is
    // waiting; the two must change together. Ten notifications for one waiting service cost one
    // read.
    if (!m_pendentesSet.contains(idServico)) {
        m_pendentesSet.insert(idServico);
        m_pendentes.append(idServico);
    }
    // A running read picks the service up in its next round, and a scheduled retry does so at its
    // tick. Starting another read here would run two at once or cut the wait short.
    if (!m_lendo && !m_novaLeitura)
        fireAndForget(lerPendentes(), QStringLiteral("Ler pedidos alterados"));
}

QCoro::Task<> PedidoHubQuastel::lerPendentes() {
    const LifeGuard alive(this);
    // Set before the first wait, so a notification that arrives while this coroutine is suspended
    // does not start a second one.
    m_lendo = true;
    while (!m_pendentes.isEmpty()) {
        // Takes the oldest services up to the limit. If the limit were 3, seven waiting services
        // would be read as 3, 3 and 1.
        m_lote = m_pendentes.mid(0, servicosPorLeitura);
        m_pendentes.remove(0, m_lote.size());
        // Taken out of the set before the read starts, so a notification that comes while it runs
        // queues the service again. The running query may have missed that change.
        for (const QString &id : std::as_const(m_lote))
            m_pendentesSet.remove(id);
        // A copy, because dispose empties m_monitor and a new listen replaces it, and either can
        // happen during the waits below.
        const VinculacaoEntity vinculacao = *m_monitor;
        QList<PedidoEntity> pedidos;
        std::exception_ptr falha;
        try {
            // One check covers a whole burst of reads. The flag is dropped at the end of the
            // burst, after a failure and when a station notification arrives, so that the next
            // read checks again.
            if (!m_pontoConferido) {
                ++m_estatistica.conferencias;
                co_await conferirPonto(vinculacao);
                if (!alive)
                    co_return;
                m_pontoConferido = true;
            }
            ++m_estatistica.iniciadas;
            pedidos = co_await lerPedidos(vinculacao, Filtro::servicos, m_lote);
        } catch (...) {
            falha = std::current_exception();
        }
        // On this way out m_lendo stays set, which has no effect: lerDeNovo and the retry both
        // stop at m_disposed first.
        if (!alive || m_disposed)
            co_return;
        if (falha) {
            // The services wait for the next attempt, ahead of those notified since.
            for (const QString &id : std::as_const(m_lote)) {
                // A service notified again during the failed read is already waiting and keeps its
                // place. With 5 and 6 in the failed read and 9 waiting, the list becomes 6, 5, 9.
                if (!m_pendentesSet.contains(id)) {
                    m_pendentesSet.insert(id);
                    m_pendentes.prepend(id);
                }
            }
            m_lote.clear();
            // Must be off before the retry fires, because its tick starts a read only when none is
            // running.
            m_lendo = false;
            m_pontoConferido = false;
            QuastelDatabase::saveLog(
                QStringLiteral("Falha ao ler pedidos alterados: %1").arg(errorText(falha)),
                stackOf(falha), true);
            // The listen is fine, the reads are not: the board says so and presses wait.
            reportarStatusConexao(StatusConexaoEnum::conectando);
            agendarNovaLeitura();
            co_return;
        }
        // The first good read after failures tells the board that the connection is back and
        // returns the next wait to the shortest one.
        if (m_falhasSeguidas > 0) {
            m_falhasSeguidas = 0;
            reportarStatusConexao(StatusConexaoEnum::conectado);
        }
        QHash<QString, QList<PedidoEntity>> porServico;
        for (PedidoEntity &pedido : pedidos)
            porServico[pedido.externalId].append(std::move(pedido));
        const QStringList lote = std::exchange(m_lote, {});
        // Goes through the services asked for, not those found: one with no rows gets an empty
        // list, which is how entregar learns that it has left this station.
        for (const QString &id : lote) {
            entregar(id, porServico.value(id));
            if (!alive || m_disposed)
                co_return;
        }
    }
    // There is no wait between the loop's last test and this line, so no service can be queued in
    // between and be left without a reader.
    m_lendo = false;
    // The burst is over: the next one checks the station again.
    m_pontoConferido = false;
}

void PedidoHubQuastel::agendarNovaLeitura() {
    const QList<std::chrono::milliseconds> &esperas = esperasAposFalha();
    // The first failure waits 1 second, the second 2, the fifth 30, and later ones stay at 30
    // because the index stops at the last entry.
    const std::chrono::milliseconds espera =
        esperas[std::min<qsizetype>(m_falhasSeguidas, esperas.size() - 1)];
    ++m_falhasSeguidas;
    // While this pointer is set, lerDeNovo only queues services and leaves the reading to the
    // tick.
    m_novaLeitura = Clock::instance()->after(espera);
    connect(m_novaLeitura.get(), &ClockTicker::tick, this, [this] {
        // release() empties the pointer, which lets lerDeNovo start reads again, and the deletion
        // waits because the ticker is still sending its signal.
        m_novaLeitura.release()->deleteLater();
        if (!m_disposed && !m_lendo && !m_pendentes.isEmpty())
            fireAndForget(lerPendentes(), QStringLiteral("Ler pedidos alterados"));
    });
}

namespace {
// Puts a listen in its place, ending the one it replaces (none: the place is left empty).
void trocarEscuta(std::shared_ptr<QuastelInscricao> &lugar,
                  std::shared_ptr<QuastelInscricao> nova = {}) {
    if (lugar)
        lugar->cancel();
    lugar = std::move(nova);
}
} // namespace

QCoro::Task<> PedidoHubQuastel::monitorarPedidos(VinculacaoEntity vinculacao) {
    // Before any connection: the board shows why it cannot start, and no retry would help.
    if (!m_erroExpo.isEmpty())
        throw EscutaImpossivel(m_erroExpo);
    const LifeGuard alive(this);
    reportarStatusConexao(StatusConexaoEnum::conectando);
    // The callbacks belong to the listen and can be called after the hub is gone; the QPointer is
    // then null and they do nothing.
    const QPointer<PedidoHubQuastel> self = this;
    QuastelDatabase::OnNotificacao aoNotificar = [self](QString payload) -> QCoro::Task<> {
        if (self)
            self->pedidoModificado(payload);
        co_return;
    };
    QuastelDatabase::OnDesconexao aoDesconectar = [self] {
        if (self)
            self->reportarStatusConexao(StatusConexaoEnum::desconectado);
    };
    std::shared_ptr<QuastelInscricao> inscricao = co_await m_database->listen(
        QString::fromLatin1(canalPedidos), std::move(aoNotificar), std::move(aoDesconectar));
    // The hub ended while the connection was being made. No member will hold this listen, so it is
    // cancelled here.
    if (!alive || m_disposed) {
        inscricao->cancel();
        co_return;
    }
    // The new listen is already running when the old one is cancelled, so replacing it leaves no
    // gap without notifications.
    trocarEscuta(m_inscricaoPedidos, std::move(inscricao));
    m_monitor = std::move(vinculacao);
    // A new listen starts afresh: services still waiting are in the board's full read.
    m_pendentes.clear();
    // Emptied along with the list: an id left only in the set would count as waiting for ever and
    // never be read again.
    m_pendentesSet.clear();
    m_falhasSeguidas = 0;
    // A retry left from the old listen would keep lerDeNovo from starting reads until it fired.
    m_novaLeitura.reset();
    // Reported last, so whoever reacts to it finds the listen, the pairing and the empty queue in
    // place.
    reportarStatusConexao(StatusConexaoEnum::conectado);
}

QCoro::Task<> PedidoHubQuastel::monitorarVinculo(VinculacaoEntity vinculacao) {
    const LifeGuard alive(this);
    const QPointer<PedidoHubQuastel> self = this;
    QuastelDatabase::OnNotificacao aoNotificar = [self,
                                                  vinculacao](QString payload) -> QCoro::Task<> {
        // Stays false when the payload cannot be read, so a broken notification never unpairs the
        // station, yet it still causes the next read to check it.
        bool desvinculado = false;
        try {
            desvinculado = QuastelNotificacao::desvinculado(
                payload, vinculacao.dadosAplicativo.idVinculacaoAplicativo,
                vinculacao.idPontoImpressao);
        } catch (...) {
            QuastelDatabase::saveLog(
                QStringLiteral("Aviso de ponto de impressão inválido: %1").arg(payload),
                stackOf(std::current_exception()), true);
        }
        // Whatever changed in a station row, the next read checks the station again.
        if (self) {
            self->m_pontoConferido = false;
            if (desvinculado)
                emit self->desvinculado();
        }
        co_return;
    };
    // Sharing works only if monitorarPedidos ran first and its listen is still active. Otherwise
    // the code below opens a connection of its own, with its own report of disconnection.
    if (m_inscricaoPedidos && m_inscricaoPedidos->ativa()) {
        // On the order listen's connection: a screen keeps one connection listening, watched
        // once, and the loss of either is the loss of both.
        co_await m_inscricaoPedidos->ouvirTambem(QString::fromLatin1(canalVinculo),
                                                 std::move(aoNotificar));
        if (!alive || m_disposed)
            co_return;
        // A separate listen from an earlier call is ended, or each station notification would be
        // handled twice.
        trocarEscuta(m_inscricaoVinculo);
        co_return;
    }
    QuastelDatabase::OnDesconexao aoDesconectar = [self] {
        if (self)
            self->reportarStatusConexao(StatusConexaoEnum::desconectado);
    };
    std::shared_ptr<QuastelInscricao> inscricao = co_await m_database->listen(
        QString::fromLatin1(canalVinculo), std::move(aoNotificar), std::move(aoDesconectar));
    if (!alive || m_disposed) {
        inscricao->cancel();
        co_return;
    }
    trocarEscuta(m_inscricaoVinculo, std::move(inscricao));
}

// Runs a write after those pressed before it. A write that the point of sale's rows no longer
// allow fails with a message for the cook, and what it was about is read again.
QCoro::Task<> PedidoHubQuastel::escrever(std::function<QCoro::Task<>(QuastelTransacao *)> acao) {
    const LifeGuard alive(this);
    // A local share of the mutex keeps it alive while this write waits or holds it, even if the
    // hub is destroyed. Being declared before the lock, it is also released after it.
    const std::shared_ptr<AsyncMutex> vez = m_vezDeEscrever;
    const AsyncSemaphore::Locker minhaVez = co_await vez->lock();
    // Throws instead of returning, so that a press still waiting its turn when the hub ended is
    // not taken for a saved one.
    if (!alive || m_disposed)
        throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
    co_await m_database->runTx<void>(std::move(acao));
}

QCoro::Task<> PedidoHubQuastel::alterarStatusProducao(QString codigoPedido,
                                                      std::optional<QDateTime> dataHoraFinalizacao,
                                                      QString idPedidoExterno,
                                                      QString idPontoImpressao,
                                                      StatusPedidoEnum status) {
    exigirExpoValida();
    QString sql =
        QStringLiteral("UPDATE atendimento_item SET status_producao_kds = @statusProducao,"
                       " data_hora_finalizado_preparo_kds = @duracaoPreparo"
                       " WHERE codigo_pedido = @codigoPedido AND id_atendimento = @idPedidoExterno"
                       " AND atendimento_item.cancelado IS FALSE"
                       " AND EXISTS (SELECT 1 FROM atendimento_item AS alvo");
    // PostgreSQL does not let the row being updated take part in the join conditions of a FROM
    // list, so the routing is tested on a second copy of the same row. In a batch with one item
    // for the grill and one for the bar, finishing at the grill leaves the bar's item alone.
    sql += juncoesRoteamento(QStringLiteral("alvo"), QStringLiteral("_alvo"));
    sql += QStringLiteral(" WHERE alvo.id_atendimento_item = atendimento_item.id_atendimento_item"
                          " AND ");
    // The expo view finishes the batch at every station it reads, each row by its own routing.
    sql += roteamento(QStringLiteral("alvo"), QStringLiteral("misto_alvo"),
                      QStringLiteral("produto_alvo"), QStringLiteral("produto_misto_alvo"),
                      destinos(m_modo, QStringLiteral("@idPontoImpressao")));
    sql += QStringLiteral(") RETURNING id_atendimento;");
    QVariantMap parametros{
        {QStringLiteral("statusProducao"), status.value()},
        {QStringLiteral("duracaoPreparo"), dataHoraParametro(dataHoraFinalizacao)},
        {QStringLiteral("codigoPedido"), codigoPedido},
        {QStringLiteral("idPedidoExterno"), idPedidoExterno},
        {QStringLiteral("idPontoImpressao"), idPontoImpressao},
    };
    // Outside the expo view the update names none of the mode's parameters.
    if (m_modo.expo)
        parametros.insert(parametrosModo());
    QuastelDatabase *database = m_database.get();
    // The action captures copies and the database pointer, not the hub, as it may run only after
    // earlier writes have ended.
    std::function<QCoro::Task<>(QuastelTransacao *)> acao =
        [database, sql, parametros](QuastelTransacao *txn) -> QCoro::Task<> {
        const QList<QVariantMap> alterados = co_await database->rawQuery(sql, parametros, txn);
        // The batch left this station, or every item of it was cancelled: nothing was written.
        if (alterados.isEmpty())
            throw PedidoAlteradoNoPontoDeVenda();
    };
    try {
        co_await escrever(std::move(acao));
    } catch (const PedidoAlteradoNoPontoDeVenda &) {
        // The board is showing something the database no longer has, so the service is queued for
        // reading, and the exception goes on to carry its message to the cook.
        lerDeNovo(idPedidoExterno);
        throw;
    }
}

QCoro::Task<> PedidoHubQuastel::alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                                   QList<ItemPedidoEntity> itens,
                                                   StatusPedidoEnum status) {
    // A composite writes its flavours' rows, never its own id. An item the cook saw live must
    // still be live.
    QList<std::pair<QString, bool>> linhas;
    // Turns the items into the rows to write, each with the mark that it must still be live. One
    // single item and a composite of two flavours give three rows.
    for (const ItemPedidoEntity &item : std::as_const(itens)) {
        if (item.sabores.isEmpty())
            linhas.append({item.externalId, !item.deletado});
        for (const SaborItemEntity &sabor : item.sabores)
            linhas.append({sabor.idItem, !item.deletado});
    }
    // Without rows there is nothing to write, and the call ends before it takes a turn or opens a
    // transaction.
    if (linhas.isEmpty())
        co_return;
    const QVariant statusProducao = status.value();
    const QVariant duracao = dataHoraParametro(dataHoraFinalizacao);
    QuastelDatabase *database = m_database.get();
    // The services of the rows written, read again when the write fails.
    auto servicos = std::make_shared<QStringList>();
    std::function<QCoro::Task<>(QuastelTransacao *)> acao =
        [database, linhas, statusProducao, duracao,
         servicos](QuastelTransacao *txn) -> QCoro::Task<> {
        // A missing row does not stop the loop, because the rows after it may still tell which
        // service to read again. If the second of three rows was cancelled, the first and third
        // still name the service, and the exception is thrown at the end, inside the transaction's
        // action.
        bool faltou = false;
        for (const auto &[id, vivo] : linhas) {
            QVariantMap parametros;
            parametros.insert(QStringLiteral("statusProducao"), statusProducao);
            parametros.insert(QStringLiteral("duracaoPreparo"), duracao);
            parametros.insert(QStringLiteral("id"), id);
            const QList<QVariantMap> alterados = co_await database->rawQuery(
                vivo ? sqlStatusItemVivo : sqlStatusItem, parametros, txn);
            if (alterados.isEmpty())
                faltou = true;
            for (const QVariantMap &row : alterados) {
                const QString servico = row.value(QStringLiteral("id_atendimento")).toString();
                if (!servicos->contains(servico))
                    servicos->append(servico);
            }
        }
        if (faltou)
            throw PedidoAlteradoNoPontoDeVenda();
    };
    try {
        co_await escrever(std::move(acao));
    } catch (const PedidoAlteradoNoPontoDeVenda &) {
        if (!servicos->isEmpty()) {
            for (const QString &servico : std::as_const(*servicos))
                lerDeNovo(servico);
        } else if (m_monitor) {
            // Not one row is left to say which service the items belong to: the whole board.
            emit reconectado();
        }
        throw;
    }
}

QCoro::Task<bool> PedidoHubQuastel::testarConexao(VinculacaoEntity vinculacao) {
    // Tests the address in the pairing it is given, over a connection of its own. m_database is
    // left out because its address comes from the pairing service, which may hold another one.
    const std::optional<QString> host = vinculacao.dadosAplicativo.host;
    const std::optional<QString> porta = vinculacao.dadosAplicativo.porta;
    if (!host || host->trimmed().isEmpty() || !porta || porta->trimmed().isEmpty())
        throw AppException(QStringLiteral("Informe o servidor e a porta do banco de dados."));
    // Named: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const QuastelDatabase::Endereco endereco{*host, porta};
    const std::unique_ptr<PgConnection> conexao = co_await QuastelDatabase::conectar(endereco);
    // Reaching the server is not enough: the table must exist and hold at least one row. An empty
    // table gives false.
    const QList<QVariantMap> empresas = co_await conexao->executar(
        QStringLiteral("SELECT * FROM dados_empresa;"), {}, QuastelDatabase::statementTimeout);
    co_return !empresas.isEmpty();
}

QCoro::Task<> PedidoHubQuastel::dispose() {
    // Set first, so that the coroutines that resume later and the slots called from here on see
    // that the hub has ended.
    m_disposed = true;
    m_novaLeitura.reset();
    m_vigiaFinalizados.reset();
    m_finalizados.clear();
    m_monitor.reset();
    m_entregues.clear();
    // The listens are cancelled before the database they came from is disposed of.
    trocarEscuta(m_inscricaoPedidos);
    trocarEscuta(m_inscricaoVinculo);
    m_database->dispose();
    // Nothing is awaited here, but this statement is what makes the function a coroutine that
    // returns a finished task.
    co_return;
}
