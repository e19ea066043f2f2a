#include "aviso_sonoro_controller.h"

#include "utils/core/app_exception.h"
#include "utils/core/clock.h"

#include <QAudioOutput>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QStandardPaths>

namespace {
constexpr auto kPause = std::chrono::seconds(5);
// Without an audio device a player may never report the end; it must not hold the alert for ever.
constexpr auto kLoadLimit = std::chrono::seconds(5);
constexpr auto kPlayMargin = std::chrono::seconds(2);

bool isLoaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
}
} // namespace

AvisoSonoroController::AvisoSonoroController(QObject *parent) : QObject(parent) {}

AvisoSonoroController::~AvisoSonoroController() {
    *m_alive = false;
}

QString AvisoSonoroController::soundFile() {
    // The media backend plays files, not resources: copy the chime out once per process.
    static const QString path = [] {
        const QString target = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                   .filePath(QStringLiteral("tavrik_aviso_sonoro_pedido_%1.wav")
                                                 .arg(QCoreApplication::applicationPid()));
        QFile::remove(target);
        QFile::copy(QStringLiteral(":/assets/sounds/aviso_sonoro_pedido.wav"), target);
        return target;
    }();
    return path;
}

void AvisoSonoroController::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QCoro::Task<> AvisoSonoroController::play() {
    if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState)
        co_return;
    if (m_busy)
        co_return;
    setBusy(true);
    emit alertStarted();

    const std::shared_ptr<bool> alive = m_alive;
    try {
        co_await _setAudioPlayer();
        if (!*alive)
            co_return;
        co_await _playToEnd();
    } catch (...) {
        // A failed chime must not silence every later order.
        if (*alive) {
            m_player.reset();
            m_output.reset();
            setBusy(false);
            throw;
        }
    }
    if (!*alive)
        co_return;
    co_await _stop();
}

QCoro::Task<> AvisoSonoroController::_setAudioPlayer() {
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(QMediaPlayer::Once);
    QPointer<QMediaPlayer> player = m_player.get();
    m_player->setSource(QUrl::fromLocalFile(soundFile()));
    while (player && !isLoaded(player->mediaStatus())) {
        if (player->mediaStatus() == QMediaPlayer::InvalidMedia ||
            player->error() != QMediaPlayer::NoError)
            throw AppException(QStringLiteral("Não foi possível carregar o aviso sonoro: ") +
                               player->errorString());
        const auto changed =
            co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged, kLoadLimit);
        if (!changed)
            throw AppException(QStringLiteral("Tempo esgotado ao carregar o aviso sonoro."));
    }
}

QCoro::Task<> AvisoSonoroController::_playToEnd() {
    QPointer<QMediaPlayer> player = m_player.get();
    const auto limit =
        std::chrono::milliseconds(qMax<qint64>(player->duration(), 1000)) + kPlayMargin;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    player->play();
    while (player && player->mediaStatus() != QMediaPlayer::EndOfMedia) {
        if (player->error() != QMediaPlayer::NoError)
            throw AppException(QStringLiteral("Não foi possível tocar o aviso sonoro: ") +
                               player->errorString());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            break; // no device reports the end: treat the sound as played
        co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged, left);
    }
}

QCoro::Task<> AvisoSonoroController::_stop() {
    const std::shared_ptr<bool> alive = m_alive;
    if (m_player && m_player->loops() == QMediaPlayer::Once)
        co_await Clock::instance()->sleep(kPause);
    if (!*alive)
        co_return;
    if (m_player)
        m_player->stop();
    m_player.reset();
    m_output.reset();
    setBusy(false);
}
