#pragma once

#include <QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>
#include <memory>

class Router;
class WindowService;

// Start of a paired device: full screen, old logs away, then the home screen.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelo módulo da abertura")

public:
    SplashController(std::shared_ptr<WindowService> windowService, std::shared_ptr<Router> router,
                     QObject *parent = nullptr);

    // Returns once the logs are cleaned; the move to "/home/" follows 1.5 s later by itself.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadFromQml() { return load(); }

private:
    std::shared_ptr<WindowService> m_windowService;
    QPointer<Router> m_router;
};
