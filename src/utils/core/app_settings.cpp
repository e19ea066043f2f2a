#include "app_settings.h"

#include <QDir>
#include <QSettings>
#include <optional>

namespace {
std::optional<AppSettings> g_current;

struct Entry {
    const char *key;
    QString AppSettings::*field;
    const char *defaultValue;
};

// Defaults suit a local demonstration: the pairing service and the cloud on this machine, and a
// demonstration company whose CNPJ passes the check digits.
const Entry kEntries[] = {
    {"pairing/url", &AppSettings::pairingUrl, "ws://127.0.0.1:8085"},
    {"pairing/key", &AppSettings::pairingKey, ""},
    {"test_company/cnpj", &AppSettings::testCnpj, "11222333000181"},
    {"test_company/name", &AppSettings::testName, "Restaurante Demonstração"},
    {"test_company/client_id", &AppSettings::testClientId, "1"},
    {"cloud/api_url", &AppSettings::cloudApiUrl, "http://127.0.0.1:8086/api"},
    {"cloud/key", &AppSettings::cloudKey, ""},
    {"telemetry/url", &AppSettings::telemetryUrl, "http://127.0.0.1:8087"},
    {"telemetry/key", &AppSettings::telemetryKey, ""},
    {"quastel/db_password", &AppSettings::quastelDbPassword, ""},
};

QString envName(const char *key) {
    return QStringLiteral("TAVRIK_") + QString::fromLatin1(key).toUpper().replace(u'/', u'_');
}
} // namespace

QString AppSettings::configPath() {
    const QString fromEnv = qEnvironmentVariable("TAVRIK_CONFIG");
    return fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("tavrik.ini")) : fromEnv;
}

AppSettings AppSettings::load(const QString &iniPath) {
    const QSettings file(iniPath, QSettings::IniFormat);
    AppSettings settings;
    for (const Entry &entry : kEntries) {
        QString value =
            file.value(QLatin1String(entry.key), QString::fromUtf8(entry.defaultValue)).toString();
        const QByteArray env = envName(entry.key).toLatin1();
        if (qEnvironmentVariableIsSet(env.constData()))
            value = qEnvironmentVariable(env.constData());
        settings.*entry.field = value;
    }
    return settings;
}

const AppSettings &AppSettings::current() {
    if (!g_current)
        g_current = load(configPath());
    return *g_current;
}

QStringList AppSettings::keys() {
    QStringList keys;
    for (const Entry &entry : kEntries)
        keys << QString::fromLatin1(entry.key);
    return keys;
}

void AppSettings::reload() {
    g_current = load(configPath());
}
