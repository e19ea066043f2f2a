#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>

class QMediaPlayer;
class QAudioOutput;

// Plays the new-order chime. One alert lasts the sound plus a 5-second pause, and every play()
// during an alert is ignored, so a burst of new orders gives a single chime.
class AvisoSonoroController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AvisoSonoroController(QObject *parent = nullptr);
    ~AvisoSonoroController() override;

    // Completes when the alert is over, or at once when it was ignored. Throws AppException when
    // the sound cannot be loaded or played; the busy flag is released either way.
    QCoro::Task<> play();
    bool busy() const { return m_busy; }

    // Where the chime is played from (a file copied out of the resources).
    static QString soundFile();

signals:
    void busyChanged();
    // A chime is starting (tests and diagnostics).
    void alertStarted();

private:
    QCoro::Task<> _setAudioPlayer();
    QCoro::Task<> _playToEnd();
    QCoro::Task<> _stop();
    void setBusy(bool busy);

    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
