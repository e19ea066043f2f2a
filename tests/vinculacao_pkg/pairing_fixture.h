#pragma once

#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QByteArray>
#include <QCoroTask>
#include <QRandomGenerator>
#include <QString>
#include <memory>

// Settings of the pairing client for one test: the service's address and key, and the test
// company. Nothing is read from a tavrik.ini lying around.
class PairingSettings {
public:
    static constexpr const char *testCnpj = "11222333000181";

    explicit PairingSettings(const QString &url, const QByteArray &chave = chaveAleatoria()) {
        set("TAVRIK_CONFIG", QByteArrayLiteral("/nonexistent/tavrik.ini"));
        set("TAVRIK_PAIRING_URL", url.toUtf8());
        set("TAVRIK_PAIRING_KEY", chave);
        set("TAVRIK_TEST_COMPANY_CNPJ", testCnpj);
        set("TAVRIK_TEST_COMPANY_NAME", QByteArrayLiteral("Empresa de Testes"));
        set("TAVRIK_TEST_COMPANY_CLIENT_ID", QByteArrayLiteral("808"));
        AppSettings::reload();
    }
    ~PairingSettings() {
        for (const char *name : kNames)
            qunsetenv(name);
        AppSettings::reload();
    }

    // 32 Base64 characters, like the service's key, different every run.
    static QByteArray chaveAleatoria() {
        QByteArray bytes(24, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 6);
        return bytes.toBase64();
    }

private:
    static constexpr const char *kNames[] = {
        "TAVRIK_CONFIG",
        "TAVRIK_PAIRING_URL",
        "TAVRIK_PAIRING_KEY",
        "TAVRIK_TEST_COMPANY_CNPJ",
        "TAVRIK_TEST_COMPANY_NAME",
        "TAVRIK_TEST_COMPANY_CLIENT_ID",
    };
    static void set(const char *name, const QByteArray &value) { qputenv(name, value); }
};

// A coroutine left running while the test moves the clock or the server; the test looks at the
// outcome once `concluido` is set.
struct Execucao {
    bool concluido = false;
    QString erro; // text form of the failure; empty on success
};

namespace ExecucaoDetail {
inline QCoro::Task<> acompanhar(QCoro::Task<> task, std::shared_ptr<Execucao> execucao) {
    try {
        co_await std::move(task);
    } catch (...) {
        execucao->erro = errorText(std::current_exception());
    }
    execucao->concluido = true;
}
} // namespace ExecucaoDetail

inline std::shared_ptr<Execucao> iniciar(QCoro::Task<> task) {
    auto execucao = std::make_shared<Execucao>();
    ExecucaoDetail::acompanhar(std::move(task), execucao);
    return execucao;
}
