#include "pairing_fixture.h"
#include "vinculacao_pkg/controllers/vinculacao_handler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTcpServer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)

// Counts the pairings the screen hands over.
class RecordingHandler : public VinculacaoHandler {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY received)
    Q_PROPERTY(QString cpfCnpj READ cpfCnpj NOTIFY received)
public:
    using VinculacaoHandler::VinculacaoHandler;
    int count() const { return m_count; }
    QString cpfCnpj() const { return m_cpfCnpj; }

    QCoro::Task<> onVinculacao(DadosAplicativo dados) override {
        ++m_count;
        m_cpfCnpj = dados.cpfCnpj;
        emit received();
        co_return;
    }

signals:
    void received();

private:
    int m_count = 0;
    QString m_cpfCnpj;
};

// What reaches a field other than by its keys: the clipboard a paste reads, and the text an
// input method commits (an on-screen keyboard or a compose sequence).
class InputHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void setClipboard(const QString &text) {
        QGuiApplication::clipboard()->setText(text);
    }
    // Commits `text` in place of the selection, or of `replaceLength` characters from `replaceFrom`
    // (relative to the caret), as an input method does.
    Q_INVOKABLE void commit(QObject *item, const QString &text, int replaceFrom = 0,
                            int replaceLength = 0) {
        QInputMethodEvent event;
        event.setCommitString(text, replaceFrom, replaceLength);
        QCoreApplication::sendEvent(item, &event);
    }
};

// The pairing service's address points at a port where nothing listens, so every real request is
// refused; the test company pairs without it.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_settings = std::make_unique<PairingSettings>(
            QStringLiteral("ws://127.0.0.1:%1").arg(probe.serverPort()));
        qmlRegisterType<RecordingHandler>("VinculacaoTest", 1, 0, "RecordingHandler");
        qmlRegisterSingletonInstance("VinculacaoTest", 1, 0, "InputHelper", &m_input);
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { m_settings.reset(); }

private:
    std::unique_ptr<PairingSettings> m_settings;
    InputHelper m_input;
};

QUICK_TEST_MAIN_WITH_SETUP(vinculacao_page_test, Setup)
#include "vinculacao_page_test.moc"
