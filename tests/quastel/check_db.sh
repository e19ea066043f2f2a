#!/usr/bin/env bash
# Checks the stand-in point-of-sale database of scripts/quastel_db (cluster directory in
# TAVRIK_QUASTEL_DB_DIR): Tavrik's login over TCP with the password, and, on a fresh copy of
# schema.sql and seed.sql in a database of its own (so that what other tests wrote into "Velkor"
# does not matter), that Tavrik's statements run with untyped parameters and give the seed's
# expected rows, and that the triggers send both notifications with the right payloads.
# Skipped (exit 77) when no cluster was started.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

dir="${TAVRIK_QUASTEL_DB_DIR:-}"
if [[ -z "$dir" ]]; then
  echo "TAVRIK_QUASTEL_DB_DIR não definido: nenhum banco de teste em execução (scripts/test inicia um); teste pulado."
  exit 77
fi
[[ -f "$dir/port" ]] || {
  echo "nenhum banco em execução em $dir (falta $dir/port)" >&2
  exit 1
}
[[ -n "${TAVRIK_QUASTEL_DB_PASSWORD:-}" ]] || {
  echo "TAVRIK_QUASTEL_DB_PASSWORD não definido" >&2
  exit 1
}
port="$(<"$dir/port")"
banco=tavrik_verificacao

# Through the cluster's own socket; unaligned rows, fields split by "|", NULL shown as (nulo).
psql_local() {
  PGOPTIONS='-c client_min_messages=warning' psql -X -q -v ON_ERROR_STOP=1 -h "$dir/socket" -p "$port" -U postgres \
    -P format=unaligned -P tuples_only=on -P null='(nulo)' "$@"
}
sql() { psql_local -d "$banco" "$@"; }

falhas=0
confere() {
  local nome="$1" esperado="$2" obtido="$3"
  if [[ "$esperado" == "$obtido" ]]; then
    echo "ok: $nome"
  else
    echo "FALHOU: $nome (- esperado, + obtido)"
    diff <(printf '%s\n' "$esperado") <(printf '%s\n' "$obtido") | sed 's/^/    /' || true
    falhas=$((falhas + 1))
  fi
}

# --- Tavrik's login: TCP on 127.0.0.1, database "Velkor", user postgres, the password, no SSL.
conexao="host=127.0.0.1 port=$port dbname=Velkor user=postgres sslmode=disable application_name=Tavrik"
confere "login com a senha por TCP no banco Velkor" "1" \
  "$(PGPASSWORD="$TAVRIK_QUASTEL_DB_PASSWORD" psql -X -At "$conexao" -c 'SELECT 1;' 2>&1)"
confere "senha errada é recusada" "recusada" \
  "$(PGPASSWORD="x$TAVRIK_QUASTEL_DB_PASSWORD" psql -X -At "$conexao" -c 'SELECT 1;' >/dev/null 2>&1 &&
    echo aceita || echo recusada)"

psql_local -d postgres -c "DROP DATABASE IF EXISTS $banco WITH (FORCE);" -c "CREATE DATABASE $banco;"
trap 'psql_local -d postgres -c "DROP DATABASE IF EXISTS $banco WITH (FORCE);" >/dev/null 2>&1 || true' EXIT
sql -f "$here/schema.sql" -f "$here/seed.sql" >/dev/null

confere "dados_empresa tem uma linha" "1" "$(sql -c 'SELECT count(*) FROM dados_empresa;')"

# --- The station of a pairing: '7' is this device's, '8' another device's, '9' disabled, '5' none.
confere "ponto_impressao pelo tavrik_id_vinculacao" "1|Cozinha|7|t
2|Bar|8|t
3|Sobremesas|9|f" "$(sql <<'EOF'
PREPARE ponto AS SELECT * FROM ponto_impressao WHERE tavrik_id_vinculacao = $1;
EXECUTE ponto('7');
EXECUTE ponto('8');
EXECUTE ponto('9');
EXECUTE ponto('5');
EOF
)"

