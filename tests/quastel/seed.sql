-- Fixed data for tests and demonstrations. Integration tests rely on these ids and values.
--
-- Production stations (ponto_impressao):
--   1 Cozinha     paired with this device: tavrik_id_vinculacao '7', enabled
--   2 Bar         another device: '8', enabled
--   3 Sobremesas  disabled: '9', tavrik_habilitado false
--   4 Caixa       no display (NULL pairing)
--
-- Products (produto), station in brackets:
--   1 X-Burguer [1] two photos, the first one NULL   5 Pizza calabresa [1] photo
--   2 Batata frita [1]                                6 Pizza marguerita [1]
--   3 Salada da casa [1] sold by kg (3 decimals)      7 Combo lanche [4] combo (composition 5)
--   4 Pizza grande 2 sabores [1] multi-flavour        8 Refrigerante lata [2]
--     (composition 4), photo                          9 Caipirinha [2]
--                                                    10 Pudim [3]
--
-- Services (atendimento). Item ids are the service id * 100 + n, composite lines * 100 + 50 + n;
-- every item of station 1 has codigo_pedido '1' unless said otherwise. Times are 2024-05-10.
--   101 mesa 12, Ana, note on the service. 10101 X-Burguer x2 (note, add-ons Bacon extra and
--       Queijo extra) 12:00:00; multi-flavour pizza 10151 (note "Bem assada", add-on Borda de
--       catupiry) with flavours 10102 calabresa (note, add-on Cebola extra) 12:00:10 and 10103
--       marguerita 12:00:11; 10104 Batata frita em preparo 12:00:20; 10105 Refrigerante (bar).
--       Station 1 sees the items X-Burguer, Batata, then the pizza with two flavours.
--   102 comanda 34, Bruno, two order codes. Code '1': 10201 X-Burguer finished at 12:20:00
--       (ordered 12:05:00), 10202 Batata waiting. Code '2': 10203 Salada 0.350 kg 12:15:00,
--       10204 Batata x2 cancelled.
--   103 walk-in number 57, Ana: combo 10351 (note "Cliente com pressa", add-on Embalagem para
--       viagem) with parts 10301 X-Burguer (note, add-on Maionese verde) 12:10:00, 10302 Batata
--       12:10:01 and 10303 Refrigerante (bar) 12:10:02. Station 1 sees the combo with two parts.
--   104 walk-in without number (shown as "104"): 10401 Batata x3 12:12:00.
--   105 delivery, tipo_entrega 1 (entrega), number 58: 10501 X-Burguer 12:13:00.
--   106 delivery, tipo_entrega 2 (retirada), number 59: 10601 Batata 12:14:00.
--   107 delivery, tipo_entrega 3 (consumir no local), number 60: 10701 Salada 0.500 kg 12:16:00.
--   108 delivery, tipo_entrega 9 (unknown, read as retirada), number 61: 10801 X-Burguer 12:17:00.
--   110 mesa 15, Bruno, items moved from other services: 11001 X-Burguer with note, from 120
--       (mesa 20) 12:30:00; 11002 Batata without note, from 121 (comanda 50) 12:30:01; 11003 Salada
--       0.250 kg with a blank note, from 122 (number 88) 12:30:02; 11004 Batata with a blank note
--       and no transfer 12:30:03.
--   111 walk-in number 62: every item finished (none shown).
--   112 walk-in number 63: only a cancelled item (none shown).
--   113 walk-in number 64, closed (inativo) with a waiting item (none shown).
--   114 walk-in number 65: only a bar item (none shown at station 1; shown at station 2).
--   115 walk-in number 66: an item not sent to production yet, no code nor status (none shown).
--   117 walk-in number 67: a dessert of the disabled station 3.
--   120 mesa 20, 121 comanda 50, 122 number 88: closed services the items of 110 came from.
--
-- Services 101 and 103 also have a bar item (station 2) in their batch '1': read for stations 1
-- and 2 together (the expo view, expo_stations=1,2), each is one order holding the items of both,
-- and 114 one of the bar alone; with every active station (all) the same, as the desserts'
-- station 3 is disabled.
--
-- Station 1 therefore sees ten orders (service/code): 101/1, 102/1, 103/1, 104/1, 105/1, 106/1,
-- 102/2, 107/1, 108/1, 110/1, in that order of their first item.

