/*
 * Builds the title and alarm state stored for a note saved as a copy.
 */
#include "core/notes/NoteCopy.h"

#include "core/alarms/AlarmDueRule.h"
#include "core/notes/TitleText.h"
#include "core/storage/AlarmColumns.h"

namespace note_copy {

QString title(const QString& original)
{
    const QString mark = QStringLiteral("(copy)");
    if (original.isEmpty())
        return mark;
    const QString separated = QLatin1Char(' ') + mark;
    // For example, the seven code points of " (copy)" leave 43 of the 50 for the original title,
    // cut by code points.
    const int room = title_text::kMaxLength - code_points::count(separated);
    return code_points::head(original, room) + separated;
}

CopyAlarm alarm(const HeldAlarm& held, const QDateTime& now)
{
    if (!held.ticked)
        return {AlarmNone, {}};
    const bool acknowledgedAsLoaded =
        (held.loadedState & 0xFF) == AlarmAcknowledged && !held.changed;
    // The held values are checked as if they were planned, so IsAlarmDue says whether storing them
    // planned would ring at once.
    AlarmValues planned;
    planned.state = AlarmPlanned;
    planned.kind = held.kind;
    planned.date = held.date;
    planned.time = held.time;
    if (acknowledgedAsLoaded || IsAlarmDue(planned, now))
        return {AlarmAcknowledged, now};
    return {AlarmPlanned, {}};
}

} // namespace note_copy