# --- The order statement as Tavrik sends it. Named parameters become $n, bound untyped as Tavrik
# binds them; an extra condition goes before GROUP BY.
pedidos() {
  local extra="${1:+AND $1}"
  # shellcheck disable=SC2016 # the $n are for the server
  cat <<EOF | sed -e 's/@ponto_impressao/$1/g' -e 's/@status_producao_finalizado/$2/g' \
                  -e 's/@id_atendimento/$3/g'
SELECT
    atendimento.id_atendimento AS id_atendimento,
    atendimento.obs AS obs_atendimento,
    atendimento.numero_atendimento AS numero_atendimento,
    CASE
        WHEN mesa.numero IS NOT NULL THEN mesa.numero::TEXT
        WHEN comanda.numero IS NOT NULL THEN comanda.numero::TEXT
        WHEN atendimento.numero_atendimento IS NOT NULL THEN atendimento.numero_atendimento::TEXT
        ELSE atendimento.id_atendimento::TEXT
    END AS identificador,
    CASE
        WHEN mesa.numero IS NOT NULL THEN 1
        WHEN comanda.numero IS NOT NULL THEN 2
        WHEN atendimento_delivery.id_atendimento_delivery IS NULL THEN 3
        ELSE CASE atendimento_delivery.tipo_entrega WHEN 1 THEN 4 WHEN 2 THEN 5 WHEN 3 THEN 6 ELSE 5 END
    END AS tipo_atendimento,
    atendimento_item.id_atendimento_item AS id_atendimento_item,
    atendimento_item.data_hora_inclusao AS data_hora_inclusao_item,
    atendimento_item.qtd AS qtd_item,
    atendimento_item.cancelado AS cancelado_item,
    atendimento_item.obs AS obs_item,
    atendimento_item.id_atendimento_item_misto AS id_atendimento_item_misto_item,
    atendimento_item.codigo_pedido AS codigo_pedido,
    atendimento_item.status_producao_kds AS status_producao_kds,
    atendimento_item.data_hora_finalizado_preparo_kds AS data_hora_finalizado_preparo_kds,
    atendimento_item_misto.id_atendimento_item_misto AS id_atendimento_item_misto,
    atendimento_item_misto.descricao AS descricao_misto,
    atendimento_item_misto.id_produto AS id_produto_misto,
    atendimento_item_misto.obs AS obs_misto,
    produto.descricao AS descricao_produto,
    prod_unidade.numero_casas_decimais AS numero_casas_decimais_produto,
    produto_foto.foto AS foto_produto,
    produto.descricao_detalhada AS descricao_detalhada_produto,
    produto.modo_preparo AS modo_preparo_produto,
    produto.ingredientes_producao AS ingredientes_produto,
    CASE produto_misto.tipo_produto_composicao WHEN 4 THEN 2 WHEN 5 THEN 3 ELSE 1 END
        AS tipo_produto_composicao_produto,
    produto_misto.descricao AS descricao_produto_misto,
    produto_misto.descricao_detalhada AS descricao_detalhada_produto_misto,
    produto_misto.modo_preparo AS modo_preparo_produto_misto,
    produto_misto.ingredientes_producao AS ingredientes_produto_misto,
    usuario.nome AS nome_usuario_atendente,
    array_remove(ARRAY_AGG(row_to_json(opcao_item.*)::TEXT), NULL) AS opcao_produto_item,
    array_remove(ARRAY_AGG(row_to_json(opcao_item_misto.*)::TEXT), NULL) AS opcao_produto_item_misto,
    atendimento_transferido.identificador AS identificador_transferencia
FROM atendimento
LEFT JOIN comanda ON comanda.id_comanda = atendimento.id_comanda
LEFT JOIN mesa ON mesa.id_mesa = atendimento.id_mesa
LEFT JOIN atendimento_delivery
    ON atendimento.id_atendimento_delivery = atendimento_delivery.id_atendimento_delivery
LEFT JOIN atendimento_item ON atendimento_item.id_atendimento = atendimento.id_atendimento
LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item USING (id_atendimento_item)
LEFT JOIN atendimento_item_misto
    ON atendimento_item_misto.id_atendimento_item_misto = atendimento_item.id_atendimento_item_misto
LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item_misto
    ON atendimento_item_misto.id_atendimento_item_misto = opcao_item_misto.id_atendimento_item_misto
LEFT JOIN produto ON produto.id_produto = COALESCE(atendimento_item.id_produto, atendimento_item_misto.id_produto)
LEFT JOIN produto AS produto_misto ON produto_misto.id_produto = atendimento_item_misto.id_produto
LEFT JOIN LATERAL (
    SELECT produto_foto.id_produto, produto_foto.foto
    FROM produto_foto
    WHERE produto_foto.id_produto = COALESCE(produto_misto.id_produto, produto.id_produto)
      AND produto_foto.foto IS DISTINCT FROM NULL
    ORDER BY produto_foto.id_produto_foto
    LIMIT 1
) AS produto_foto ON TRUE
LEFT JOIN prod_unidade ON prod_unidade.id_prod_unidade = produto.id_prod_unidade
LEFT JOIN usuario ON usuario.id_usuario = atendimento_item.id_usuario_atendente
LEFT JOIN atendimento_item_transferencia
    ON atendimento_item_transferencia.id_atendimento_item = atendimento_item.id_atendimento_item
LEFT JOIN (
    SELECT
        atendimento_transf.id_atendimento AS id_atendimento,
        CASE
            WHEN mesa.numero IS NOT NULL THEN 'Trasf. da mesa ' || mesa.numero::TEXT
            WHEN comanda.numero IS NOT NULL THEN 'Trasf. da conta de cliente ' || comanda.numero::TEXT
            ELSE 'Trasf. do pedido ' || atendimento_transf.numero_atendimento::TEXT
        END AS identificador
    FROM atendimento AS atendimento_transf
    LEFT JOIN comanda ON comanda.id_comanda = atendimento_transf.id_comanda
    LEFT JOIN mesa ON mesa.id_mesa = atendimento_transf.id_mesa
) AS atendimento_transferido
    ON atendimento_transferido.id_atendimento = atendimento_item_transferencia.id_atendimento_transferido
WHERE (
        (atendimento_item.id_atendimento_item_misto IS NOT NULL
         AND atendimento_item_misto.tipo_produto_composicao = 4
         AND produto_misto.id_ponto_impressao = @ponto_impressao)
        OR (produto.id_ponto_impressao = @ponto_impressao
            AND (atendimento_item.id_atendimento_item_misto IS NULL
                 OR atendimento_item_misto.tipo_produto_composicao <> 4))
    )
    AND atendimento_item.codigo_pedido IS NOT NULL
    AND atendimento_item.status_producao_kds IS NOT NULL
    AND atendimento.inativo = FALSE
    AND EXISTS (
        SELECT 1
        FROM atendimento_item AS atendimento_item_interno
        WHERE atendimento_item_interno.id_atendimento = atendimento.id_atendimento
          AND atendimento_item_interno.data_hora_finalizado_preparo_kds IS NULL
          AND atendimento_item_interno.cancelado = FALSE
          AND atendimento_item_interno.codigo_pedido IS NOT NULL
          AND atendimento_item_interno.status_producao_kds IS NOT NULL
          AND atendimento_item_interno.status_producao_kds <> @status_producao_finalizado
          AND EXISTS (
              SELECT 1 FROM produto
              WHERE produto.id_produto = atendimento_item_interno.id_produto
                AND produto.id_ponto_impressao = @ponto_impressao
          )
    )
    $extra
GROUP BY
    comanda.numero, mesa.numero, atendimento_delivery.id_atendimento_delivery, atendimento.id_atendimento,
    atendimento_item.id_atendimento_item, atendimento_item_misto.id_atendimento_item_misto,
    produto.descricao, produto.descricao_detalhada, produto.modo_preparo, produto.ingredientes_producao,
    usuario.nome, atendimento_item.codigo_pedido, produto_foto.foto, prod_unidade.numero_casas_decimais,
    tipo_produto_composicao_produto, identificador_transferencia, produto_misto.descricao,
    produto_misto.descricao_detalhada, produto_misto.modo_preparo, produto_misto.ingredientes_producao,
    atendimento_item.data_hora_inclusao
ORDER BY atendimento_item.data_hora_inclusao
EOF
}

