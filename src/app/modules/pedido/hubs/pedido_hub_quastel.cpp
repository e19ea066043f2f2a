#include "pedido_hub_quastel.h"

#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/database/local/async_mutex.h"
#include "quastel_notificacao.h"
#include "utils/core/app_exception.h"
#include "utils/core/life_guard.h"

#include <QJsonDocument>
#include <QJsonObject>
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
    return QStringLiteral(" LEFT JOIN atendimento_item_misto AS misto%2"
                          " ON misto%2.id_atendimento_item_misto = %1.id_atendimento_item_misto"
                          " LEFT JOIN produto AS produto%2"
                          " ON produto%2.id_produto = COALESCE(%1.id_produto, misto%2.id_produto)"
                          " LEFT JOIN produto AS produto_misto%2"
                          " ON produto_misto%2.id_produto = misto%2.id_produto")
        .arg(item, sufixo);
}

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

qlonglong inteiro(const Linha &row, const QString &coluna) {
    const QVariant valor = row.value(coluna);
    bool ok = false;
    const qlonglong numero = valor.toLongLong(&ok);
    if (valor.isNull() || valor.typeId() != QMetaType::LongLong || !ok)
        throw AppException(QStringLiteral("Valor inteiro obrigatório ausente: %1").arg(coluna));
    return numero;
}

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
    QList<ComplementoItemEntity> result;
    const QVariantList opcoes = row.value(coluna).toList();
    for (const QVariant &opcao : opcoes) {
        QJsonParseError erro{};
        const QJsonDocument json = QJsonDocument::fromJson(opcao.toString().toUtf8(), &erro);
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

std::optional<QDateTime> finalizado(const Linha &row) {
    const QString coluna = QStringLiteral("data_hora_finalizado_preparo_kds");
    const QVariant valor = row.value(coluna);
    return valor.isNull() ? std::nullopt : std::optional(dataHora(valor, coluna));
}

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
        .numeroCasasDecimais = int(inteiro(row, QStringLiteral("numero_casas_decimais_produto"))),
        .dataHoraFinalizadoPreparo = finalizado(row),
    };
}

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
    };
}

PedidoEntity pedido(const Linha &row) {
    const TipoPedidoEnum tipo =
        TipoPedidoEnum::getByValue(int(inteiro(row, QStringLiteral("tipo_atendimento"))));
    const std::optional<QString> numero = textoOuNulo(row, QStringLiteral("numero_atendimento"));
    // A walk-in service shows its number; one without a number shows what the statement chose.
    const QString identificador = tipo == TipoPedidoEnum::atendimentoAvulso && numero
                                      ? *numero
                                      : texto(row, QStringLiteral("identificador"));
    const QVariant numeroAtendimento = row.value(QStringLiteral("numero_atendimento"));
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

const QString sqlStatusItem =
    QStringLiteral("UPDATE atendimento_item SET status_producao_kds = @statusProducao,"
                   " data_hora_finalizado_preparo_kds = @duracaoPreparo"
                   " WHERE id_atendimento_item = @id RETURNING id_atendimento;");

QVariant dataHoraParametro(const std::optional<QDateTime> &valor) {
    return valor ? QVariant(*valor) : QVariant();
}

} // namespace

PedidoHubQuastel::PedidoHubQuastel(std::shared_ptr<IVinculacaoService> vinculacaoService)
    : PedidoHubQuastel(std::make_unique<QuastelDatabase>(
          [vinculacaoService]() -> QCoro::Task<QuastelDatabase::Endereco> {
              const VinculacaoEntity vinculacao = co_await vinculacaoObrigatoria(vinculacaoService);
              co_return QuastelDatabase::Endereco{
                  vinculacao.dadosAplicativo.host.value_or(QString()),
                  vinculacao.dadosAplicativo.porta};
          })) {}

PedidoHubQuastel::PedidoHubQuastel(std::unique_ptr<QuastelDatabase> database)
    : m_database(std::move(database)),
      m_vagas(std::make_shared<AsyncSemaphore>(leiturasSimultaneas)) {}

PedidoHubQuastel::~PedidoHubQuastel() = default;

