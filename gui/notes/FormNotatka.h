#pragma once

// TFormNotatka: the modal note editor. It shows a new note or an existing one with its title,
// message and alarm, and on OK writes the note and has the main window reload its list.

#include "core/storage/ErrorKind.h"
#include "core/storage/NoteStatements.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class DraftKeeper;
class DraftSlot;
class LimitedMemo;
class NoteListHost;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class TDM;

struct NoteDraft;

namespace note_store {
struct StoredNote;
struct AlarmUpdate;
struct NoteText;
enum class SaveOutcome;
} // namespace note_store

class TFormNotatka : public QDialog
{
    Q_OBJECT
public:
    // Where the editor reads the current moment; tests fix it.
    using Clock = std::function<QDateTime()>;

    TFormNotatka(TDM& dm, NoteListHost& noteList, QWidget* parent = nullptr,
                 Clock clock = &QDateTime::currentDateTime);
    ~TFormNotatka() override;

    // The note shown: -1 for a new note, otherwise its ID. Set by the opener before showing.
    qint32 NoteId = -1;
    // The user touched the alarm section since the note was loaded.
    bool AlarmChanged = false;

    // Fills the editor from the note's row; false when the read failed (the fields then keep
    // whatever was filled before the failure). A missing row leaves the fields as created.
    bool LoadNote(qint32 noteId);
    // "Note no N" for N one more than the notes stored; "n. a." when they cannot be counted.
    QString GetDefaultTitle();
    // The new note's ID, or -1 when it was not stored.
    qint32 InsertNote(const QString& title, const QString& message);
    void SaveNewNote();
    void SaveExistingNote();
    void UpdateCharsLeft();

    // Alarm section.
    // True when the moment in the pickers may be saved; otherwise says why and focuses the
    // picker at fault.
    bool ValidateAlarm();
    // The alarm statement that follows saving an existing note whose row holds storedState.
    std::optional<note_store::AlarmUpdate> alarmAfterSaving(int storedState) const;
    void LoadAlarmSection(const note_store::StoredNote& note);

    // Whether the title, the message or the alarm section differ from what the editor showed
    // when it opened.
    bool hasChanges() const;
    // Stores what was typed without asking or telling anything, for a program that ends now:
    // the title and message always, the alarm only where OK would accept it (QuitSave). A note
    // deleted or changed elsewhere meanwhile is stored as a new note. A failure is logged and
    // leaves the draft for the next start; true when the note was stored.
    bool saveForQuit();

    // Drafts (core/notes/DraftKeeper.h): while the editor holds changes, what it shows is kept
    // in the slot, so that a program that dies does not take the typing with it. The draft is
    // removed once the user decides: OK stores the note, Cancel or the close box drops the
    // text, or a question about it is answered. Set by the opener before showing.
    void keepDraftsIn(std::unique_ptr<DraftSlot> slot);
    // Opens with a draft that a program which ended left behind: its texts and alarm section,
    // and what it had loaded of the note, which a save expects still stored (a note changed
    // meanwhile goes the way of any note changed elsewhere). On showing, the user is asked
    // whether to keep the recovered text; nothing is stored without OK. The slot is this
    // editor's from now on. Instead of LoadNote.
    void restoreDraft(const NoteDraft& draft, std::unique_ptr<DraftSlot> slot);
    // The editor as a draft, written now.
    NoteDraft currentDraft() const;
    // The user decided about the text (the quit question answered No): the draft goes.
    void discardDraft();

    // Handlers.
    void OKClick();
    void cAlarmClick();
    void cbAlarmChange();

    // Controls, named as the program names them.
    QLabel* Label1 = nullptr;
    QLineEdit* Tytul = nullptr;
    QLabel* pAlarm = nullptr;
    QCheckBox* cAlarm = nullptr;
    QDateEdit* dtDate = nullptr;
    QTimeEdit* dtTime = nullptr;
    QComboBox* cbAlarm = nullptr;
    QLabel* Label2 = nullptr;
    LimitedMemo* Tresc = nullptr;
    QLabel* LBIloscZnakow = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* StatusFormatki = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Anuluj = nullptr;
    QAction* Zamknij = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void FormShow();
    void reportNotSaved();
    // saveForQuit without the draft's part.
    bool storeForQuit();
    // Whether the editor holds text the user has not yet decided about: changes, or a draft
    // recovered at start.
    bool holdsChanges() const;
    void draftChanged();
    void offerRecoveredText();
    // The new note's ID, or -1 when it was not stored. Failures are reported, not shown.
    qint32 insertNoteRow(const sql::note::NewNoteRow& row);
    // A new note of the texts given; withAlarm: the alarm section as shown, otherwise none.
    sql::note::NewNoteRow rowAsShown(const QString& title, const QString& message,
                                     bool withAlarm) const;
    // What was typed, as a copy of a note that another program changed (titled as a copy) or
    // deleted (why); its alarm never rings merely for being copied (note_copy).
    sql::note::NewNoteRow copyRow(note_store::SaveOutcome why, bool withAlarm) const;
    // What a save expects the row to hold still: the text as loaded, and the alarm as loaded
    // when the save writes the alarm section this editor changed.
    std::optional<note_store::NoteText> expectedStored(bool writesAlarm) const;
    // Saves what was typed as a new note, after telling the user why.
    void saveAsNewNote(note_store::SaveOutcome outcome, const QString& why);

    TDM& dm_;
    NoteListHost& noteList_;
    Clock clock_;
    bool shownOnce_ = false;
    // The kind of the last failed write of the note, for the reason shown to the user.
    fb::ErrorKind lastSaveKind_ = fb::ErrorKind::Other;
    ISC_STATUS lastSaveCode_ = 0;
    // The note's title and message as loaded, which a save expects to find still stored.
    std::unique_ptr<note_store::NoteText> loaded_;
    // The stored alarm has no date or time, and the pickers say "no time set" until the user
    // changes the alarm section.
    bool scheduleUnset_ = false;
    // The title and message the editor showed when it opened.
    QString shownTitle_;
    QString shownMessage_;
    DraftKeeper* draft_ = nullptr;
    // A draft recovered at start: the moment it was written, and whether the user has been
    // asked about it yet.
    enum class Recovery
    {
        None,
        Asking,
        Kept
    };
    Recovery recovery_ = Recovery::None;
    QDateTime recoveredFrom_;
    // The question about a recovered draft waits for the editor to have the keyboard, and is
    // open at most once.
    bool askWhenActive_ = false;
    bool asking_ = false;
};