# Item ids in the statement's own row order, for a station and an optional service.
itens() {
  local estacao="$1" atendimento="${2:-}"
  if [[ -z "$atendimento" ]]; then
    printf 'PREPARE q AS %s;\nEXECUTE q(%s, 2);\n' "$(pedidos)" "'$estacao'"
  else
    printf 'PREPARE q AS %s;\nEXECUTE q(%s, 2, %s);\n' "$(pedidos 'atendimento.id_atendimento = @id_atendimento')" \
      "'$estacao'" "'$atendimento'"
  fi | sql -P fieldsep=$'\x1f' | cut -d $'\x1f' -f 6 | paste -sd ' '
}

confere "ordem das linhas da estação 1" \
  "10101 10102 10103 10104 10201 10202 10301 10302 10401 10501 10601 10203 10204 10701 10801 11001 11002 11003 11004" \
  "$(itens 1)"
confere "estação 2 (bar) vê só as bebidas, também a do combo" "11401 10105 10303" "$(itens 2)"
confere "estação 3 (desabilitada) tem a sua sobremesa" "11701" "$(itens 3)"
confere "condição extra: atendimento 102 com seus dois pedidos" "10201 10202 10203 10204" "$(itens 1 102)"
confere "condição extra: atendimento 101 na estação 2" "10105" "$(itens 2 101)"
for servico in 111 112 113 114 115 117 120; do
  confere "atendimento $servico não aparece na estação 1" "" "$(itens 1 "$servico")"