QString PedidoHubQuastel::sqlPedidos(const QString &where) {
    QString sql = QStringLiteral(
        "SELECT atendimento.id_atendimento AS id_atendimento,"
        " atendimento.obs AS obs_atendimento,"
        " atendimento.numero_atendimento AS numero_atendimento,"
        " CASE WHEN mesa.numero IS NOT NULL THEN mesa.numero::TEXT"
        " WHEN comanda.numero IS NOT NULL THEN comanda.numero::TEXT"
        " WHEN atendimento.numero_atendimento IS NOT NULL THEN atendimento.numero_atendimento::TEXT"
        " ELSE atendimento.id_atendimento::TEXT END AS identificador,"
        " CASE WHEN mesa.numero IS NOT NULL THEN 1"
        " WHEN comanda.numero IS NOT NULL THEN 2"
        " WHEN atendimento_delivery.id_atendimento_delivery IS NULL THEN 3"
        " ELSE CASE atendimento_delivery.tipo_entrega WHEN 1 THEN 4 WHEN 2 THEN 5 WHEN 3 THEN 6"
        " ELSE 5 END END AS tipo_atendimento,"
        " atendimento_item.id_atendimento_item AS id_atendimento_item,"
        " atendimento_item.data_hora_inclusao AS data_hora_inclusao_item,"
        " atendimento_item.qtd AS qtd_item,"
        " atendimento_item.cancelado AS cancelado_item,"
        " atendimento_item.obs AS obs_item,"
        " atendimento_item.id_atendimento_item_misto AS id_atendimento_item_misto_item,"
        " atendimento_item.codigo_pedido AS codigo_pedido,"
        " atendimento_item.status_producao_kds AS status_producao_kds,"
        " atendimento_item.data_hora_finalizado_preparo_kds AS data_hora_finalizado_preparo_kds,"
        " atendimento_item_misto.id_atendimento_item_misto AS id_atendimento_item_misto,"
        " atendimento_item_misto.descricao AS descricao_misto,"
        " atendimento_item_misto.id_produto AS id_produto_misto,"
        " atendimento_item_misto.obs AS obs_misto,"
        " produto.descricao AS descricao_produto,"
        " prod_unidade.numero_casas_decimais AS numero_casas_decimais_produto,"
        " produto_foto.foto AS foto_produto,"
        " produto.descricao_detalhada AS descricao_detalhada_produto,"
        " produto.modo_preparo AS modo_preparo_produto,"
        " produto.ingredientes_producao AS ingredientes_produto,"
        " CASE produto_misto.tipo_produto_composicao WHEN 4 THEN 2 WHEN 5 THEN 3 ELSE 1 END"
        " AS tipo_produto_composicao_produto,"
        " produto_misto.descricao AS descricao_produto_misto,"
        " produto_misto.descricao_detalhada AS descricao_detalhada_produto_misto,"
        " produto_misto.modo_preparo AS modo_preparo_produto_misto,"
        " produto_misto.ingredientes_producao AS ingredientes_produto_misto,"
        " usuario.nome AS nome_usuario_atendente,"
        // DISTINCT: the two option joins multiply each other's rows.
        " array_remove(ARRAY_AGG(DISTINCT row_to_json(opcao_item.*)::TEXT), NULL)"
        " AS opcao_produto_item,"
        " array_remove(ARRAY_AGG(DISTINCT row_to_json(opcao_item_misto.*)::TEXT), NULL)"
        " AS opcao_produto_item_misto,"
        " atendimento_transferido.identificador AS identificador_transferencia"
        " FROM atendimento"
        " LEFT JOIN comanda ON comanda.id_comanda = atendimento.id_comanda"
        " LEFT JOIN mesa ON mesa.id_mesa = atendimento.id_mesa"
        " LEFT JOIN atendimento_delivery"
        " ON atendimento.id_atendimento_delivery = atendimento_delivery.id_atendimento_delivery"
        " LEFT JOIN atendimento_item ON atendimento_item.id_atendimento = "
        "atendimento.id_atendimento"
        " LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item USING(id_atendimento_item)"
        " LEFT JOIN atendimento_item_misto"
        " ON atendimento_item_misto.id_atendimento_item_misto"
        " = atendimento_item.id_atendimento_item_misto"
        " LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item_misto"
        " ON atendimento_item_misto.id_atendimento_item_misto"
        " = opcao_item_misto.id_atendimento_item_misto"
        " LEFT JOIN produto ON produto.id_produto"
        " = COALESCE(atendimento_item.id_produto, atendimento_item_misto.id_produto)"
        " LEFT JOIN produto AS produto_misto"
        " ON produto_misto.id_produto = atendimento_item_misto.id_produto"
        " LEFT JOIN LATERAL (SELECT produto_foto.id_produto, produto_foto.foto FROM produto_foto"
        " WHERE produto_foto.id_produto = COALESCE(produto_misto.id_produto, produto.id_produto)"
        " AND produto_foto.foto IS DISTINCT FROM NULL"
        " ORDER BY produto_foto.id_produto_foto LIMIT 1) AS produto_foto ON TRUE"
        " LEFT JOIN prod_unidade ON prod_unidade.id_prod_unidade = produto.id_prod_unidade"
        " LEFT JOIN usuario ON usuario.id_usuario = atendimento_item.id_usuario_atendente"
        " LEFT JOIN atendimento_item_transferencia"
        " ON atendimento_item_transferencia.id_atendimento_item"
        " = atendimento_item.id_atendimento_item"
        " LEFT JOIN (SELECT atendimento_transf.id_atendimento AS id_atendimento,"
        " CASE WHEN mesa.numero IS NOT NULL THEN 'Trasf. da mesa ' || mesa.numero::TEXT"
        " WHEN comanda.numero IS NOT NULL THEN 'Trasf. da conta de cliente ' || "
        "comanda.numero::TEXT"
        " ELSE 'Trasf. do pedido ' || atendimento_transf.numero_atendimento::TEXT END"
        " AS identificador"
        " FROM atendimento AS atendimento_transf"
        " LEFT JOIN comanda ON comanda.id_comanda = atendimento_transf.id_comanda"
        " LEFT JOIN mesa ON mesa.id_mesa = atendimento_transf.id_mesa) AS atendimento_transferido"
        " ON atendimento_transferido.id_atendimento"
        " = atendimento_item_transferencia.id_atendimento_transferido"
        " WHERE ");
    sql += roteamento(QStringLiteral("atendimento_item"), QStringLiteral("atendimento_item_misto"),
                      QStringLiteral("produto"), QStringLiteral("produto_misto"),
                      QStringLiteral("@ponto_impressao"));
    sql +=
        QStringLiteral(" AND atendimento_item.codigo_pedido IS NOT NULL"
                       " AND atendimento_item.status_producao_kds IS NOT NULL"
                       " AND atendimento.inativo = FALSE"
                       " AND EXISTS (SELECT 1 FROM atendimento_item AS atendimento_item_interno");
    sql +=
        juncoesRoteamento(QStringLiteral("atendimento_item_interno"), QStringLiteral("_interno"));
    sql += QStringLiteral(
        " WHERE atendimento_item_interno.id_atendimento = atendimento.id_atendimento"
        " AND atendimento_item_interno.data_hora_finalizado_preparo_kds IS NULL"
        " AND atendimento_item_interno.cancelado = FALSE"
        " AND atendimento_item_interno.codigo_pedido IS NOT NULL"
        " AND atendimento_item_interno.status_producao_kds IS NOT NULL"
        " AND atendimento_item_interno.status_producao_kds <> @status_producao_finalizado"
        " AND ");
    sql += roteamento(QStringLiteral("atendimento_item_interno"), QStringLiteral("misto_interno"),
                      QStringLiteral("produto_interno"), QStringLiteral("produto_misto_interno"),
                      QStringLiteral("@ponto_impressao"));
    sql += u')';
    if (!where.isEmpty())
        sql += QStringLiteral(" AND ") + where;
    sql += QStringLiteral(
        " GROUP BY comanda.numero, mesa.numero, atendimento_delivery.id_atendimento_delivery,"
        " atendimento.id_atendimento, atendimento_item.id_atendimento_item,"
        " atendimento_item_misto.id_atendimento_item_misto, produto.descricao,"
        " produto.descricao_detalhada, produto.modo_preparo, produto.ingredientes_producao,"
        " usuario.nome, atendimento_item.codigo_pedido, produto_foto.foto,"
        " prod_unidade.numero_casas_decimais, tipo_produto_composicao_produto,"
        " identificador_transferencia, produto_misto.descricao, produto_misto.descricao_detalhada,"
        " produto_misto.modo_preparo, produto_misto.ingredientes_producao,"
        " atendimento_item.data_hora_inclusao"
        " ORDER BY atendimento_item.data_hora_inclusao");
    return sql;
}

