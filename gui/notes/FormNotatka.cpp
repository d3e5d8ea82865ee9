#include "gui/notes/FormNotatka.h"

#include "core/notes/AlarmAfterSave.h"
#include "core/notes/AlarmValidation.h"
#include "core/notes/DraftKeeper.h"
#include "core/notes/DraftSlot.h"
#include "core/notes/MemoText.h"
#include "core/notes/NoteCopy.h"
#include "core/notes/QuitSave.h"
#include "core/storage/DataModule.h"
#include "core/storage/NoteStore.h"
#include "core/storage/SaveFailure.h"
#include "gui/notes/AlarmPickers.h"
#include "gui/notes/LimitedMemo.h"
#include "gui/notes/NoteListHost.h"
#include "gui/notes/RecoveredTextQuestion.h"
#include "gui/notes/TitleValidator.h"
#include "gui/platform/AnchorLayout.h"
#include "gui/platform/FixedDialog.h"
#include "gui/platform/FontScale.h"
#include "gui/platform/Icons.h"
#include "gui/platform/Look.h"
#include "gui/platform/PictureLabel.h"
#include "gui/platform/PlainMessage.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTimer>

namespace {

const QString kWindowName = QStringLiteral("FormNotatka");
const QString kNewNoteCaption = QStringLiteral("New note");
const QString kDeletedMeanwhileMessage =
    QStringLiteral("This note was deleted meanwhile. It is saved as a new note.");
const QString kChangedElsewhereMessage =
    QStringLiteral("This note was changed elsewhere while you were editing it. Your text is saved "
                   "as a new note.");

constexpr QSize kDesignClientSize{392, 273};

} // namespace

TFormNotatka::TFormNotatka(TDM& dm, NoteListHost& noteList, QWidget* parent, Clock clock)
    : QDialog(parent), dm_(dm), noteList_(noteList), clock_(std::move(clock))
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Quillbox - Note"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    look::applyWindowLook(this);
    buildControls();
    // A font larger than designed opens the window larger in proportion (gui/platform/FontScale.h).
    const QSize openingSize = font_scale::scaled(kDesignClientSize, font_scale::factor(this));
    resize(openingSize);
    // The window may grow but never shrinks below the size it opens at (400 by 300 with a
    // frame of 4 pixels a side and a 23-pixel caption); the window manager adds its own frame.
    setMinimumSize(openingSize);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();

    connect(cAlarm, &QCheckBox::toggled, this, &TFormNotatka::cAlarmClick);
    connect(cbAlarm, &QComboBox::currentIndexChanged, this, &TFormNotatka::cbAlarmChange);
    connect(dtDate, &QDateEdit::dateChanged, this, &TFormNotatka::cbAlarmChange);
    connect(dtTime, &QTimeEdit::timeChanged, this, &TFormNotatka::cbAlarmChange);
    connect(Tresc, &LimitedMemo::textChanged, this, &TFormNotatka::UpdateCharsLeft);
    connect(OK, &QPushButton::clicked, this, &TFormNotatka::OKClick);
    connect(Anuluj, &QPushButton::clicked, Zamknij, &QAction::trigger);
    connect(Zamknij, &QAction::triggered, this, [this] {
        // Cancel drops what was typed, by the user's own choice.
        discardDraft();
        reject();
    });
    connect(Tytul, &QLineEdit::textChanged, this, &TFormNotatka::draftChanged);
    connect(Tresc, &LimitedMemo::textChanged, this, &TFormNotatka::draftChanged);
    connect(cAlarm, &QCheckBox::toggled, this, &TFormNotatka::draftChanged);
    connect(cbAlarm, &QComboBox::currentIndexChanged, this, &TFormNotatka::draftChanged);
    connect(dtDate, &QDateEdit::dateChanged, this, &TFormNotatka::draftChanged);
    connect(dtTime, &QTimeEdit::timeChanged, this, &TFormNotatka::draftChanged);
}