done

# What each order and each item of station 1 carries. The statement leaves the order of the
# add-ons inside their arrays open, so they are compared sorted. The photo is named by the id of
# the first produto_foto row that holds the same bytes.
confere "pedidos da estação 1" "$(
  cat <<'EOF'
101|1|12|1|(nulo)|Ana Souza|'Aniversário: levar a vela com a sobremesa'
102|1|34|2|(nulo)|Bruno Lima|NULL
103|1|57|3|57|Ana Souza|'Pagamento no caixa'
104|1|104|3|(nulo)|(nulo)|NULL
105|1|58|4|58|(nulo)|'Troco para 50'
106|1|59|5|59|(nulo)|NULL
102|2|34|2|(nulo)|Bruno Lima|NULL
107|1|60|6|60|(nulo)|NULL
108|1|61|5|61|(nulo)|NULL
110|1|15|1|(nulo)|Bruno Lima|NULL
EOF
)" "$(sql <<EOF
PREPARE q AS
SELECT id_atendimento, codigo_pedido, identificador, tipo_atendimento, numero_atendimento,
       nome_usuario_atendente, quote_nullable(obs_atendimento)
FROM (
    SELECT DISTINCT ON (id_atendimento, codigo_pedido) *
    FROM ($(pedidos)) AS linha
    ORDER BY id_atendimento, codigo_pedido, data_hora_inclusao_item
) AS primeira
ORDER BY data_hora_inclusao_item;
EXECUTE q('1', '2');
EOF
)"

confere "itens da estação 1" "$(
  cat <<'EOF'
