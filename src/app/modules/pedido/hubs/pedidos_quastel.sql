-- The open orders of one production station: one row per item, with its service, its composite,
-- its product and the options chosen. PedidoHubQuastel::sqlPedidos fills in the braced names: the
-- routing rule it shares with the writes and, for the read of notified services, the filter.
SELECT atendimento.id_atendimento AS id_atendimento,
       atendimento.obs AS obs_atendimento,
       atendimento.numero_atendimento AS numero_atendimento,
       CASE WHEN mesa.numero IS NOT NULL THEN mesa.numero::TEXT
            WHEN comanda.numero IS NOT NULL THEN comanda.numero::TEXT
            WHEN atendimento.numero_atendimento IS NOT NULL
                THEN atendimento.numero_atendimento::TEXT
            ELSE atendimento.id_atendimento::TEXT END AS identificador,
       CASE WHEN mesa.numero IS NOT NULL THEN 1
            WHEN comanda.numero IS NOT NULL THEN 2
            WHEN atendimento_delivery.id_atendimento_delivery IS NULL THEN 3
            ELSE CASE atendimento_delivery.tipo_entrega WHEN 1 THEN 4 WHEN 2 THEN 5 WHEN 3 THEN 6
                 ELSE 5 END END AS tipo_atendimento,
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
       -- DISTINCT: the two option joins multiply each other's rows.
       array_remove(ARRAY_AGG(DISTINCT row_to_json(opcao_item.*)::TEXT), NULL)
           AS opcao_produto_item,
       array_remove(ARRAY_AGG(DISTINCT row_to_json(opcao_item_misto.*)::TEXT), NULL)
           AS opcao_produto_item_misto,
       atendimento_transferido.identificador AS identificador_transferencia{colunas_estacao}
FROM atendimento
LEFT JOIN comanda ON comanda.id_comanda = atendimento.id_comanda
LEFT JOIN mesa ON mesa.id_mesa = atendimento.id_mesa
LEFT JOIN atendimento_delivery
    ON atendimento.id_atendimento_delivery = atendimento_delivery.id_atendimento_delivery
LEFT JOIN atendimento_item ON atendimento_item.id_atendimento = atendimento.id_atendimento
LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item USING(id_atendimento_item)
LEFT JOIN atendimento_item_misto
    ON atendimento_item_misto.id_atendimento_item_misto
       = atendimento_item.id_atendimento_item_misto
LEFT JOIN atendimento_item_opcao_produto_item AS opcao_item_misto
    ON atendimento_item_misto.id_atendimento_item_misto
       = opcao_item_misto.id_atendimento_item_misto
LEFT JOIN produto
    ON produto.id_produto = COALESCE(atendimento_item.id_produto, atendimento_item_misto.id_produto)
LEFT JOIN produto AS produto_misto ON produto_misto.id_produto = atendimento_item_misto.id_produto
LEFT JOIN LATERAL (SELECT produto_foto.id_produto, produto_foto.foto FROM produto_foto
                   WHERE produto_foto.id_produto
                         = COALESCE(produto_misto.id_produto, produto.id_produto)
                     AND produto_foto.foto IS DISTINCT FROM NULL
                   ORDER BY produto_foto.id_produto_foto LIMIT 1) AS produto_foto ON TRUE
LEFT JOIN prod_unidade ON prod_unidade.id_prod_unidade = produto.id_prod_unidade
LEFT JOIN usuario ON usuario.id_usuario = atendimento_item.id_usuario_atendente
LEFT JOIN atendimento_item_transferencia
    ON atendimento_item_transferencia.id_atendimento_item = atendimento_item.id_atendimento_item
LEFT JOIN (SELECT atendimento_transf.id_atendimento AS id_atendimento,
                  CASE WHEN mesa.numero IS NOT NULL THEN 'Trasf. da mesa ' || mesa.numero::TEXT
                       WHEN comanda.numero IS NOT NULL
                           THEN 'Trasf. da conta de cliente ' || comanda.numero::TEXT
                       ELSE 'Trasf. do pedido ' || atendimento_transf.numero_atendimento::TEXT
                  END AS identificador
           FROM atendimento AS atendimento_transf
           LEFT JOIN comanda ON comanda.id_comanda = atendimento_transf.id_comanda
           LEFT JOIN mesa ON mesa.id_mesa = atendimento_transf.id_mesa) AS atendimento_transferido
    ON atendimento_transferido.id_atendimento
       = atendimento_item_transferencia.id_atendimento_transferido{juncao_estacao}
WHERE {roteamento}
  AND atendimento_item.codigo_pedido IS NOT NULL
  AND atendimento_item.status_producao_kds IS NOT NULL
  AND atendimento.inativo = FALSE
  -- The service is still open here: some live item of it waits or is being made at the station.
  AND {abre_recentes}EXISTS (SELECT 1 FROM atendimento_item AS atendimento_item_interno
              {juncoes_interno}
              WHERE atendimento_item_interno.id_atendimento = atendimento.id_atendimento
                AND atendimento_item_interno.data_hora_finalizado_preparo_kds IS NULL
                AND atendimento_item_interno.cancelado = FALSE
                AND atendimento_item_interno.codigo_pedido IS NOT NULL
                AND atendimento_item_interno.status_producao_kds IS NOT NULL
                AND atendimento_item_interno.status_producao_kds <> @status_producao_finalizado
                AND {roteamento_interno}){finalizados_recentes}
  {filtro}
GROUP BY comanda.numero, mesa.numero, atendimento_delivery.id_atendimento_delivery,
         atendimento.id_atendimento, atendimento_item.id_atendimento_item,
         atendimento_item_misto.id_atendimento_item_misto, produto.descricao,
         produto.descricao_detalhada, produto.modo_preparo, produto.ingredientes_producao,
         usuario.nome, atendimento_item.codigo_pedido, produto_foto.foto,
         prod_unidade.numero_casas_decimais, tipo_produto_composicao_produto,
         identificador_transferencia, produto_misto.descricao, produto_misto.descricao_detalhada,
         produto_misto.modo_preparo, produto_misto.ingredientes_producao,
         atendimento_item.data_hora_inclusao{agrupar_estacao}
ORDER BY atendimento_item.data_hora_inclusao
