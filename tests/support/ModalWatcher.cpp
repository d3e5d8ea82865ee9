/*
 * Polls every 10 ms for the application's active modal window and closes each one once: a message
 * box is answered by the button titled answerText, else by the standard button answer, else
 * accepted, and its text is appended to messages; any other modal goes to the handler or, without
 * one, is rejected if it is a dialog.
 */
#include "support/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> handler) : handler_(std::move(handler))
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start();
}

void ModalWatcher::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        handled_ = nullptr;
        return;
    }
    // handled_ holds the last window dealt with, so one still on screen while it closes is not
    // answered twice; it clears once no modal remains.
    if (modal == handled_)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages << box->text();
        handled_ = box;
        QAbstractButton* button =
            answer ? box->button(static_cast<QMessageBox::StandardButton>(answer)) : nullptr;
        for (QAbstractButton* offered : box->buttons())
            if (!answerText.isEmpty() && offered->text() == answerText)
                button = offered;
        if (button)
            button->click();
        else
            box->accept();
        return;
    }
    handled_ = modal;
    if (handler_)
        handler_(modal);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}
