#pragma once

#include <QDateTime>

class QWidget;

enum class RecoveredAnswer
{
    Keep,
    ThrowAway
};

// Asks over the note editor, in a plain message box like the program's others, whether the
// text recovered from a draft written at the given moment is kept. Esc and closing the box
// keep it: nothing typed is thrown away but by the user's choice.
RecoveredAnswer askAboutRecoveredText(QWidget* parent, const QDateTime& written);