TFormNotatka::~TFormNotatka() = default;

void TFormNotatka::buildControls()
{
    auto* layout = new AnchorLayout(this, kDesignClientSize, font_scale::factor(this));
    using E = AnchorLayout::Edge;
    QFont bold = font();
    bold.setBold(true);

    Label1 = new QLabel(QStringLiteral("Title"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    layout->addWidgetAt(Label1, QPoint(8, 8));

    Tytul = new QLineEdit(this);
    Tytul->setObjectName(QStringLiteral("Tytul"));
    // The validator holds the title to its limit; the edit's own limit would count UTF-16
    // units and cut an emoji in half.
    Tytul->setValidator(new TitleValidator(Tytul));
    layout->addWidget(Tytul, QRect(8, 23, 142, 19));
    Label1->setBuddy(Tytul);

    pAlarm = new PictureLabel(icons::alarmSign(), QSize(17, 18), this);
    pAlarm->setObjectName(QStringLiteral("pAlarm"));
    pAlarm->setAccessibleName(QStringLiteral("Alarm sign"));
    layout->addWidget(pAlarm, QRect(168, 22, 17, 18));

    // The row is a few pixels wider than designed for Tahoma: the face standing in for it
    // needs them for the check box's focus frame to keep clear of the date picker and for the
    // date to keep clear of the picker's drop-down arrow.
    cAlarm = new QCheckBox(QStringLiteral("Alarm"), this);
    cAlarm->setObjectName(QStringLiteral("cAlarm"));
    layout->addWidgetAt(cAlarm, QPoint(188, 24));

    dtDate = new AlarmDateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setAccessibleName(QStringLiteral("Alarm date"));
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    dtDate->hide();
    layout->addWidget(dtDate, QRect(242, 20, 86, 21));

    dtTime = new AlarmTimeEdit(this);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->setAccessibleName(QStringLiteral("Alarm time"));
    dtTime->setDisplayFormat(QStringLiteral("HH:mm"));
    dtTime->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    dtTime->hide();
    // A spin box is drawn one pixel inside its rectangle at the top and the bottom: one pixel
    // more on each side makes it look as tall as the date picker beside it.
    layout->addWidget(dtTime, QRect(331, 19, 56, 23));

    // The recurrence kinds, in the order of their stored values. The list is never shown: new
    // alarms are one-off and existing ones keep their kind.
    cbAlarm = new QComboBox(this);
    cbAlarm->setObjectName(QStringLiteral("cbAlarm"));
    cbAlarm->addItems({QStringLiteral("tylko raz"), QStringLiteral("codziennie"),
                       QStringLiteral("co tydzień"), QStringLiteral("co miesiąc"),
                       QStringLiteral("co rok")});
    cbAlarm->hide();
    layout->addWidget(cbAlarm, QRect(242, 42, 82, 21));

    Label2 = new QLabel(QStringLiteral("Message"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    layout->addWidgetAt(Label2, QPoint(8, 49));

    Tresc = new LimitedMemo(memo_text::kMaxLength, this);
    Tresc->setObjectName(QStringLiteral("Tresc"));
    Label2->setBuddy(Tresc);
    Tresc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Tresc->setTabChangesFocus(true);
    layout->addWidget(Tresc, QRect(8, 64, 376, 135), E::Left | E::Top | E::Right | E::Bottom);

    // Right-aligned under the memo's right edge, wide enough for the longest count.
    LBIloscZnakow = new QLabel(this);
    LBIloscZnakow->setObjectName(QStringLiteral("LBIloscZnakow"));
    LBIloscZnakow->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int counterWidth = std::max(
        77,
        LBIloscZnakow->fontMetrics().horizontalAdvance(QStringLiteral("Characters left 5000")) + 4);
    layout->addWidget(
        LBIloscZnakow,
        QRect(384 - counterWidth, 205, counterWidth, LBIloscZnakow->fontMetrics().height()),
        E::Right | E::Bottom);

    Bevel1 = fixed_dialog::addBevel(layout, QRect(0, 227, kDesignClientSize.width(), 2),
                                    E::Left | E::Right | E::Bottom);

    StatusFormatki = new QLabel(this);
    StatusFormatki->setObjectName(QStringLiteral("StatusFormatki"));
    QFont statusFont = font();
    statusFont.setPointSize(10);
    StatusFormatki->setFont(statusFont);
    QPalette statusPalette = StatusFormatki->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    StatusFormatki->setPalette(statusPalette);
    layout->addWidget(StatusFormatki,
                      QRect(8, 242, 200, StatusFormatki->fontMetrics().height() + 2),
                      E::Left | E::Bottom);

    OK = fixed_dialog::addOkButton(layout, QRect(226, 240, 75, 25), QStringLiteral("OK"),
                                   E::Right | E::Bottom);
    OK->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Anuluj = fixed_dialog::addCancelButton(layout, QRect(307, 240, 75, 25),
                                           QStringLiteral("Cancel"), E::Right | E::Bottom);
    Anuluj->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Zamknij = fixed_dialog::addCloseAction(this, QStringLiteral("Close"));

    QWidget::setTabOrder(Tytul, cAlarm);
    QWidget::setTabOrder(cAlarm, dtDate);
    QWidget::setTabOrder(dtDate, dtTime);
    QWidget::setTabOrder(dtTime, Tresc);
    QWidget::setTabOrder(Tresc, OK);
    QWidget::setTabOrder(OK, Anuluj);
    QWidget::setTabOrder(Anuluj, cbAlarm);
    Tytul->setFocus();
}

void TFormNotatka::FormCreate()
{
    UpdateCharsLeft();
    const QDateTime now = clock_();
    dtDate->setDate(now.date());
    dtTime->setTime(now.time());
    cbAlarm->setCurrentIndex(0);
}

void TFormNotatka::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TFormNotatka::FormShow()
{
    if (recovery_ == Recovery::Asking) {
        // Asked once the window manager has given the editor the keyboard: a question shown
        // before could end up under an editor activated after it. A desktop that activates
        // nothing still gets the question.
        askWhenActive_ = true;
        if (isActiveWindow())
            QTimer::singleShot(0, this, &TFormNotatka::offerRecoveredText);
        else
            QTimer::singleShot(2000, this, &TFormNotatka::offerRecoveredText);
    } else if (StatusFormatki->text() == kNewNoteCaption)
        Tytul->setText(GetDefaultTitle());
    Tytul->selectAll();
    shownTitle_ = Tytul->text();
    shownMessage_ = Tresc->storedText();
}

void TFormNotatka::UpdateCharsLeft()
{
    LBIloscZnakow->setText(QStringLiteral("Characters left ") +
                           QString::number(memo_text::kMaxLength - Tresc->storedLength()));
}

QString TFormNotatka::GetDefaultTitle()
{
    try {
        return QStringLiteral("Note no ") + QString::number(note_store::countNotes(dm_) + 1);
    } catch (const fb::Error& e) {
        dm_.ReportDbError(QStringLiteral("Unable to get default title!"), kWindowName, e.text());
        return QStringLiteral("n. a.");
    }
}

bool TFormNotatka::LoadNote(qint32 noteId)
{
    bool loaded = true;
    try {
        if (const auto note = note_store::readNote(dm_, noteId)) {
            loaded_ = std::make_unique<note_store::NoteText>(
                note_store::NoteText{note->title, note->message,
                                     note_store::LoadedAlarm{note->alarm, note->kind,
                                                             note->alarmDate, note->alarmTime}});
            Tytul->setText(note->title);
            Tresc->setStoredText(note->message);
            LoadAlarmSection(*note);
        }
    } catch (const fb::Error& e) {
        dm_.ReportDbError(QStringLiteral("Can't get data!"), kWindowName, e.text());
        loaded = false;
    }
    // The loading itself went through the change handlers.
    AlarmChanged = false;
    return loaded;
}

void TFormNotatka::LoadAlarmSection(const note_store::StoredNote& note)
{
    scheduleUnset_ = false;
    dtDate->setSpecialValueText(QString());
    dtTime->setSpecialValueText(QString());
    if (note.alarm == AlarmRunning || note.alarm == AlarmPlanned ||
        note.alarm == AlarmAcknowledged) {
        cAlarm->setChecked(true);
        // A kind outside the list leaves it without a selection; saving then keeps the
        // stored schedule.
        cbAlarm->setCurrentIndex(note.kind >= AlarmOnce && note.kind <= AlarmAnnual ? note.kind
                                                                                    : -1);
        if (note.alarmDate.isValid() && note.alarmTime.isValid()) {
            dtDate->setDate(note.alarmDate);
            dtTime->setTime(note.alarmTime);
        } else {
            // A moment with a part missing is none: shown as today and now, a save would arm
            // it for a moment nobody chose.
            const QString noTimeSet = QStringLiteral("no time set");
            dtDate->setSpecialValueText(noTimeSet);
            dtDate->setDate(dtDate->minimumDate());
            dtTime->setSpecialValueText(noTimeSet);
            dtTime->setTime(dtTime->minimumTime());
            scheduleUnset_ = true;
        }
    } else {
        cAlarm->setChecked(false);
    }
}

qint32 TFormNotatka::InsertNote(const QString& title, const QString& message)
{
    return insertNoteRow(rowAsShown(title, message, true));
}

sql::note::NewNoteRow TFormNotatka::rowAsShown(const QString& title, const QString& message,
                                               bool withAlarm) const
{
    sql::note::NewNoteRow row;
    row.title = title;
    row.message = message;
    row.created = clock_();
    row.state = withAlarm && cAlarm->isChecked() ? AlarmPlanned : AlarmNone;
    row.kind = cbAlarm->currentIndex();
    row.alarmDate = dtDate->date();
    row.alarmTime = dtTime->time();
    return row;
}

sql::note::NewNoteRow TFormNotatka::copyRow(note_store::SaveOutcome why, bool withAlarm) const
{
    const QString title = why == note_store::SaveOutcome::ChangedElsewhere
                              ? note_copy::title(Tytul->text())
                              : Tytul->text();
    sql::note::NewNoteRow row = rowAsShown(title, Tresc->storedText(), withAlarm);
    if (row.state == AlarmNone)
        return row;
    note_copy::HeldAlarm held;
    held.ticked = true;
    held.kind = row.kind;
    held.date = row.alarmDate;
    held.time = row.alarmTime;
    held.loadedState = loaded_ && loaded_->alarm ? loaded_->alarm->state : -1;
    held.changed = AlarmChanged;
    const note_copy::CopyAlarm alarm = note_copy::alarm(held, row.created);
    row.state = alarm.state;
    row.acknowledged = alarm.acknowledged;
    return row;
}

std::optional<note_store::NoteText> TFormNotatka::expectedStored(bool writesAlarm) const
{
    if (!loaded_)
        return std::nullopt;
    note_store::NoteText expected = *loaded_;
    // The alarm is compared only when this save writes what the editor shows of it.
    if (!writesAlarm || !AlarmChanged)
        expected.alarm.reset();
    return expected;
}

qint32 TFormNotatka::insertNoteRow(const sql::note::NewNoteRow& row)
{
    try {
        const qint32 id = note_store::insertNote(dm_, row);
        noteList_.noteChangeCommitted();
        return id;
    } catch (const fb::Error& e) {
        lastSaveKind_ = e.kind();
        lastSaveCode_ = e.code();
        dm_.ReportDbError(QStringLiteral("Can't add new note!"), kWindowName, e.text());
        return -1;
    }
}

bool TFormNotatka::hasChanges() const
{
    // A recovered draft is the user's to keep or throw away: until asked, it is nothing to
    // save for them.
    if (recovery_ == Recovery::Asking)
        return false;
    return holdsChanges();
}

bool TFormNotatka::holdsChanges() const
{
    return recovery_ != Recovery::None || AlarmChanged || Tytul->text() != shownTitle_ ||
           Tresc->storedText() != shownMessage_;
}

void TFormNotatka::keepDraftsIn(std::unique_ptr<DraftSlot> slot)
{
    delete draft_;
    draft_ = new DraftKeeper(
        std::move(slot),
        [this]() -> std::optional<NoteDraft> {
            // Before the editor is shown, the changes are the loading's own; a recovered
            // draft is kept whatever is shown.
            if (recovery_ == Recovery::None && (!shownOnce_ || !holdsChanges()))
                return std::nullopt;
            return currentDraft();
        },
        recovery_ != Recovery::None, this);
}

void TFormNotatka::restoreDraft(const NoteDraft& draft, std::unique_ptr<DraftSlot> slot)
{
    recovery_ = Recovery::Asking;
    recoveredFrom_ = draft.written;
    NoteId = draft.noteId;
    StatusFormatki->setText(draft.noteId == -1 ? kNewNoteCaption : QStringLiteral("View / Edit"));
    if (draft.loaded)
        loaded_ = std::make_unique<note_store::NoteText>(*draft.loaded);
    Tytul->setText(draft.title);
    Tresc->setStoredText(draft.message);
    // Ticking the box of a new note sets the pickers to now: the draft's moment comes after.
    cAlarm->setChecked(draft.alarmTicked);
    cbAlarm->setCurrentIndex(draft.kind);
    if (draft.alarmDate.isValid())
        dtDate->setDate(draft.alarmDate);
    if (draft.alarmTime.isValid())
        dtTime->setTime(draft.alarmTime);
    AlarmChanged = draft.alarmChanged;
    keepDraftsIn(std::move(slot));
}

NoteDraft TFormNotatka::currentDraft() const
{
    NoteDraft draft;
    draft.noteId = NoteId;
    if (loaded_)
        draft.loaded = *loaded_;
    draft.title = Tytul->text();
    draft.message = Tresc->storedText();
    draft.alarmTicked = cAlarm->isChecked();
    draft.kind = cbAlarm->currentIndex();
    draft.alarmDate = dtDate->date();
    draft.alarmTime = dtTime->time();
    draft.alarmChanged = AlarmChanged;
    draft.written = clock_();
    return draft;
}

void TFormNotatka::draftChanged()
{
    if (draft_)
        draft_->changed();
}

void TFormNotatka::discardDraft()
{
    if (draft_)
        draft_->discard();
}

void TFormNotatka::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && askWhenActive_ && isActiveWindow())
        QTimer::singleShot(0, this, &TFormNotatka::offerRecoveredText);
}

void TFormNotatka::offerRecoveredText()
{
    if (recovery_ != Recovery::Asking || !isVisible() || asking_)
        return;
    askWhenActive_ = false;
    asking_ = true;
    const RecoveredAnswer answer = askAboutRecoveredText(this, recoveredFrom_);
    asking_ = false;
    // The program may have been ended while the question was open.
    if (!isVisible())
        return;
    if (answer == RecoveredAnswer::ThrowAway) {
        discardDraft();
        reject();
        return;
    }
    recovery_ = Recovery::Kept;
}

void TFormNotatka::done(int result)
{
    // OK stored the note: the draft has served.
    if (result == QDialog::Accepted)
        discardDraft();
    QDialog::done(result);
}

void TFormNotatka::closeEvent(QCloseEvent* event)
{
    // The close box, like Cancel, drops what was typed.
    discardDraft();
    QDialog::closeEvent(event);
}

bool TFormNotatka::saveForQuit()
{
    // Should the save fail, the draft holds what was typed last for the next start.
    if (draft_)
        draft_->writeNow();
    if (!storeForQuit())
        return false;
    discardDraft();
    return true;
}

bool TFormNotatka::storeForQuit()
{
    const QuitAlarm alarm = quitAlarm({NoteId == -1, cAlarm->isChecked(), AlarmChanged},
                                      validateAlarm(dtDate->date(), dtTime->time(), clock_()));
    const bool alarmAsShown = alarm == QuitAlarm::AsShown;
    // A new note is saved as OK saves it; one whose row is gone or holds another text becomes
    // a copy, as OK makes it.
    const auto saveNew = [&](const sql::note::NewNoteRow& row) {
        const qint32 id = insertNoteRow(row);
        if (id == -1)
            return false;
        NoteId = id;
        noteList_.setCurrentNoteId(id);
        return true;
    };
    if (NoteId == -1) {
        const QString title = Tytul->text().isEmpty() ? GetDefaultTitle() : Tytul->text();
        return saveNew(rowAsShown(title, Tresc->storedText(), alarmAsShown));
    }
    try {
        const auto outcome = note_store::saveExistingNote(
            dm_, NoteId, expectedStored(alarmAsShown), Tytul->text(), Tresc->storedText(),
            [this, alarmAsShown](int storedState) -> std::optional<note_store::AlarmUpdate> {
                if (!alarmAsShown)
                    return std::nullopt;
                return alarmAfterSaving(storedState);
            },
            clock_());
        if (outcome != note_store::SaveOutcome::Saved)
            return saveNew(copyRow(outcome, alarmAsShown));
        return true;
    } catch (const fb::Error& e) {
        dm_.ReportDbError(QStringLiteral("Can't save changes in note!"), kWindowName, e.text());
        return false;
    }
}

void TFormNotatka::OKClick()
{
    // The only database error that reaches here is the read of the stored alarm state; nothing
    // of the note is saved then, and the editor stays open to save again.
    lastSaveKind_ = fb::ErrorKind::Other;
    lastSaveCode_ = 0;
    try {
        if (NoteId == -1) {
            if (!cAlarm->isChecked() || ValidateAlarm())
                SaveNewNote();
        } else {
            if (AlarmChanged && cAlarm->isChecked() && !ValidateAlarm())
                return;
            SaveExistingNote();
        }
    } catch (const fb::Error& e) {
        showPlainMessage(this, e.text());
    }
}

void TFormNotatka::SaveNewNote()
{
    // An emptied title gets a number counted now, not when the editor opened. Tytul itself is
    // left as typed until the note is stored.
    const QString title = Tytul->text().isEmpty() ? GetDefaultTitle() : Tytul->text();
    const qint32 id = InsertNote(title, Tresc->storedText());
    if (id == -1) {
        reportNotSaved();
        return;
    }
    Tytul->setText(title);
    noteList_.setCurrentNoteId(id);
    if (!noteList_.searchText().isEmpty())
        noteList_.focusNoteList();
    noteList_.LoadNotes();
    accept();
}

void TFormNotatka::SaveExistingNote()
{
    // An emptied title is stored empty: the proposed title is for new notes only. The text and
    // the alarm are one transaction: a refused alarm write keeps the old text too.
    // A note changed elsewhere since it was loaded is not overwritten: what was typed becomes
    // a note of its own and both texts are kept.
    auto outcome = note_store::SaveOutcome::Saved;
    try {
        outcome = note_store::saveExistingNote(
            dm_, NoteId, expectedStored(true), Tytul->text(), Tresc->storedText(),
            [this](int storedState) { return alarmAfterSaving(storedState); }, clock_());
    } catch (const note_store::SaveError& e) {
        lastSaveKind_ = e.kind();
        lastSaveCode_ = e.code();
        switch (e.step()) {
        case note_store::SaveStep::AlarmRead:
            throw fb::Error(e);
        case note_store::SaveStep::Text:
            dm_.ReportDbError(QStringLiteral("Can't save changes in note!"), kWindowName, e.text());
            break;
        case note_store::SaveStep::AlarmWrite:
            dm_.ReportDbError(QStringLiteral("Can't set the type of alarm!"), kWindowName,
                              e.text());
            break;
        }
        reportNotSaved();
        return;
    }
    switch (outcome) {
    case note_store::SaveOutcome::Saved:
        break;
    case note_store::SaveOutcome::Deleted:
        saveAsNewNote(outcome, kDeletedMeanwhileMessage);
        return;
    case note_store::SaveOutcome::ChangedElsewhere:
        saveAsNewNote(outcome, kChangedElsewhereMessage);
        return;
    }
    noteList_.noteChangeCommitted();
    noteList_.RefreshNotes();
    accept();
}

void TFormNotatka::saveAsNewNote(note_store::SaveOutcome outcome, const QString& why)
{
    // Another program deleted or changed the note while it was open here. What was typed
    // becomes a new note (title, message and alarm as shown, see note_copy) rather than being
    // lost.
    showPlainMessage(this, why);
    const qint32 id = insertNoteRow(copyRow(outcome, true));
    if (id == -1) {
        reportNotSaved();
        return;
    }
    NoteId = id;
    noteList_.setCurrentNoteId(id);
    if (!noteList_.searchText().isEmpty())
        noteList_.focusNoteList();
    noteList_.LoadNotes();
    accept();
}

void TFormNotatka::reportNotSaved()
{
    // The reason, when the user can act on it. A database file moved or replaced meanwhile is
    // announced once in the whole program; should this be the first time, the editor says it.
    if (lastSaveKind_ == fb::ErrorKind::FileMoved && dm_.fileGuard()->claimAnnouncement()) {
        showPlainMessage(this, save_failure::noteNotSavedMessage(fb::ErrorKind::Other) +
                                   QStringLiteral("\n\n") + save_failure::fileLostAnnouncement());
        return;
    }
    showPlainMessage(this, save_failure::noteNotSavedMessage(lastSaveKind_, lastSaveCode_));
}

bool TFormNotatka::ValidateAlarm()
{
    const AlarmVerdict verdict = validateAlarm(dtDate->date(), dtTime->time(), clock_());
    if (verdict == AlarmVerdict::Accepted)
        return true;
    showPlainMessage(this, alarmVerdictMessage(verdict));
    if (verdict == AlarmVerdict::DateBeforeToday)
        dtDate->setFocus();
    else
        dtTime->setFocus();
    return false;
}

std::optional<note_store::AlarmUpdate> TFormNotatka::alarmAfterSaving(int storedState) const
{
    const auto write = alarmAfterSave(storedState, cAlarm->isChecked(), AlarmChanged);
    if (!write)
        return std::nullopt;
    note_store::AlarmUpdate update;
    update.state = write->state;
    // A stored alarm without its moment keeps it missing until the user sets one.
    if (write->withSchedule && !scheduleUnset_)
        update.schedule =
            sql::alarm::Schedule{cbAlarm->currentIndex(), dtDate->date(), dtTime->time()};
    return update;
}

void TFormNotatka::cAlarmClick()
{
    cbAlarm->hide();
    if (cAlarm->isChecked()) {
        if (cbAlarm->currentIndex() == -1 && NoteId == -1)
            cbAlarm->setCurrentIndex(0);
        if (NoteId == -1) {
            const QDateTime now = clock_();
            dtDate->setDate(now.date());
            dtTime->setTime(now.time());
        }
        dtDate->show();
        dtTime->show();
    } else {
        dtDate->hide();
        dtTime->hide();
    }
    AlarmChanged = true;
}

void TFormNotatka::cbAlarmChange()
{
    AlarmChanged = true;
    if (scheduleUnset_) {
        // The user sets the moment: from here on the pickers show what they hold.
        scheduleUnset_ = false;
        dtDate->setSpecialValueText(QString());
        dtTime->setSpecialValueText(QString());
    }
}
