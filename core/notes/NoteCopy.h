#pragma once

// A note saved as a new note because another program changed or deleted the one in the editor
// meanwhile: its title says it is a copy, and its alarm never rings merely because it was
// copied.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace note_copy {

// "Shared note (copy)": the title with the mark, the title shortened where both would not fit
// in a title's 50 characters. An empty title gives "(copy)".
QString title(const QString& original);

// The alarm section as the editor holds it, with what the editor loaded.
struct HeldAlarm
{
    bool ticked = false;
    int kind = 0;
    QDate date;
    QTime time;
    // The state the editor loaded (-1 for a note it did not load), and whether the user
    // touched the section since.
    int loadedState = -1;
    bool changed = false;
};

// The copy's alarm state and acknowledgement moment.
struct CopyAlarm
{
    int state = 0;
    // AlarmArchiwum; null for none.
    QDateTime acknowledged;

    friend bool operator==(const CopyAlarm&, const CopyAlarm&) = default;
};

// Off when the box is clear. An alarm acknowledged as loaded and left untouched, or one that
// would be due at once (a one-off whose moment has passed, a repeating one whose occurrence of
// today has come), is stored acknowledged now: a repeating one rings at its next occurrence,
// a one-off never. Otherwise planned.
CopyAlarm alarm(const HeldAlarm& held, const QDateTime& now);

} // namespace note_copy
