'use strict';
// The official SignalR JavaScript client against our fake hub: connects to the hub address given
// first on the command line, waits for the "Eco" invocation, checks its arguments and stops.
// Exits with 0 only when all of that went as expected.
const signalR = require('@microsoft/signalr');

const url = process.argv[2];
const expected = JSON.stringify(['olá', 42, { pronto: true }]);

const connection = new signalR.HubConnectionBuilder()
  .withUrl(url, { headers: { Chave: 'chave-123' } })
  .configureLogging(signalR.LogLevel.Warning)
  .build();

function fail(message) {
  console.error(message);
  process.exit(1);
}

const deadline = setTimeout(() => fail('No invocation within 15 s.'), 15000);
let started;

// Registered in lower case: methods are matched whatever their case.
connection.on('eco', async (...args) => {
  if (JSON.stringify(args) !== expected)
    fail(`Unexpected arguments: ${JSON.stringify(args)}, expected ${expected}.`);
  clearTimeout(deadline);
  // The hub invokes right after the handshake, possibly before start() has settled.
  await started;
  await connection.stop();
  process.exit(0);
});

started = connection.start().catch((error) => fail(`Start failed: ${error}`));