INSERT INTO dados_empresa (id_dados_empresa, razao_social, nome_fantasia, cnpj) VALUES
    (1, 'Restaurante Exemplo Ltda', 'Cantina Exemplo', '11222333000181');

INSERT INTO usuario (id_usuario, nome) VALUES
    (1, 'Ana Souza'),
    (2, 'Bruno Lima');

INSERT INTO mesa (id_mesa, numero) VALUES
    (1, 12),
    (2, 15),
    (3, 20);

INSERT INTO comanda (id_comanda, numero) VALUES
    (1, 34),
    (2, 50);

INSERT INTO atendimento_delivery (id_atendimento_delivery, tipo_entrega, nome_cliente, endereco) VALUES
    (1, 1, 'Carla Dias', 'Rua das Flores, 100'),
    (2, 2, 'Diego Reis', NULL),
    (3, 3, 'Elisa Prado', NULL),
    (4, 9, 'Fábio Nunes', NULL);

INSERT INTO ponto_impressao (id_ponto_impressao, descricao, tavrik_id_vinculacao, tavrik_habilitado) VALUES
    (1, 'Cozinha', '7', true),
    (2, 'Bar', '8', true),
    (3, 'Sobremesas', '9', false),
    (4, 'Caixa', NULL, false);

INSERT INTO prod_unidade (id_prod_unidade, sigla, numero_casas_decimais) VALUES
    (1, 'UN', 0),
    (2, 'KG', 3);

INSERT INTO produto (id_produto, descricao, descricao_detalhada, modo_preparo, ingredientes_producao,
                     id_prod_unidade, id_ponto_impressao, tipo_produto_composicao) VALUES
    (1, 'X-Burguer', 'Hambúrguer artesanal de 180 g no pão brioche', 'Grelhar a carne ao ponto',
        'Pão brioche, hambúrguer 180 g, queijo prato, alface, tomate', 1, 1, 0),
    (2, 'Batata frita', 'Porção de batata frita crocante', 'Fritar por 6 minutos a 180 °C',
        'Batata, sal', 1, 1, 0),
    (3, 'Salada da casa', NULL, NULL, 'Alface, rúcula, tomate, cenoura', 2, 1, 0),
    (4, 'Pizza grande 2 sabores', 'Pizza de 8 fatias com até dois sabores',
        'Assar por 12 minutos no forno a lenha', NULL, 1, 1, 4),
    (5, 'Pizza calabresa', NULL, NULL, 'Molho, mussarela, calabresa, cebola', 1, 1, 0),
    (6, 'Pizza marguerita', NULL, NULL, 'Molho, mussarela, tomate, manjericão', 1, 1, 0),
    (7, 'Combo lanche', 'X-Burguer, batata e refrigerante', NULL, NULL, 1, 4, 5),
    (8, 'Refrigerante lata', NULL, NULL, NULL, 1, 2, 0),
    (9, 'Caipirinha', NULL, 'Macerar o limão com o açúcar', 'Cachaça, limão, açúcar, gelo', 1, 2, 0),
    (10, 'Pudim', NULL, NULL, 'Leite condensado, ovos, açúcar', 1, 3, 0);

-- 1x1 PNG images.
INSERT INTO produto_foto (id_produto_foto, id_produto, foto) VALUES
    (1, 1, NULL),
    (2, 1, '\x89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478da633851a1010003740169f507037b0000000049454e44ae426082'),
    (3, 1, '\x89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478da63f870c2060004a001f531a97e010000000049454e44ae426082'),
    (4, 4, '\x89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478da63b8a3a101000310012d1073f6760000000049454e44ae426082'),
    (5, 5, '\x89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478da63f870c2060004a001f531a97e010000000049454e44ae426082');

