/*
 * Converts a NoteDraft to a compact JSON object and back. encode writes a format tag and the
 * editor's fields. For a loaded note it also writes a nested "loaded" object, with an "alarm"
 * object only when the loaded note had one. decode accepts only a parsed JSON object that carries
 * the same tag and a valid written timestamp. Other missing or mistyped fields read as defaults.
 */
#include "core/notes/NoteDraft.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace note_draft {

namespace {

// decode demands this exact tag, so a document with any other value, or none, is rejected, and
// changing it makes earlier drafts unreadable.
const QString kFormat = QStringLiteral("quillbox note draft 1");

// An invalid date is stored as an empty string, which dateOf parses back to an invalid QDate, so a
// null date survives the round trip.
QString dateText(QDate date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString timeText(QTime time)
{
    // Milliseconds are kept so a time read back by timeOf equals the one written.
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

QDate dateOf(const QJsonValue& value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

QTime timeOf(const QJsonValue& value)
{
    return QTime::fromString(value.toString(), Qt::ISODateWithMs);
}

} // namespace

QByteArray encode(const NoteDraft& draft)
{
    QJsonObject object{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("noteId"), draft.noteId},
        {QStringLiteral("title"), draft.title},
        {QStringLiteral("message"), draft.message},
        {QStringLiteral("alarmTicked"), draft.alarmTicked},
        {QStringLiteral("kind"), draft.kind},
        {QStringLiteral("alarmDate"), dateText(draft.alarmDate)},
        {QStringLiteral("alarmTime"), timeText(draft.alarmTime)},
        {QStringLiteral("alarmChanged"), draft.alarmChanged},
        {QStringLiteral("written"), draft.written.toString(Qt::ISODateWithMs)},
    };
    // The key is left out entirely for a new note; decode checks contains("loaded") to restore an
    // empty optional.
    if (draft.loaded) {
        QJsonObject loaded{{QStringLiteral("title"), draft.loaded->title},
                           {QStringLiteral("message"), draft.loaded->message}};
        if (const auto& alarm = draft.loaded->alarm) {
            loaded.insert(QStringLiteral("alarm"),
                          QJsonObject{{QStringLiteral("state"), alarm->state},
                                      {QStringLiteral("kind"), alarm->kind},
                                      {QStringLiteral("date"), dateText(alarm->date)},
                                      {QStringLiteral("time"), timeText(alarm->time)}});
        }
        object.insert(QStringLiteral("loaded"), loaded);
    }
    // Compact output keeps the file small; decode does not depend on the formatting.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<NoteDraft> decode(const QByteArray& document)
{
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    const QJsonObject object = parsed.object();
    if (object.value(QStringLiteral("format")).toString() != kFormat)
        return std::nullopt;
    NoteDraft draft;
    // A missing or non-numeric noteId reads as -1, the new-note value.
    draft.noteId = object.value(QStringLiteral("noteId")).toInt(-1);
    draft.title = object.value(QStringLiteral("title")).toString();
    draft.message = object.value(QStringLiteral("message")).toString();
    // Missing booleans read as false and a missing kind as 0, the struct's own defaults.
    draft.alarmTicked = object.value(QStringLiteral("alarmTicked")).toBool();
    draft.kind = object.value(QStringLiteral("kind")).toInt();
    draft.alarmDate = dateOf(object.value(QStringLiteral("alarmDate")));
    draft.alarmTime = timeOf(object.value(QStringLiteral("alarmTime")));
    draft.alarmChanged = object.value(QStringLiteral("alarmChanged")).toBool();
    draft.written = QDateTime::fromString(object.value(QStringLiteral("written")).toString(),
                                          Qt::ISODateWithMs);
    // written is the only field that must parse, and DraftSlot::leftBehind orders recovered drafts
    // by it.
    if (!draft.written.isValid())
        return std::nullopt;
    if (object.contains(QStringLiteral("loaded"))) {
        const QJsonObject loaded = object.value(QStringLiteral("loaded")).toObject();
        note_store::NoteText text{loaded.value(QStringLiteral("title")).toString(),
                                  loaded.value(QStringLiteral("message")).toString()};
        if (loaded.contains(QStringLiteral("alarm"))) {
            const QJsonObject alarm = loaded.value(QStringLiteral("alarm")).toObject();
            text.alarm = note_store::LoadedAlarm{alarm.value(QStringLiteral("state")).toInt(),
                                                 alarm.value(QStringLiteral("kind")).toInt(),
                                                 dateOf(alarm.value(QStringLiteral("date"))),
                                                 timeOf(alarm.value(QStringLiteral("time")))};
        }
        draft.loaded = text;
    }
    return draft;
}

} // namespace note_draft
