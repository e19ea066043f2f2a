#pragma once

#include "fake_clock.h"
#include "pairing_fixture.h"
#include "pairing_test_server.h"

// Our own pairing service on a fake clock, with the client's settings pointing at it. Tests add
// the client they drive after these members, so it sees the settings.
struct ServicoVinculacao {
    FakeClock clock;
    QByteArray chave = PairingSettings::chaveAleatoria();
    PairingTestServer server{chave};
    PairingSettings settings{server.baseUrl(), chave};
};