10101|(nulo)|1|X-Burguer|(nulo)|2.000|0|0|f|(nulo)|'Sem cebola'|NULL|NULL|Bacon extra,Queijo extra||2
10102|10151|2|Pizza calabresa|Pizza grande 2 sabores|1.000|0|0|f|(nulo)|'Sem pimenta'|'Bem assada'|NULL|Cebola extra|Borda de catupiry|4
10103|10151|2|Pizza marguerita|Pizza grande 2 sabores|1.000|0|0|f|(nulo)|NULL|'Bem assada'|NULL||Borda de catupiry|4
10104|(nulo)|1|Batata frita|(nulo)|1.000|0|1|f|(nulo)|NULL|NULL|NULL|||(nulo)
10201|(nulo)|1|X-Burguer|(nulo)|1.000|0|2|f|2024-05-10 12:20:00|NULL|NULL|NULL|||2
10202|(nulo)|1|Batata frita|(nulo)|1.000|0|0|f|(nulo)|NULL|NULL|NULL|||(nulo)
10301|10351|3|X-Burguer|Combo lanche|1.000|0|0|f|(nulo)|'Sem picles'|'Cliente com pressa'|NULL|Maionese verde|Embalagem para viagem|(nulo)
10302|10351|3|Batata frita|Combo lanche|1.000|0|0|f|(nulo)|NULL|'Cliente com pressa'|NULL||Embalagem para viagem|(nulo)
10401|(nulo)|1|Batata frita|(nulo)|3.000|0|0|f|(nulo)|NULL|NULL|NULL|||(nulo)
10501|(nulo)|1|X-Burguer|(nulo)|1.000|0|0|f|(nulo)|NULL|NULL|NULL|||2
10601|(nulo)|1|Batata frita|(nulo)|1.000|0|0|f|(nulo)|NULL|NULL|NULL|||(nulo)
10203|(nulo)|1|Salada da casa|(nulo)|0.350|3|0|f|(nulo)|NULL|NULL|NULL|||(nulo)
10204|(nulo)|1|Batata frita|(nulo)|2.000|0|0|t|(nulo)|NULL|NULL|NULL|||(nulo)
10701|(nulo)|1|Salada da casa|(nulo)|0.500|3|0|f|(nulo)|NULL|NULL|NULL|||(nulo)
10801|(nulo)|1|X-Burguer|(nulo)|1.000|0|0|f|(nulo)|NULL|NULL|NULL|||2
11001|(nulo)|1|X-Burguer|(nulo)|1.000|0|0|f|(nulo)|'Ponto da carne: mal passada'|NULL|'Trasf. da mesa 20'|||2
11002|(nulo)|1|Batata frita|(nulo)|1.000|0|0|f|(nulo)|NULL|NULL|'Trasf. da conta de cliente 50'|||(nulo)
11003|(nulo)|1|Salada da casa|(nulo)|0.250|3|0|f|(nulo)|'   '|NULL|'Trasf. do pedido 88'|||(nulo)
11004|(nulo)|1|Batata frita|(nulo)|1.000|0|0|f|(nulo)|'   '|NULL|NULL|||(nulo)
EOF
)" "$(sql <<EOF
PREPARE q AS
SELECT id_atendimento_item, id_atendimento_item_misto, tipo_produto_composicao_produto, descricao_produto,
       descricao_misto, qtd_item, numero_casas_decimais_produto, status_producao_kds, cancelado_item,
       data_hora_finalizado_preparo_kds, quote_nullable(obs_item), quote_nullable(obs_misto),
       quote_nullable(identificador_transferencia),
       array_to_string(ARRAY(SELECT o::json ->> 'descricao' FROM unnest(opcao_produto_item) AS o ORDER BY 1), ','),
       array_to_string(ARRAY(SELECT o::json ->> 'descricao' FROM unnest(opcao_produto_item_misto) AS o ORDER BY 1), ','),
       (SELECT min(id_produto_foto) FROM produto_foto WHERE produto_foto.foto = linha.foto_produto)
FROM ($(pedidos)) AS linha
ORDER BY data_hora_inclusao_item;
EXECUTE q('1', '2');
EOF
)"

# --- Tavrik's status writes, rolled back. Times come with a UTC offset; the column keeps the
# wall-clock fields and drops the offset.
confere "gravação do status de um pedido e de um item" "$(
  cat <<'EOF'
102
10201|2|2024-05-10 12:20:00
10202|0|(nulo)
10203|2|2024-05-10 12:40:00
10204|0|(nulo)
101
101
101
101
101
10102|2|2024-05-10 12:41:30.123456
EOF
)" "$(sql <<'EOF'
BEGIN;
PREPARE status_pedido AS
UPDATE atendimento_item
SET status_producao_kds = $1, data_hora_finalizado_preparo_kds = $2
WHERE codigo_pedido = $3
  AND id_atendimento = $4
  AND atendimento_item.cancelado IS FALSE
  AND EXISTS (SELECT 1 FROM produto
              WHERE produto.id_produto = atendimento_item.id_produto
                AND produto.id_ponto_impressao = $5)
RETURNING id_atendimento;
PREPARE status_item AS
UPDATE atendimento_item
SET status_producao_kds = $1, data_hora_finalizado_preparo_kds = $2
WHERE id_atendimento_item = $3
RETURNING id_atendimento;
EXECUTE status_pedido('2', '2024-05-10T12:40:00.000-03:00', '2', '102', '1');
SELECT id_atendimento_item, status_producao_kds, data_hora_finalizado_preparo_kds
  FROM atendimento_item WHERE id_atendimento = 102 ORDER BY 1;
EXECUTE status_pedido('1', NULL, '1', '101', '1');
EXECUTE status_item('2', '2024-05-10T12:41:30.123456-03:00', '10102');
SELECT id_atendimento_item, status_producao_kds, data_hora_finalizado_preparo_kds
  FROM atendimento_item WHERE id_atendimento_item = 10102;
ROLLBACK;
EOF
)"

