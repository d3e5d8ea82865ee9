/*
 * Drives the password dialog TFormHaslo against a fresh TestDatabase in every test. Each test may
 * seed the HasloDostepu row through storePassword, then opens a data module on the file, shows the
 * window and works it with real keys and clicks. The ModalWatcher made in init answers every
 * message box and keeps its text, so each test can compare the exact messages shown. Results are
 * read straight from USTAWIENIA through storedPassword and holdsPassword, not through the window.
 * Tests that run the login gate or watch a modal of their own drop that watcher first, so only one
 * watcher answers each window.
 */
#include "core/access/PasswordHash.h"
#include "gui/access/FormHaslo.h"
#include "gui/main/FormMain.h"
#include "support/LogCapture.h"
#include "support/ModalWatcher.h"
#include "support/NoteListDriver.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"
#include "tests/gui/access/LoginDriver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Exact texts the window shows. Recorded message-box text is compared with these, so a change of
// wording in the window has to be made here too.
const QString kNotSaved = QStringLiteral("The password could not be saved!");
const QString kLengthMessage = QStringLiteral("Password must be from 3 to 20 characters length!");

// COALESCE turns a NULL Wartosc into the marker '<null>', so a NULL never compares equal to an
// expected empty value.
QString storedPassword(const TestDatabase& db)
{
    return db.scalar(QStringLiteral(
        "SELECT COALESCE(Wartosc, '<null>') FROM USTAWIENIA WHERE Ustawienie = 'HasloDostepu'"));
}

// Whether the stored value stands for password: the empty text for none; a hash of it (or, left
// by an earlier version, the password in clear) otherwise.
bool holdsPassword(const TestDatabase& db, const QString& password)
{
    const QString stored = storedPassword(db);
    // An empty expectation means no password, so the raw stored text must be empty; a NULL read
    // back as '<null>' does not pass.
    if (password.isEmpty())
        return stored.isEmpty();
    return access_password::storedValueAccepts(stored, password);
}

// Returns the count as text because scalar returns a string. setChangeRemoveAndTheNextStart uses
// it to show that setting, changing and removing the password leave a single row behind.
QString settingRows(const TestDatabase& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM USTAWIENIA"));
}

// The value is spliced into the SQL with arg and is not escaped, so an apostrophe has to arrive
// doubled: " Zażółć it''s " is stored as " Zażółć it's ". It inserts and never updates, and each
// test here calls it at most once, before db.open().
void storePassword(const TestDatabase& db, const QString& password)
{
    db.execute(QStringLiteral("INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES "
                              "('HasloDostepu', '%1')")
                   .arg(password));
}

// Returns nullptr if the window never becomes active, so callers can QVERIFY and stop instead of
// sending keys to a window that would not get them.
std::unique_ptr<TFormHaslo> openWindow(TDM& dm)
{
    auto window = std::make_unique<TFormHaslo>(dm);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Focus comes first so that typeText's keystrokes land in this field. clear() then drops any
// masked text the window put there for a stored password, so the field ends up holding exactly
// text.
void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->clear();
    typeText(field, text);
}

// Both fields typed, then Enter pressed in Powtorka.
void typeBothAndConfirm(TFormHaslo& window, const QString& haslo, const QString& powtorka)
{
    typeInto(window.Haslo, haslo);
    typeInto(window.Powtorka, powtorka);
    // Return in Powtorka reaches OK because OK is the default button, as theWindow checks, so this
    // confirms the way a user would.
    QTest::keyClick(window.Powtorka, Qt::Key_Return);
}

} // namespace

// The password window on real database files: what it shows, each rule of the check with its
// message and focus, storing, cancelling, a refused write, and what the next start asks.
class TestFormHaslo : public QObject
{
    Q_OBJECT
    // Answers every message box and records its text.
    std::unique_ptr<ModalWatcher> watcher_;

private Q_SLOTS:
    // A new watcher for each test function and data row, so recorded messages never carry over
    // from one test to the next.
    void init() { watcher_ = std::make_unique<ModalWatcher>(); }
    void cleanup() { watcher_.reset(); }