INSERT INTO atendimento (id_atendimento, numero_atendimento, id_mesa, id_comanda, id_atendimento_delivery,
                         obs, inativo, data_hora_abertura) VALUES
    (101, NULL, 1, NULL, NULL, 'Aniversário: levar a vela com a sobremesa', false, '2024-05-10 11:55:00'),
    (102, NULL, NULL, 1, NULL, NULL, false, '2024-05-10 12:04:00'),
    (103, 57, NULL, NULL, NULL, 'Pagamento no caixa', false, '2024-05-10 12:09:00'),
    (104, NULL, NULL, NULL, NULL, NULL, false, '2024-05-10 12:11:00'),
    (105, 58, NULL, NULL, 1, 'Troco para 50', false, '2024-05-10 12:12:30'),
    (106, 59, NULL, NULL, 2, NULL, false, '2024-05-10 12:13:30'),
    (107, 60, NULL, NULL, 3, NULL, false, '2024-05-10 12:15:30'),
    (108, 61, NULL, NULL, 4, NULL, false, '2024-05-10 12:16:30'),
    (110, NULL, 2, NULL, NULL, NULL, false, '2024-05-10 12:29:00'),
    (111, 62, NULL, NULL, NULL, NULL, false, '2024-05-10 11:30:00'),
    (112, 63, NULL, NULL, NULL, NULL, false, '2024-05-10 11:35:00'),
    (113, 64, NULL, NULL, NULL, NULL, true, '2024-05-10 11:40:00'),
    (114, 65, NULL, NULL, NULL, NULL, false, '2024-05-10 11:45:00'),
    (115, 66, NULL, NULL, NULL, NULL, false, '2024-05-10 11:50:00'),
    (117, 67, NULL, NULL, NULL, NULL, false, '2024-05-10 11:52:00'),
    (120, NULL, 3, NULL, NULL, NULL, true, '2024-05-10 12:20:00'),
    (121, NULL, NULL, 2, NULL, NULL, true, '2024-05-10 12:21:00'),
    (122, 88, NULL, NULL, NULL, NULL, true, '2024-05-10 12:22:00');

INSERT INTO atendimento_item_misto (id_atendimento_item_misto, id_atendimento, id_produto, descricao, obs,
                                    tipo_produto_composicao) VALUES
    (10151, 101, 4, 'Pizza grande 2 sabores', 'Bem assada', 4),
    (10351, 103, 7, 'Combo lanche', 'Cliente com pressa', 5);