# --- Notifications. One session listens and makes the changes; psql prints each notification
# after the statement whose commit sent it. Only this session's own are kept.
notificacoes="$(sql 2>&1 <<'EOF'
SELECT pg_backend_pid();
LISTEN atendimento_modificado_tavrik;
LISTEN ponto_impressao_modificado_tavrik;
UPDATE atendimento SET obs = obs WHERE id_atendimento = 101;
UPDATE atendimento_item SET qtd = qtd WHERE id_atendimento_item = 10203;
UPDATE atendimento_item_misto SET obs = obs WHERE id_atendimento_item_misto = 10351;
UPDATE atendimento_item_opcao_produto_item SET qtd = qtd WHERE id_atendimento_item_opcao_produto_item = 3;
UPDATE atendimento_item_opcao_produto_item SET qtd = qtd WHERE id_atendimento_item_opcao_produto_item = 6;
UPDATE atendimento_item_transferencia SET data_hora = data_hora WHERE id_atendimento_item_transferencia = 1;
UPDATE atendimento_item SET id_atendimento = 104 WHERE id_atendimento_item = 10601;
BEGIN;
UPDATE atendimento SET obs = 'desfeito' WHERE id_atendimento = 105;
ROLLBACK;
INSERT INTO atendimento (id_atendimento, numero_atendimento) VALUES (990, 990);
INSERT INTO atendimento_item (id_atendimento_item, id_atendimento, id_produto, codigo_pedido,
                              status_producao_kds, data_hora_inclusao)
    VALUES (99001, 990, 2, '1', 0, '2024-05-10 13:00:00');
DELETE FROM atendimento WHERE id_atendimento = 990;
UPDATE ponto_impressao SET descricao = descricao WHERE id_ponto_impressao = 1;
UPDATE ponto_impressao SET tavrik_id_vinculacao = NULL WHERE id_ponto_impressao = 2;
INSERT INTO ponto_impressao (id_ponto_impressao, descricao, tavrik_id_vinculacao, tavrik_habilitado)
    VALUES (99, 'Teste', 'x', true);
DELETE FROM ponto_impressao WHERE id_ponto_impressao = 99;
EOF
)"
pid="$(head -n 1 <<<"$notificacoes")"
confere "notificações com os payloads em JSON" "$(
  cat <<'EOF'
atendimento_modificado_tavrik {"id_atendimento" : 101}
atendimento_modificado_tavrik {"id_atendimento" : 102}
atendimento_modificado_tavrik {"id_atendimento" : 103}
atendimento_modificado_tavrik {"id_atendimento" : 101}
atendimento_modificado_tavrik {"id_atendimento" : 103}
atendimento_modificado_tavrik {"id_atendimento" : 110}
atendimento_modificado_tavrik {"id_atendimento" : 104}
atendimento_modificado_tavrik {"id_atendimento" : 106}
atendimento_modificado_tavrik {"id_atendimento" : 990}
atendimento_modificado_tavrik {"id_atendimento" : 990}
atendimento_modificado_tavrik {"id_atendimento" : 990}
ponto_impressao_modificado_tavrik {"id_ponto_impressao" : 1, "tavrik_id_vinculacao" : "7"}
ponto_impressao_modificado_tavrik {"id_ponto_impressao" : 2, "tavrik_id_vinculacao" : null}
ponto_impressao_modificado_tavrik {"id_ponto_impressao" : 99, "tavrik_id_vinculacao" : "x"}
ponto_impressao_modificado_tavrik {"id_ponto_impressao" : 99, "tavrik_id_vinculacao" : null}
EOF
)" "$(sed -n "s/^Asynchronous notification \"\([^\"]*\)\" with payload \"\(.*\)\" received from server process with PID $pid\.\$/\1 \2/p" \
  <<<"$notificacoes")"

if ((falhas > 0)); then
  echo "$falhas verificação(ões) falharam"
  exit 1
fi
