/*
 * Stops exceptions at event delivery, before they unwind into Qt's event loop.
 */
#include "guarded_application.h"

#include "utils/core/error_handler.h"

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception());
        // An event whose handler threw counts as unhandled.
        return false;
    }
}
