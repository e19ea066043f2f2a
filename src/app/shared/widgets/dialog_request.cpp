/*
 * Stores a dialog's answer once and announces it.
 */
#include "dialog_request.h"

DialogRequest::DialogRequest(Kind kind, QString message, QString confirmText, QObject *parent)
    : QObject(parent), m_kind(kind), m_message(std::move(message)),
      m_confirmText(std::move(confirmText)) {}

void DialogRequest::finish(bool result) {
    if (m_finished)
        return;
    // Both fields are set before the signal, so a listener it wakes reads the final answer.
    m_finished = true;
    m_result = result;
    emit finished();
}