INSERT INTO atendimento_item (id_atendimento_item, id_atendimento, id_produto, id_atendimento_item_misto, qtd,
                              cancelado, obs, codigo_pedido, status_producao_kds, data_hora_inclusao,
                              data_hora_finalizado_preparo_kds, id_usuario_atendente) VALUES
    (10101, 101, 1, NULL, 2, false, 'Sem cebola', '1', 0, '2024-05-10 12:00:00', NULL, 1),
    (10102, 101, 5, 10151, 1, false, 'Sem pimenta', '1', 0, '2024-05-10 12:00:10', NULL, 1),
    (10103, 101, 6, 10151, 1, false, NULL, '1', 0, '2024-05-10 12:00:11', NULL, 1),
    (10104, 101, 2, NULL, 1, false, NULL, '1', 1, '2024-05-10 12:00:20', NULL, 1),
    (10105, 101, 8, NULL, 2, false, NULL, '1', 0, '2024-05-10 12:00:30', NULL, 1),
    (10201, 102, 1, NULL, 1, false, NULL, '1', 2, '2024-05-10 12:05:00', '2024-05-10 12:20:00', 2),
    (10202, 102, 2, NULL, 1, false, NULL, '1', 0, '2024-05-10 12:05:05', NULL, 2),
    (10203, 102, 3, NULL, 0.350, false, NULL, '2', 0, '2024-05-10 12:15:00', NULL, 2),
    (10204, 102, 2, NULL, 2, true, NULL, '2', 0, '2024-05-10 12:15:05', NULL, 2),
    (10301, 103, 1, 10351, 1, false, 'Sem picles', '1', 0, '2024-05-10 12:10:00', NULL, 1),
    (10302, 103, 2, 10351, 1, false, NULL, '1', 0, '2024-05-10 12:10:01', NULL, 1),
    (10303, 103, 8, 10351, 1, false, NULL, '1', 0, '2024-05-10 12:10:02', NULL, 1),
    (10401, 104, 2, NULL, 3, false, NULL, '1', 0, '2024-05-10 12:12:00', NULL, NULL),
    (10501, 105, 1, NULL, 1, false, NULL, '1', 0, '2024-05-10 12:13:00', NULL, NULL),
    (10601, 106, 2, NULL, 1, false, NULL, '1', 0, '2024-05-10 12:14:00', NULL, NULL),
    (10701, 107, 3, NULL, 0.500, false, NULL, '1', 0, '2024-05-10 12:16:00', NULL, NULL),
    (10801, 108, 1, NULL, 1, false, NULL, '1', 0, '2024-05-10 12:17:00', NULL, NULL),
    (11001, 110, 1, NULL, 1, false, 'Ponto da carne: mal passada', '1', 0, '2024-05-10 12:30:00', NULL, 2),
    (11002, 110, 2, NULL, 1, false, NULL, '1', 0, '2024-05-10 12:30:01', NULL, 2),
    (11003, 110, 3, NULL, 0.250, false, '   ', '1', 0, '2024-05-10 12:30:02', NULL, 2),
    (11004, 110, 2, NULL, 1, false, '   ', '1', 0, '2024-05-10 12:30:03', NULL, 2),
    (11101, 111, 1, NULL, 1, false, NULL, '1', 2, '2024-05-10 11:31:00', '2024-05-10 11:45:00', NULL),
    (11102, 111, 2, NULL, 1, false, NULL, '1', 2, '2024-05-10 11:31:05', '2024-05-10 11:46:00', NULL),
    (11201, 112, 1, NULL, 1, true, NULL, '1', 0, '2024-05-10 11:36:00', NULL, NULL),
    (11301, 113, 2, NULL, 1, false, NULL, '1', 0, '2024-05-10 11:41:00', NULL, NULL),
    (11401, 114, 9, NULL, 1, false, NULL, '1', 0, '2024-05-10 11:46:00', NULL, NULL),
    (11501, 115, 1, NULL, 1, false, NULL, NULL, NULL, '2024-05-10 11:51:00', NULL, NULL),
    (11701, 117, 10, NULL, 1, false, NULL, '1', 0, '2024-05-10 11:53:00', NULL, NULL);

INSERT INTO atendimento_item_opcao_produto_item (id_atendimento_item_opcao_produto_item, id_atendimento_item,
                                                 id_atendimento_item_misto, descricao, qtd) VALUES
    (1, 10101, NULL, 'Bacon extra', 1),
    (2, 10101, NULL, 'Queijo extra', 1),
    (3, 10102, NULL, 'Cebola extra', 1),
    (4, NULL, 10151, 'Borda de catupiry', 1),
    (5, 10301, NULL, 'Maionese verde', 1),
    (6, NULL, 10351, 'Embalagem para viagem', 1);

INSERT INTO atendimento_item_transferencia (id_atendimento_item_transferencia, id_atendimento_item,
                                            id_atendimento_transferido, data_hora) VALUES
    (1, 11001, 120, '2024-05-10 12:30:00'),
    (2, 11002, 121, '2024-05-10 12:30:01'),
    (3, 11003, 122, '2024-05-10 12:30:02');
