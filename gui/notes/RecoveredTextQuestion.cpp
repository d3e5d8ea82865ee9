/*
 * Shows a modal message box that names the moment the draft was written, as year-month-day
 * hour:minute, and offers Keep and Throw away buttons, then turns the button that closed the box
 * into a RecoveredAnswer.
 */
#include "gui/notes/RecoveredTextQuestion.h"

#include <QMessageBox>
#include <QPushButton>

RecoveredAnswer askAboutRecoveredText(QWidget* parent, const QDateTime& written)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillbox"),
                    QStringLiteral("Recovered text from ") +
                        written.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RecoveredTextQuestion"));
    QPushButton* keep = box.addButton(QStringLiteral("Keep"), QMessageBox::AcceptRole);
    QPushButton* throwAway =
        box.addButton(QStringLiteral("Throw away"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    // Modal to its window only, like the plain messages.
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Only the Throw away button gives ThrowAway; the Keep button, the escape button, or no button
    // at all gives Keep.
    return box.clickedButton() == throwAway ? RecoveredAnswer::ThrowAway : RecoveredAnswer::Keep;
}