    void theWindow()
    {
        TestDatabase db;
        auto dm = db.open();
        auto window = openWindow(*dm);
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("FormHaslo"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillbox - Password"));
        // Equal minimum and maximum sizes on the next line mean the window cannot be resized away
        // from 237×160.
        QCOMPARE(window->size(), QSize(237, 160));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(255, 251, 240));
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pointSize(), 8);
        for (QLineEdit* field : {window->Haslo, window->Powtorka}) {
            QCOMPARE(field->maxLength(), 20);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QCOMPARE(QChar(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     field)),
                     QLatin1Char('*'));
        }
        QStringList labels;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // Uwaga is the explanatory note, not a field caption, so it is left out of the bold
            // check and out of the caption list.
            if (label == window->Uwaga)
                continue;
            QVERIFY(label->font().bold());
            labels << label->text();
        }
        // findChildren returns children in creation order, not layout order, so the list is sorted
        // before it is compared.
        labels.sort();
        QCOMPARE(labels, QStringList({QStringLiteral("Password"), QStringLiteral("Repeat")}));
        QCOMPARE(window->OK->text(), QStringLiteral("&OK"));
        QCOMPARE(window->Anuluj->text(), QStringLiteral("&Cancel"));
        QVERIFY(!window->OK->icon().isNull());
        QVERIFY(!window->Anuluj->icon().isNull());
        QVERIFY(window->OK->isDefault());
        // OK's bottom edge lies inside the window, so the fixed size does not cut the buttons off.
        QVERIFY(window->OK->geometry().bottom() < window->height());
        QVERIFY(window->Anuluj->geometry().left() > window->OK->geometry().right());

        // Tab order: the two fields, OK, Cancel.
        QVERIFY(window->Haslo->hasFocus());
        // The list starts at Powtorka because focus starts in Haslo. Its last entry checks that
        // Tab from Cancel wraps back to the first field.
        const QList<QWidget*> order = {window->Powtorka, window->OK, window->Anuluj, window->Haslo};
        for (QWidget* next : order) {
            // The Tab goes to whichever widget has focus now, so each step goes on from where the
            // previous one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Opening the window and tabbing through it must raise no message box.
        QVERIFY(watcher_->messages.isEmpty());
    }

    // stored is the seeded raw value, where a null string means no row is inserted; storedAfterOk
    // is the raw text expected after OK.
    void opensWithoutThePassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QString>("storedAfterOk");
        const QString hash = access_password::hashPassword(QStringLiteral("Zażółć"));
        // The apostrophe is doubled for storePassword's SQL. The expected value after OK has a
        // single apostrophe, which shows the clear-text value is kept byte for byte and not
        // rehashed.
        const QString clear = QStringLiteral(" Zażółć it''s ");
        // The null "none set" row inserts nothing, while the "empty" row stores empty text. Both
        // are expected to open with empty fields.
        QTest::newRow("none set") << QString() << false << QString();
        QTest::newRow("empty") << QStringLiteral("") << false << QString();
        QTest::newRow("set, OK at once keeps it") << hash << false << hash;
        QTest::newRow("set in clear by an earlier version, OK at once keeps it")
            << clear << false << QStringLiteral(" Zażółć it's ");
        QTest::newRow("set, both fields cleared removes it") << hash << true << QString();
    }
    // The stored password never comes back into the window: a set password shows as a masked
    // stand-in, and a note says what the password guards. OK with the fields untouched keeps the
    // password as it was; clearing both fields removes it.
    void opensWithoutThePassword()
    {
        QFETCH(QString, stored);
        QFETCH(bool, clearFirst);
        QFETCH(QString, storedAfterOk);
        TestDatabase db;
        // isNull, not isEmpty, is what tells "none set" apart from "empty" here.
        if (!stored.isNull())
            storePassword(db, stored);
        auto dm = db.open();
        auto window = openWindow(*dm);
        QVERIFY(window);
        // A null string and an empty one are both isEmpty, so set is false for both rows with no
        // password.
        const bool set = !stored.isEmpty();
        for (QLineEdit* field : {window->Haslo, window->Powtorka}) {
            QVERIFY(!field->text().contains(QStringLiteral("Zażółć")));
            QVERIFY(!field->text().contains(QStringLiteral("argon2")));
            // Neither the clear text nor the hash text may appear in a field, yet the fields are
            // non-empty exactly when a password is stored.
            QCOMPARE(field->text().isEmpty(), !set);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        }
        QVERIFY(window->Uwaga->isVisible());
        QVERIFY(window->Uwaga->text().contains(
            QStringLiteral("guards the program's windows, not the database file")));
        QVERIFY(window->Uwaga->geometry().bottom() < window->OK->geometry().top());

        if (clearFirst) {
            for (QLineEdit* field : {window->Haslo, window->Powtorka}) {
                field->setFocus();
                // Ctrl+A then Backspace clears the masked text through key events, the way a user
                // would, rather than by calling clear().
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_Backspace);
            }
        }
        QTest::mouseClick(window->OK, Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        // Compared as raw text, so a kept hash must come back identical and not as a new hash of
        // the same password.
        QCOMPARE(storedPassword(db), storedAfterOk);
    }

    // focus holds the objectName of the field that should get focus after a refusal and is empty
    // on acceptance. stored is the password expected to be held afterwards.
    void rules_data()
    {
        QTest::addColumn<QString>("haslo");
        QTest::addColumn<QString>("powtorka");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("stored");
        const QString first = QStringLiteral("Haslo");
        const QString second = QStringLiteral("Powtorka");
        const auto row = [](const char* name, const QString& haslo, const QString& powtorka,
                            const QString& message, const QString& focus, const QString& stored) {
            QTest::newRow(name) << haslo << powtorka << message << focus << stored;
        };
        row("both empty removes", u""_s, u""_s, u""_s, u""_s, u""_s);
        // A non-empty repeat still gets "Enter password!", so an empty first field is reported
        // before anything else.
        row("password empty", u""_s, u"abc"_s, u"Enter password!"_s, first, u""_s);
        row("two characters", u"ab"_s, u"ab"_s, kLengthMessage, first, u""_s);
        row("two characters, other repeat", u"ab"_s, u"xyz"_s, kLengthMessage, first, u""_s);
        // The length message comes even with an empty repeat, so the length is checked before the
        // repeat is looked at.
        row("two characters, no repeat", u"ab"_s, u""_s, kLengthMessage, first, u""_s);
        row("repeat empty", u"abc"_s, u""_s, u"Repeat password!"_s, second, u""_s);
        row("letter case differs", u"Secret"_s, u"secret"_s, u"Repeated password is wrong!"_s,
            second, u""_s);
        // A trailing space makes the two differ, so neither field is trimmed before the
        // comparison.
        row("trailing space differs", u"abc "_s, u"abc"_s, u"Repeated password is wrong!"_s, second,
            u""_s);
        row("exactly three", u"a b"_s, u"a b"_s, u""_s, u""_s, u"a b"_s);
        row("exactly twenty", u"abcdefghij0123456789"_s, u"abcdefghij0123456789"_s, u""_s, u""_s,
            u"abcdefghij0123456789"_s);
        // The fields take no more than 20 characters, so 21 typed are 20 stored.
        row("twenty-one typed", u"abcdefghij0123456789X"_s, u"abcdefghij0123456789Y"_s, u""_s,
            u""_s, u"abcdefghij0123456789"_s);
        // Apostrophes here go through the window, not through storePassword, so they are typed
        // single.
        row("spaces and apostrophes", u"  it's  "_s, u"  it's  "_s, u""_s, u""_s, u"  it's  "_s);
        row("Polish letters", u"Źdźbło żółć"_s, u"Źdźbło żółć"_s, u""_s, u""_s, u"Źdźbło żółć"_s);
    }
    void rules()
    {
        QFETCH(QString, haslo);
        QFETCH(QString, powtorka);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, stored);
        TestDatabase db;
        // A seeded "previous" lets a refusal show that the old password stays, and a success show
        // that it is replaced.
        storePassword(db, QStringLiteral("previous"));
        auto dm = db.open();
        auto window = openWindow(*dm);
        QVERIFY(window);
        typeInto(window->Haslo, haslo);
        typeInto(window->Powtorka, powtorka);
        // Enter on OK, so that a refusal visibly moves the focus into the field at fault.
        window->OK->setFocus();
        QTest::keyClick(window->OK, Qt::Key_Return);
        // An empty message marks the acceptance rows.
        if (message.isEmpty()) {
            QTRY_VERIFY(!window->isVisible());
            QCOMPARE(window->result(), int(QDialog::Accepted));
            QVERIFY(watcher_->messages.isEmpty());
            QVERIFY(holdsPassword(db, stored));
            // A non-empty accepted password must be stored as a hash, never in clear; an empty one
            // is left as empty text.
            QVERIFY(stored.isEmpty() || access_password::isPasswordHash(storedPassword(db)));
            return;
        }
        // Exactly one message box, with exactly the expected text.
        QCOMPARE(watcher_->messages, QStringList{message});
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        // The refused input stays in both fields so it can be corrected rather than typed again.
        QCOMPARE(window->Haslo->text(), haslo);
        QCOMPARE(window->Powtorka->text(), powtorka);
        QVERIFY(holdsPassword(db, QStringLiteral("previous")));
    }

    // Set, change and remove the password; after each, the next start's gate runs in-process
    // on the stored value and asks for exactly what was set.
    void setChangeRemoveAndTheNextStart()
    {
        // The gate's driver answers the login window and its messages itself.
        watcher_.reset();
        // One database file across the three blocks. Each block's scope destroys its window and
        // data module before the next db.open(), as a fresh start would.
        TestDatabase db;
        {
            auto dm = db.open();
            auto window = openWindow(*dm);
            QVERIFY(window);
            typeBothAndConfirm(*window, QStringLiteral(" Pierwsze "), QStringLiteral(" Pierwsze "));
            QTRY_VERIFY(!window->isVisible());
        }
        {
            auto dm = db.open();
            const GateRun run =
                runGateWith(*dm, {QStringLiteral("Pierwsze"), QStringLiteral(" pierwsze "),
                                  QStringLiteral(" Pierwsze ")});
            QVERIFY(run.asked);
            QVERIFY(run.granted);
            QCOMPARE(run.messages, QStringList(2, QStringLiteral("Wrong password!")));

            auto window = openWindow(*dm);
            QVERIFY(window);
            QVERIFY(!window->Haslo->text().contains(QStringLiteral("Pierwsze")));
            typeBothAndConfirm(*window, QStringLiteral("drugie'"), QStringLiteral("drugie'"));
            QTRY_VERIFY(!window->isVisible());
        }
        {
            auto dm = db.open();
            const GateRun run =
                runGateWith(*dm, {QStringLiteral(" Pierwsze "), QStringLiteral("drugie'")});
            QVERIFY(run.granted);
            QCOMPARE(run.messages, QStringList{QStringLiteral("Wrong password!")});

            auto window = openWindow(*dm);
            QVERIFY(window);
            // Both fields empty removes the password.
            typeBothAndConfirm(*window, QString(), QString());
            QTRY_VERIFY(!window->isVisible());
        }
        auto dm = db.open();
        // No answers are supplied, and the gate must not ask for any.
        const GateRun run = runGateWith(*dm, {});
        QVERIFY(!run.asked);
        QVERIFY(run.granted);
        QVERIFY(holdsPassword(db, QString()));
        // One row remains, so removing cleared the value rather than adding or keeping extra rows.
        QCOMPARE(settingRows(db), QStringLiteral("1"));
    }

    // Each row is a different way of leaving the window without OK, after both fields have been
    // changed.
    void closingStoresNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter on Cancel") << "enter on cancel";
        QTest::newRow("Cancel clicked") << "click cancel";
        QTest::newRow("Space on Cancel") << "space on cancel";
        QTest::newRow("Esc in a field") << "esc";
        QTest::newRow("close box") << "close box";
    }
    void closingStoresNothing()
    {
        QFETCH(QString, how);
        TestDatabase db;
        storePassword(db, QStringLiteral("previous"));
        auto dm = db.open();
        auto window = openWindow(*dm);
        QVERIFY(window);
        typeInto(window->Haslo, QStringLiteral("changed"));
        typeInto(window->Powtorka, QStringLiteral("changed"));
        if (how == QLatin1String("enter on cancel")) {
            // Two Tabs move focus from Powtorka past OK to Anuluj, so the Return below is pressed
            // on Cancel and not on the default OK.
            QTest::keyClick(window->Powtorka, Qt::Key_Tab);
            QTest::keyClick(window->OK, Qt::Key_Tab);
            QVERIFY(window->Anuluj->hasFocus());
            QTest::keyClick(window->Anuluj, Qt::Key_Return);
        } else if (how == QLatin1String("click cancel")) {
            QTest::mouseClick(window->Anuluj, Qt::LeftButton);
        } else if (how == QLatin1String("space on cancel")) {
            window->Anuluj->setFocus();
            QTest::keyClick(window->Anuluj, Qt::Key_Space);
        } else if (how == QLatin1String("esc")) {
            QTest::keyClick(window->Powtorka, Qt::Key_Escape);
        } else {
            window->close();
        }
        QTRY_VERIFY(!window->isVisible());
        // Every way of closing counts as rejection, stores nothing and shows no message, because
        // closing is not checked against the rules.
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(holdsPassword(db, QStringLiteral("previous")));
        QVERIFY(watcher_->messages.isEmpty());
    }

    // A refused write is said, and the window stays with what was typed, so the user knows the
    // program is not guarded by the new password; once the database takes it, OK stores it.
    void aRefusedSaveKeepsTheWindowOpen()
    {
        TestDatabase db;
        storePassword(db, QStringLiteral("previous"));
        // The exception and trigger make every insert or update on USTAWIENIA fail. They are
        // created after storePassword, since the seed would fail otherwise.
        db.execute(QStringLiteral("CREATE EXCEPTION SETTING_REFUSED 'setting refused'"));
        db.execute(QStringLiteral("CREATE TRIGGER USTAWIENIA_REFUSE FOR USTAWIENIA BEFORE "
                                  "INSERT OR UPDATE AS BEGIN EXCEPTION SETTING_REFUSED; END"));
        auto dm = db.open();
        // Created before the window so that the report of the failed write is caught.
        LogCapture log;
        auto window = openWindow(*dm);
        QVERIFY(window);
        typeBothAndConfirm(*window, QStringLiteral("new one"), QStringLiteral("new one"));
        QCOMPARE(watcher_->messages, QStringList{kNotSaved});
        QVERIFY(window->isVisible());
        QCOMPARE(window->Haslo->text(), QStringLiteral("new one"));
        QCOMPARE(window->Powtorka->text(), QStringLiteral("new one"));
        QVERIFY(holdsPassword(db, QStringLiteral("previous")));
        // Exactly one log report, and the typed password appears nowhere in the log.
        QCOMPARE(log.reports.size(), 1);
        QVERIFY(!log.all().contains(QStringLiteral("new one")));

        // The trigger is dropped while the window is still open. A second OK with the same typed
        // text then stores it without any new message.
        db.execute(QStringLiteral("DROP TRIGGER USTAWIENIA_REFUSE"));
        QTest::mouseClick(window->OK, Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(holdsPassword(db, QStringLiteral("new one")));
        QCOMPARE(watcher_->messages, QStringList{kNotSaved});
    }

    void anUnreadablePasswordOpensEmpty()
    {
        TestDatabase db;
        // Lost after the file was opened: a file without the table is refused at its opening.
        auto dm = db.open();
        db.execute(QStringLiteral("DROP TABLE USTAWIENIA"));
        LogCapture log;
        auto window = openWindow(*dm);
        QVERIFY(window);
        // A failed read opens the window as if no password were set, with both fields empty.
        QCOMPARE(window->Haslo->text(), QString());
        QCOMPARE(window->Powtorka->text(), QString());
        // Said in the log only, never in a message box.
        QCOMPARE(log.reports.size(), 1);
        QVERIFY(log.reports.first().contains(QStringLiteral("Can't retrieve password!")));
        QVERIFY(watcher_->messages.isEmpty());
    }

    // "Configure password" opens the window modally on the main window; it frees itself when
    // it closes, and the stored password does not lock the running program.
    void openedFromTheMainWindow()
    {
        TestDatabase db;
        auto dm = db.open();
        // The password is set from the menu inside this running window, and the test later checks
        // it was stored.
        TFormMain form(*dm, quietWindowOptions());
        QCOMPARE(form.MMHaslo->text(), QStringLiteral("Configure password"));
        // The test-wide watcher is dropped so that the local one below, with its callback, is the
        // only one that handles the modal.
        watcher_.reset();
        QPointer<TFormHaslo> opened;
        // The callback runs while the modal's own event loop is running: it checks the window and
        // confirms a new password from inside that loop.
        ModalWatcher watcher([&](QWidget* modal) {
            opened = qobject_cast<TFormHaslo*>(modal);
            QVERIFY(opened);
            QVERIFY(QTest::qWaitForWindowActive(opened));
            QVERIFY(opened->Haslo->hasFocus());
            typeBothAndConfirm(*opened, QStringLiteral("from menu"), QStringLiteral("from menu"));
        });
        // trigger returns only after the modal loop has ended.
        form.MMHaslo->trigger();
        QVERIFY(opened.isNull() || !opened->isVisible());
        // The QPointer turns null once the window has deleted itself, which QTRY_VERIFY waits for
        // while events are processed.
        QTRY_VERIFY(opened.isNull());
        QVERIFY(holdsPassword(db, QStringLiteral("from menu")));
    }
};

QTEST_MAIN(TestFormHaslo)
#include "TestFormHaslo.moc"
