'use strict';
// The official SignalR JavaScript client on the cloud stand-in's hub, as a device of station 1:
// connects to the hub address given first on the command line with the key given second, waits
// for "NovoPedido", prints the order's externalId and stops. Exits with 0 only when all of that
// went as expected.
const signalR = require('@microsoft/signalr');

const [url, chave] = process.argv.slice(2);

const connection = new signalR.HubConnectionBuilder()
  .withUrl(url, {
    headers: { Chave: chave, CPFCNPJ: '11222333000181', userId: 'group_11222333000181_1' },
  })
  .configureLogging(signalR.LogLevel.Warning)
  .build();

function fail(message) {
  console.error(message);
  process.exit(1);
}

const deadline = setTimeout(() => fail('No order within 15 s.'), 15000);
let started;

connection.on('NovoPedido', async (...pedidos) => {
  if (pedidos.length !== 1 || typeof pedidos[0].externalId !== 'string')
    fail(`Unexpected arguments: ${JSON.stringify(pedidos)}.`);
  clearTimeout(deadline);
  // The order may come right after the handshake, before start() has settled.
  await started;
  console.log(pedidos[0].externalId);
  await connection.stop();
  process.exit(0);
});

started = connection.start().catch((error) => fail(`Start failed: ${error}`));
