#include "app_settings.h"

#include "app_paths.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSettings>
#include <optional>

namespace {
// Empty until the first current() or reload(). Later reloads assign into the same object, so
// references from current() stay valid but see the new values.
std::optional<AppSettings> g_current;

struct Entry {
    const char *key;
    // A pointer to member, so load() can fill any field in one loop; each field bound here must be
    // a QString.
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
    {"cloud/request_timeout_s", &AppSettings::cloudRequestTimeout, "30"},
    {"telemetry/url", &AppSettings::telemetryUrl, "http://127.0.0.1:8087"},
    {"telemetry/key", &AppSettings::telemetryKey, ""},
    {"quastel/db_password", &AppSettings::quastelDbPassword, ""},
    {"board/warn_minutes", &AppSettings::boardWarnMinutes, "10"},
    {"board/late_minutes", &AppSettings::boardLateMinutes, "20"},
    {"board/auto_reconnect", &AppSettings::boardAutoReconnect, "true"},
    {"board/keyboard", &AppSettings::boardKeyboard, "true"},
    {"board/recall_hours", &AppSettings::boardRecallHours, "12"},
    {"board/all_day", &AppSettings::boardAllDay, "true"},
    {"board/type_colors", &AppSettings::boardTypeColors, "true"},
    {"board/color_mesa", &AppSettings::boardColorMesa, "#1565c0"},
    {"board/color_comanda", &AppSettings::boardColorComanda, "#6a1b9a"},
    {"board/color_balcao", &AppSettings::boardColorBalcao, "#5d4037"},
    {"board/color_delivery", &AppSettings::boardColorDelivery, "#00838f"},
    {"board/color_retirada", &AppSettings::boardColorRetirada, "#ad1457"},
    {"board/attention_words", &AppSettings::boardAttentionWords,
     "alergia, alérgico, alérgica, sem glúten, sem lactose, vegano, vegana"},
    {"board/speed", &AppSettings::boardSpeed, "true"},
    {"board/mode", &AppSettings::boardMode, "cozinha"},
    {"board/pickup_minutes", &AppSettings::boardPickupMinutes, "10"},
    {"board/changed_minutes", &AppSettings::boardChangedMinutes, "5"},
    {"board/expo_stations", &AppSettings::boardExpoStations, ""},
};

// For example, "cloud/api_url" becomes TAVRIK_CLOUD_API_URL.
QString envName(const char *key) {
    return QStringLiteral("TAVRIK_") + QString::fromLatin1(key).toUpper().replace(u'/', u'_');
}

// Writes the rejected value to the log as it stands, so it must not be called for keys that hold
// secrets.
void valorInvalido(const char *key, const QString &value, const QString &usado) {
    qWarning().noquote() << QStringLiteral("Configuração inválida em %1: \"%2\"; usando %3.")
                                .arg(QString::fromLatin1(key), value, usado);
}

// Whole minutes or hours, 0 included; at most a week, so no sum of them overflows.
int naoNegativo(const char *key, const QString &value, int padrao) {
    bool ok = false;
    const int numero = value.trimmed().toInt(&ok);
    // The upper limit is 10080: " 15 " gives 15, while "-1", "10081", "abc" and an empty text give
    // the default.
    if (ok && numero >= 0 && numero <= 7 * 24 * 60)
        return numero;
    valorInvalido(key, value, QString::number(padrao));
    return padrao;
}

bool chave(const char *key, const QString &value, bool padrao) {
    const QString texto = value.trimmed().toLower();
    if (texto == u"true" || texto == u"1" || texto == u"yes" || texto == u"on")
        return true;
    if (texto == u"false" || texto == u"0" || texto == u"no" || texto == u"off")
        return false;
    valorInvalido(key, value, padrao ? QStringLiteral("true") : QStringLiteral("false"));
    return padrao;
}

// "#rgb", "#rrggbb" or "#aarrggbb" (as Qt reads them), given back as "#rrggbb" or "#aarrggbb"
// in lower case. Only codes: the same text on every machine means the same colour.
QString cor(const char *key, const QString &value, const QString &padrao) {
    static const QRegularExpression codigo(
        QStringLiteral("^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const QString texto = value.trimmed();
    if (codigo.match(texto).hasMatch()) {
        if (texto.size() == 4)
            return QStringLiteral("#%1%1%2%2%3%3")
                .arg(texto.at(1).toLower(), texto.at(2).toLower(), texto.at(3).toLower());
        return texto.toLower();
    }
    qWarning().noquote() << QStringLiteral("Cor inválida em %1: \"%2\" (use o código #RRGGBB, "
                                           "como #1565C0); usando %3.")
                                .arg(QString::fromLatin1(key), value, padrao);
    return padrao;
}

QStringList palavras(const QString &value) {
    QStringList lista;
    for (const QString &palavra : value.split(u','))
        if (!palavra.trimmed().isEmpty())
            lista << palavra.trimmed();
    return lista;
}
} // namespace

int AppSettings::cloudRequestTimeoutSeconds() const {
    bool ok = false;
    const int segundos = cloudRequestTimeout.trimmed().toInt(&ok);
    if (ok && segundos >= 1 && segundos <= 600)
        return segundos;
    // "0", "601" and "30s" all end here. Nothing is cached, so a bad value is reported again on
    // every call.
    valorInvalido("cloud/request_timeout_s", cloudRequestTimeout, QStringLiteral("30"));
    return 30;
}

AppSettings::Board AppSettings::board() const {
    const Board padrao;
    Board board;
    board.warnMinutes = naoNegativo("board/warn_minutes", boardWarnMinutes, padrao.warnMinutes);
    board.lateMinutes = naoNegativo("board/late_minutes", boardLateMinutes, padrao.lateMinutes);
    board.autoReconnect = chave("board/auto_reconnect", boardAutoReconnect, padrao.autoReconnect);
    board.keyboard = chave("board/keyboard", boardKeyboard, padrao.keyboard);
    board.recallHours = naoNegativo("board/recall_hours", boardRecallHours, padrao.recallHours);
    board.allDay = chave("board/all_day", boardAllDay, padrao.allDay);
    board.typeColors = chave("board/type_colors", boardTypeColors, padrao.typeColors);
    board.colorMesa = cor("board/color_mesa", boardColorMesa, padrao.colorMesa);
    board.colorComanda = cor("board/color_comanda", boardColorComanda, padrao.colorComanda);
    board.colorBalcao = cor("board/color_balcao", boardColorBalcao, padrao.colorBalcao);
    board.colorDelivery = cor("board/color_delivery", boardColorDelivery, padrao.colorDelivery);
    board.colorRetirada = cor("board/color_retirada", boardColorRetirada, padrao.colorRetirada);
    board.attentionWords = palavras(boardAttentionWords);
    board.speed = chave("board/speed", boardSpeed, padrao.speed);
    const QString modo = boardMode.trimmed().toLower();
    board.retirada = modo == u"retirada";
    if (!board.retirada && modo != u"cozinha")
        valorInvalido("board/mode", boardMode, QStringLiteral("cozinha"));
    board.pickupMinutes =
        naoNegativo("board/pickup_minutes", boardPickupMinutes, padrao.pickupMinutes);
    board.changedMinutes =
        naoNegativo("board/changed_minutes", boardChangedMinutes, padrao.changedMinutes);
    const QStringList estacoes = palavras(boardExpoStations);
    if (estacoes.size() == 1 && estacoes.first().compare(u"all", Qt::CaseInsensitive) == 0) {
        board.expoAll = true;
    } else {
        for (const QString &estacao : estacoes)
            if (!board.expoStations.contains(estacao))
                board.expoStations << estacao;
    }
    return board;
}

QString AppSettings::configPath() {
    return AppPaths::configFile();
}

AppSettings AppSettings::load(const QString &iniPath) {
    const QSettings file(iniPath, QSettings::IniFormat);
    AppSettings settings;
    for (const Entry &entry : kEntries) {
        const QVariant lido =
            file.value(QLatin1String(entry.key), QString::fromUtf8(entry.defaultValue));
        // An unquoted value with commas comes back as a list: it is the text as written.
        QString value = lido.typeId() == QMetaType::QStringList ? lido.toStringList().join(u',')
                                                                : lido.toString();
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
    // The path is worked out again here, so a changed TAVRIK_CONFIG takes effect too.
    g_current = load(configPath());
}
