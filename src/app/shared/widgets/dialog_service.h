#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>

class DialogRequest;
class QJSEngine;
class QQmlEngine;

// Opens the shared dialogs and the toast from anywhere and hands their answer back.
// C++ awaits the tasks; QML calls the invokables and reads the answer with `.then(...)`.
// Every request goes out through `requested`; the DialogHost placed in the main window shows it
// and finishes it when it closes. With nobody listening a request ends at once (no, for a
// confirmation), so code that asks for a dialog never hangs where there is no screen.
class DialogService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DialogService *instance();
    static DialogService *create(QQmlEngine *, QJSEngine *);

    static const QString fullScreenHint;

    // Prints the error and its stack to the console, then shows "Ops!" until it is closed.
    QCoro::Task<> showErrorDialog(QString message, QString stackTrace = {});
    // The same for a caught failure: its text form and the stack where it was raised.
    QCoro::Task<> showErrorDialog(std::exception_ptr error);
    QCoro::Task<> showSuccessDialog(QString message);
    // Yes only when the confirm button closed the sheet.
    QCoro::Task<bool> showConfirmBottomSheet(QString message, QString confirmText);
    // The full-screen hint.
    Q_INVOKABLE void showToast();

    Q_INVOKABLE QCoro::QmlTask errorDialog(const QString &message, const QString &stackTrace = {});
    Q_INVOKABLE QCoro::QmlTask successDialog(const QString &message);
    Q_INVOKABLE QCoro::QmlTask confirmBottomSheet(const QString &message,
                                                  const QString &confirmText);

signals:
    void requested(DialogRequest *request);
    void toastRequested(const QString &text);

private:
    // Declared, not inherited: an inherited QObject constructor stays public, and Qt 6.4 then
    // builds the QML singleton with it instead of calling create(), giving QML a second service
    // that C++ requests never reach.
    DialogService() = default;
    QCoro::Task<bool> present(DialogRequest *request);
};
