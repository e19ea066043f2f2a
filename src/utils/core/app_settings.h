#pragma once

#include <QString>
#include <QStringList>

// Deployment settings. Read from tavrik.ini ($TAVRIK_CONFIG, else the working directory), each
// overridable by an environment variable TAVRIK_<SECTION>_<KEY> (upper case). Keys are secrets:
// never print them.
struct AppSettings {
    QString pairingUrl;          // [pairing] url: WebSocket base address of the pairing service
    QString pairingKey;          // [pairing] key: access key sent in the "Chave" header
    QString testCnpj;            // [test_company] cnpj
    QString testName;            // [test_company] name
    QString testClientId;        // [test_company] client_id
    QString cloudApiUrl;         // [cloud] api_url: REST root of the cloud point of sale ("/api")
    QString cloudKey;            // [cloud] key
    QString cloudRequestTimeout; // [cloud] request_timeout_s: how long a read's answer may take
    QString telemetryUrl;        // [telemetry] url
    QString telemetryKey;        // [telemetry] key
    QString quastelDbPassword;   // [quastel] db_password
    QString boardWarnMinutes;    // [board] warn_minutes: waiting time of the badge's first warning
    QString boardLateMinutes;    // [board] late_minutes: waiting time of its second warning
    QString boardAutoReconnect;  // [board] auto_reconnect: retry a lost connection by itself
    QString boardKeyboard;    // [board] keyboard: arrow keys, digits and a bump bar work the board
    QString boardRecallHours; // [board] recall_hours: how long finished orders can be recalled
    QString boardAllDay;      // [board] all_day: the all-day totals panel
    QString boardTypeColors;  // [board] type_colors: a card's edge in its order kind's colour
    QString boardColorMesa;   // [board] color_mesa … color_retirada: those colours
    QString boardColorComanda;
    QString boardColorBalcao;
    QString boardColorDelivery;
    QString boardColorRetirada;
    QString boardAttentionWords; // [board] attention_words: comma-separated, marked in red
    QString boardSpeed;          // [board] speed: waiting-time figures of the finished orders
    QString boardMode;           // [board] mode: cozinha (the board) or retirada (pickup screen)
    QString boardPickupMinutes;  // [board] pickup_minutes: how long a ready number stays shown
    QString boardChangedMinutes; // [board] changed_minutes: how long an order's edits stay marked
    QString boardExpoStations;   // [board] expo_stations: station ids of the expo view, or all

    // The [board] options read as numbers and switches. A value that is not one is reported (in
    // the log, naming the key) and replaced by its default.
    struct Board {
        int warnMinutes = 10; // 0: no warning
        int lateMinutes = 20; // 0: no late look
        bool autoReconnect = true;
        bool keyboard = true;
        int recallHours = 12; // 0: no recall
        bool allDay = true;
        bool typeColors = true;
        // Colours as "#rrggbb" (or "#aarrggbb"), chosen to stand apart from the status colours
        // of the card's header and from the selection outline.
        QString colorMesa = QStringLiteral("#1565c0");
        QString colorComanda = QStringLiteral("#6a1b9a");
        QString colorBalcao = QStringLiteral("#5d4037");
        QString colorDelivery = QStringLiteral("#00838f");
        QString colorRetirada = QStringLiteral("#ad1457");
        // Trimmed, none empty; an empty list switches the marking off.
        QStringList attentionWords = {QStringLiteral("alergia"),     QStringLiteral("alérgico"),
                                      QStringLiteral("alérgica"),    QStringLiteral("sem glúten"),
                                      QStringLiteral("sem lactose"), QStringLiteral("vegano"),
                                      QStringLiteral("vegana")};
        bool speed = true;
        bool retirada = false; // mode=retirada: the customers' pickup screen instead of the board
        int pickupMinutes = 10;
        int changedMinutes = 5; // 0: edits are not marked
        // The expo view's stations: their ids, trimmed and distinct, in the order written; empty:
        // the board of the paired station. expoAll: every active station (expo_stations=all).
        QStringList expoStations;
        bool expoAll = false;
        bool expo() const { return expoAll || !expoStations.isEmpty(); }
    };
    Board board() const;

    // [cloud] request_timeout_s in seconds, 1 to 600 (default 30); another value is reported and
    // replaced by the default.
    int cloudRequestTimeoutSeconds() const;

    // The settings in force for this process (loaded on first use).
    static const AppSettings &current();
    // Re-reads the file and the environment; tests call it after changing either.
    static void reload();
    // Loads from an explicit file (may be missing) plus the environment.
    static AppSettings load(const QString &iniPath);
    // The file current() reads.
    static QString configPath();
    // Every key the file may hold, as "section/key".
    static QStringList keys();
};