std::optional<QString> PedidoHubQuastel::montarObservacaoItem(const QVariantMap &row,
                                                              bool isItemMisto) {
    const std::optional<QString> nota =
        textoOuNulo(row, isItemMisto ? QStringLiteral("obs_misto") : QStringLiteral("obs_item"));
    const std::optional<QString> transferencia =
        textoOuNulo(row, QStringLiteral("identificador_transferencia"));
    if (!nota && !transferencia)
        return std::nullopt;
    QString result = nota.value_or(QString());
    if (!result.trimmed().isEmpty())
        result += u'\n';
    result += transferencia.value_or(QString());
    return result.trimmed();
}

QList<PedidoEntity> PedidoHubQuastel::pedidosDasLinhas(const QList<QVariantMap> &rows) {
    QList<PedidoEntity> pedidos;
    const auto grupos = agrupar(rows, [](const Linha &row) {
        return row.value(QStringLiteral("codigo_pedido")).toString() + u'-' +
               row.value(QStringLiteral("id_atendimento")).toString();
    });
    for (const QList<Linha> &grupo : grupos) {
        PedidoEntity novo = pedido(grupo.first());
        // The null key (single items) is a group of its own, like any composite.
        const auto itens = agrupar(grupo, [](const Linha &row) {
            const QVariant misto = row.value(QStringLiteral("id_atendimento_item_misto"));
            return misto.isNull() ? QStringLiteral("null") : u'#' + misto.toString();
        });
        for (const QList<Linha> &subgrupo : itens) {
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

QCoro::Task<QList<PedidoEntity>>
PedidoHubQuastel::getAll(VinculacaoEntity vinculacao, QString where,
                         std::optional<QVariantMap> whereParameters) {
    const LifeGuard alive(this);
    QuastelDatabase::SelectOptions ponto;
    ponto.where = QStringLiteral("tavrik_id_vinculacao = @tavrik_id_vinculacao");
    ponto.parameters = {{QStringLiteral("tavrik_id_vinculacao"),
                         vinculacao.dadosAplicativo.idVinculacaoAplicativo}};
    const QList<QVariantMap> pontos =
        co_await m_database->select(QStringLiteral("ponto_impressao"), ponto);
    if (pontos.isEmpty() || pontos.first().value(QStringLiteral("tavrik_id_vinculacao")).isNull())
        throw AppException(QStringLiteral("Aplicativo não vinculado."));
    const QVariant habilitado = pontos.first().value(QStringLiteral("tavrik_habilitado"));
    if (habilitado.typeId() == QMetaType::Bool && !habilitado.toBool())
        throw AppException(QStringLiteral("Aplicativo não está habilitado.\nPor favor, habilite o "
                                          "aplicativo no cadastro de ponto de impressão."));
    if (!alive)
        throw AppException(QStringLiteral("Fonte de pedidos encerrada."));

    QVariantMap parametros{
        {QStringLiteral("ponto_impressao"), vinculacao.idPontoImpressao},
        {QStringLiteral("status_producao_finalizado"), StatusPedidoEnum::finalizado.value()}};
    if (whereParameters)
        parametros.insert(*whereParameters);
    const QList<QVariantMap> rows =
        co_await m_database->rawQuery(sqlPedidos(where), std::move(parametros));
    QList<PedidoEntity> pedidos = pedidosDasLinhas(rows);
    co_return ordenarPedidos(pedidos);
}

QCoro::Task<> PedidoHubQuastel::pedidoModificado(QString payload, VinculacaoEntity vinculacao,
                                                 OnPedidosAlterados onPedidosAlterados,
                                                 OnPedidoRemovido onPedidoRemovido) {
    const LifeGuard alive(this);
    const QuastelNotificacao::AtendimentoModificado atendimento =
        QuastelNotificacao::atendimentoModificado(payload);
    const QString idTexto = atendimento.idTexto;

    ++m_estatistica.avisos;
    if (m_lendo.contains(idTexto)) {
        m_lerDeNovo.insert(idTexto);
        co_return;
    }
    m_lendo.insert(idTexto);
    // Built before the wait: g++ 12 rejects a braced map inside a co_await expression.
    const QString where = QStringLiteral("atendimento.id_atendimento = @id_atendimento");
    QVariantMap parametros;
    parametros.insert(QStringLiteral("id_atendimento"), atendimento.idValor);
    const std::shared_ptr<AsyncSemaphore> vagas = m_vagas;
    try {
        do {
            m_lerDeNovo.remove(idTexto);
            QList<PedidoEntity> pedidos;
            {
                const AsyncSemaphore::Locker vaga = co_await vagas->acquire();
                if (!alive)
                    co_return;
                ++m_estatistica.iniciadas;
                m_estatistica.maximoSimultaneas =
                    std::max(m_estatistica.maximoSimultaneas, ++m_emLeitura);
                const auto fim = qScopeGuard([this, &alive] {
                    if (alive)
                        --m_emLeitura;
                });
                pedidos = co_await getAll(vinculacao, where, parametros);
                if (!alive)
                    co_return;
            }
            if (!pedidos.isEmpty())
                onPedidosAlterados(pedidos);
            else
                onPedidoRemovido(idTexto);
            if (!alive)
                co_return;
        } while (m_lerDeNovo.contains(idTexto));
    } catch (...) {
        if (alive) {
            m_lendo.remove(idTexto);
            m_lerDeNovo.remove(idTexto);
        }
        throw;
    }
    m_lendo.remove(idTexto);
}

QCoro::Task<> PedidoHubQuastel::monitorarPedidos(OnPedidosAlterados onPedidosAlterados,
                                                 OnReconectado, OnPedidoRemovido onPedidoRemovido,
                                                 VinculacaoEntity vinculacao) {
    const LifeGuard alive(this);
    reportarStatusConexao(StatusConexaoEnum::conectando);
    const QPointer<PedidoHubQuastel> self = this;
    QuastelDatabase::OnNotificacao aoNotificar =
        [self, vinculacao, onPedidosAlterados, onPedidoRemovido](QString payload) -> QCoro::Task<> {
        if (self)
            co_await self->pedidoModificado(payload, vinculacao, onPedidosAlterados,
                                            onPedidoRemovido);
    };
    QuastelDatabase::OnDesconexao aoDesconectar = [self] {
        if (self)
            self->reportarStatusConexao(StatusConexaoEnum::desconectado);
    };
    std::shared_ptr<QuastelInscricao> inscricao = co_await m_database->listen(
        QString::fromLatin1(canalPedidos), std::move(aoNotificar), std::move(aoDesconectar));
    if (!alive) {
        inscricao->cancel();
        co_return;
    }
    if (m_inscricaoPedidos)
        m_inscricaoPedidos->cancel();
    m_inscricaoPedidos = std::move(inscricao);
    reportarStatusConexao(StatusConexaoEnum::conectado);
}

QCoro::Task<> PedidoHubQuastel::monitorarVinculo(OnDesvinculado onDesvinculado,
                                                 VinculacaoEntity vinculacao) {
    const LifeGuard alive(this);
    QuastelDatabase::OnNotificacao aoNotificar =
        [vinculacao, onDesvinculado](QString payload) -> QCoro::Task<> {
        if (QuastelNotificacao::desvinculado(payload,
                                             vinculacao.dadosAplicativo.idVinculacaoAplicativo,
                                             vinculacao.idPontoImpressao))
            co_await onDesvinculado();
    };
    std::shared_ptr<QuastelInscricao> inscricao =
        co_await m_database->listen(QString::fromLatin1(canalVinculo), std::move(aoNotificar));
    if (!alive) {
        inscricao->cancel();
        co_return;
    }
    if (m_inscricaoVinculo)
        m_inscricaoVinculo->cancel();
    m_inscricaoVinculo = std::move(inscricao);
}

QCoro::Task<> PedidoHubQuastel::alterarStatusProducao(QString codigoPedido,
                                                      std::optional<QDateTime> dataHoraFinalizacao,
                                                      QString idPedidoExterno,
                                                      QString idPontoImpressao,
                                                      StatusPedidoEnum status) {
    QString sql =
        QStringLiteral("UPDATE atendimento_item SET status_producao_kds = @statusProducao,"
                       " data_hora_finalizado_preparo_kds = @duracaoPreparo"
                       " WHERE codigo_pedido = @codigoPedido AND id_atendimento = @idPedidoExterno"
                       " AND atendimento_item.cancelado IS FALSE"
                       " AND EXISTS (SELECT 1 FROM atendimento_item AS alvo");
    sql += juncoesRoteamento(QStringLiteral("alvo"), QStringLiteral("_alvo"));
    sql += QStringLiteral(" WHERE alvo.id_atendimento_item = atendimento_item.id_atendimento_item"
                          " AND ");
    sql += roteamento(QStringLiteral("alvo"), QStringLiteral("misto_alvo"),
                      QStringLiteral("produto_alvo"), QStringLiteral("produto_misto_alvo"),
                      QStringLiteral("@idPontoImpressao"));
    sql += QStringLiteral(") RETURNING id_atendimento;");
    const QVariantMap parametros{
        {QStringLiteral("statusProducao"), status.value()},
        {QStringLiteral("duracaoPreparo"), dataHoraParametro(dataHoraFinalizacao)},
        {QStringLiteral("codigoPedido"), codigoPedido},
        {QStringLiteral("idPedidoExterno"), idPedidoExterno},
        {QStringLiteral("idPontoImpressao"), idPontoImpressao},
    };
    QuastelDatabase *database = m_database.get();
    std::function<QCoro::Task<>(QuastelTransacao *)> acao =
        [database, sql, parametros](QuastelTransacao *txn) -> QCoro::Task<> {
        co_await database->rawQuery(sql, parametros, txn);
    };
    co_await database->runTx<void>(std::move(acao));
}

QCoro::Task<> PedidoHubQuastel::alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                                   QList<ItemPedidoEntity> itens,
                                                   StatusPedidoEnum status) {
    // A composite writes its flavours' rows, never its own id.
    QStringList ids;
    for (const ItemPedidoEntity &item : std::as_const(itens)) {
        if (item.sabores.isEmpty())
            ids << item.externalId;
        for (const SaborItemEntity &sabor : item.sabores)
            ids << sabor.idItem;
    }
    const QVariant statusProducao = status.value();
    const QVariant duracao = dataHoraParametro(dataHoraFinalizacao);
    QuastelDatabase *database = m_database.get();
    std::function<QCoro::Task<>(QuastelTransacao *)> acao =
        [database, ids, statusProducao, duracao](QuastelTransacao *txn) -> QCoro::Task<> {
        for (const QString &id : ids) {
            QVariantMap parametros;
            parametros.insert(QStringLiteral("statusProducao"), statusProducao);
            parametros.insert(QStringLiteral("duracaoPreparo"), duracao);
            parametros.insert(QStringLiteral("id"), id);
            co_await database->rawQuery(sqlStatusItem, parametros, txn);
        }
    };
    co_await database->runTx<void>(std::move(acao));
}

QCoro::Task<bool> PedidoHubQuastel::testarConexao(VinculacaoEntity vinculacao) {
    const std::optional<QString> host = vinculacao.dadosAplicativo.host;
    const std::optional<QString> porta = vinculacao.dadosAplicativo.porta;
    if (!host || host->trimmed().isEmpty() || !porta || porta->trimmed().isEmpty())
        throw AppException(QStringLiteral("Informe o servidor e a porta do banco de dados."));
    // Named: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const QuastelDatabase::Endereco endereco{*host, porta};
    const std::unique_ptr<PgConnection> conexao = co_await QuastelDatabase::conectar(endereco);
    const QList<QVariantMap> empresas = co_await conexao->executar(
        QStringLiteral("SELECT * FROM dados_empresa;"), {}, QuastelDatabase::statementTimeout);
    co_return !empresas.isEmpty();
}

QCoro::Task<> PedidoHubQuastel::dispose() {
    if (m_inscricaoPedidos)
        m_inscricaoPedidos->cancel();
    m_inscricaoPedidos.reset();
    if (m_inscricaoVinculo)
        m_inscricaoVinculo->cancel();
    m_inscricaoVinculo.reset();
    m_database->dispose();
    co_return;
}
