/*
 * Tests the access password at two levels. The entry rules are tested on pairs of strings with no
 * database. Storing, reading, checking and the start-up gate are tested against a real
 * TestDatabase, checking the single USTAWIENIA row under HasloDostepu, its Argon2id hash,
 * AccessGranted, and the upgrade of a clear value to a hash. LogCapture records both the log
 * reports and the statement trace, so the tests can demand that a password or an entry only ever
 * appears as "***". Each test opens its own TestDatabase. Some drop the table or add a refusing
 * trigger after opening, to force failures on a live connection.
 */
#include "core/access/AccessControl.h"
#include "core/access/PasswordHash.h"
#include "core/access/PasswordRules.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace access_password;

namespace {

// The settings key under which the password is stored.
const QString kKey = QStringLiteral("HasloDostepu");

// Returns the count as text, which the tests compare with "1".
QString storedRows(const TestDatabase& db)
{
    return db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM USTAWIENIA WHERE Ustawienie = 'HasloDostepu'"));
}

// A trigger that refuses every write to the settings table, as a database can refuse one.
void refuseSettingWrites(const TestDatabase& db)
{
    // The exception makes the trigger abort each insert or update with an error. The failure
    // therefore comes from the database, through the connection the test already holds.
    db.execute(QStringLiteral("CREATE EXCEPTION SETTING_REFUSED 'setting refused'"));
    db.execute(QStringLiteral("CREATE TRIGGER USTAWIENIA_REFUSE FOR USTAWIENIA "
                              "BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION SETTING_REFUSED; END"));
}

} // namespace

// The password rules without a window, and the password against a real database: what is
// stored and read back, the start-up gate's decision, and what reaches the log on failures.
class TestAccessControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The focus column holds the PasswordField as an int: None for an accepted pair, Haslo when
    // the first entry is wrong, Powtorka when only the repeat is.
    void rules_data()
    {
        QTest::addColumn<QString>("haslo");
        QTest::addColumn<QString>("powtorka");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("focus");
        const int none = int(PasswordField::None);
        const int first = int(PasswordField::Haslo);
        const int second = int(PasswordField::Powtorka);
        // Both fields empty is accepted, meaning no password at all.
        QTest::newRow("both empty") << ""
                                    << "" << true << none;
        QTest::newRow("first empty") << ""
                                     << "abc" << false << first;
        // The rows bound the length at 3 to 20 characters: 2 and 21 fail, 3 and 20 pass. Spaces
        // count as characters.
        QTest::newRow("two characters") << "ab"
                                        << "ab" << false << first;
        QTest::newRow("twenty-one characters")
            << QString(21, u'x') << QString(21, u'x') << false << first;
        QTest::newRow("twenty characters")
            << QString(20, u'x') << QString(20, u'x') << true << none;
        QTest::newRow("three spaces count") << "   "
                                            << "   " << true << none;
        // Two characters outside the Basic Multilingual Plane are two characters, not four.
        QTest::newRow("two emoji")
            << QStringLiteral("😀😀") << QStringLiteral("😀😀") << false << first;
        QTest::newRow("three emoji")
            << QStringLiteral("😀😀😀") << QStringLiteral("😀😀😀") << true << none;
        // A first entry that passes, with a repeat that differs in any way (empty, case, or one
        // trailing space), points at the repeat field.
        QTest::newRow("repeat empty") << "abc"
                                      << "" << false << second;
        QTest::newRow("case differs") << "abc"
                                      << "ABC" << false << second;
        QTest::newRow("trailing space differs") << "abc "
                                                << "abc" << false << second;
    }
    void rules()
    {
        QFETCH(QString, haslo);
        QFETCH(QString, powtorka);
        QFETCH(bool, valid);
        QFETCH(int, focus);
        const PasswordVerdict verdict = ValidatePassword(haslo, powtorka);
        QCOMPARE(verdict.valid, valid);
        QCOMPARE(int(verdict.focus), focus);
        // A message exists exactly when the pair is refused.
        QCOMPARE(verdict.message.isEmpty(), valid);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        // Cases for the length bounds, spaces at either end, SQL quotes, letters outside ASCII,
        // and a value that looks like a marker.
        QTest::newRow("exactly three") << QStringLiteral("abc");
        QTest::newRow("exactly twenty") << QStringLiteral("abcdefghij0123456789");
        QTest::newRow("leading spaces") << QStringLiteral("  lead");
        QTest::newRow("trailing spaces") << QStringLiteral("trail  ");
        QTest::newRow("apostrophes") << QStringLiteral("it's 'quoted''");
        QTest::newRow("Polish letters") << QStringLiteral("Zażółć gęślą jaźń");
        QTest::newRow("Cyrillic and Greek") << QStringLiteral("пароль λόγος");
        QTest::newRow("emoji") << QStringLiteral("klucz 🔑");
        QTest::newRow("looks like the missing marker") << QStringLiteral("-1");
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        TestDatabase db;
        auto dm = db.open();
        // Each row starts from a fresh database.
        QVERIFY(SavePassword(*dm, password));
        // Stored as a salted Argon2id hash string, never as the password.
        const QString stored = LoadPassword(*dm, QStringLiteral("FormHaslo"));
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT Wartosc FROM USTAWIENIA WHERE Ustawienie = 'HasloDostepu'")),
                 stored);
        // The second argument names the caller; it is the prefix of any failure report, as the log
        // tests show.
        QVERIFY(CheckPassword(*dm, password, QStringLiteral("FormLogowanie")));
        // A correct check leaves a hash unchanged; only a clear value gets rewritten.
        QCOMPARE(LoadPassword(*dm, QStringLiteral("FormHaslo")), stored);
        // The same password stored again is salted anew.
        QVERIFY(SavePassword(*dm, password));
        // A new salt gives a different string for the same password.
        QVERIFY(LoadPassword(*dm, QStringLiteral("FormHaslo")) != stored);
        // Comparison is exact: case and every space count.
        const QStringList others = {password.toUpper(), password.toLower(), password.trimmed(),
                                    password + QLatin1Char(' '), QLatin1Char(' ') + password};
        for (const QString& other : others) {
            // Variants equal to the password are skipped. For example "-1" upper-cases and
            // lower-cases to itself.
            if (other != password)
                QVERIFY2(!CheckPassword(*dm, other, QStringLiteral("FormLogowanie")),
                         qPrintable(other));
        }
        // A fresh connection, as at the next start, reads the same.
        dm.reset();
        auto next = db.open();
        QVERIFY(CheckPassword(*next, password, QStringLiteral("FormLogowanie")));
    }

    void changingAndRemovingKeepsOneRow()
    {
        TestDatabase db;
        auto dm = db.open();
        // A fresh database has no row: loading gives an empty string, and even an empty entry does
        // not pass the check.
        QCOMPARE(LoadPassword(*dm, QStringLiteral("FormHaslo")), QString());
        QVERIFY(!CheckPassword(*dm, QString(), QStringLiteral("FormLogowanie")));
        QVERIFY(SavePassword(*dm, QStringLiteral("first")));
        QVERIFY(SavePassword(*dm, QStringLiteral("second")));
        QVERIFY(!CheckPassword(*dm, QStringLiteral("first"), QStringLiteral("FormLogowanie")));
        QVERIFY(CheckPassword(*dm, QStringLiteral("second"), QStringLiteral("FormLogowanie")));
        // Saving an empty password removes it. The row stays, now with an empty value, so there is
        // still one row and loading reads back empty.
        QVERIFY(SavePassword(*dm, QString()));
        QCOMPARE(storedRows(db), QStringLiteral("1"));
        QCOMPARE(LoadPassword(*dm, QStringLiteral("FormHaslo")), QString());
    }

    void gate_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<bool>("asks");
        const auto row = [](const char* name, const QString& setUp, bool asks) {
            QTest::newRow(name) << setUp << asks;
        };
        // The gate asks only for a non-empty value, and a single space counts as one. The key is
        // matched case-sensitively, so "hasloDostepu" is a different setting.
        row("no row", QString(), false);
        row("empty value",
            u"INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('HasloDostepu', '')"_s, false);
        row("NULL value",
            u"INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('HasloDostepu', NULL)"_s, false);
        row("a password",
            u"INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('HasloDostepu', 'x y')"_s, true);
        row("a single space",
            u"INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('HasloDostepu', ' ')"_s, true);
        row("another key only",
            u"INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('hasloDostepu', 'x')"_s, false);
    }
    void gate()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, asks);
        TestDatabase db;
        if (!setUp.isEmpty())
            db.execute(setUp);
        auto dm = db.open();
        // Each case runs twice: the prompt enters a wrong password, then a right one.
        // AccessGranted is preset to the opposite of the expected result, so a gate that forgets
        // to set it fails.
        for (const bool enteredRight : {false, true}) {
            int asked = 0;
            dm->AccessGranted = !enteredRight; // the gate must set it either way
            const bool granted = CheckAccess(*dm, [&] {
                ++asked;
                // The prompt runs while access is still not granted.
                QVERIFY(!dm->AccessGranted);
                dm->AccessGranted = enteredRight;
            });
            // The prompt runs once when a password exists and never otherwise. Without a password,
            // access is granted with no prompt.
            QCOMPARE(asked, asks ? 1 : 0);
            QCOMPARE(granted, !asks || enteredRight);
            QCOMPARE(dm->AccessGranted, granted);
        }
    }

    void unreadableSettingsOpenTheGate()
    {
        TestDatabase db;
        // Lost after the file was opened: a file without the table is refused at its opening.
        auto dm = db.open();
        // Dropped after opening, so the gate's query fails on a live connection.
        db.execute(QStringLiteral("DROP TABLE USTAWIENIA"));
        LogCapture log;
        bool asked = false;
        // A failed read opens the gate without asking and logs exactly one report.
        QVERIFY(CheckAccess(*dm, [&] { asked = true; }));
        QVERIFY(!asked);
        QVERIFY(dm->AccessGranted);
        QCOMPARE(log.reports.size(), 1);
        QVERIFY2(log.reports[0].startsWith(QStringLiteral(
                     "DM - Nie można sprawdzić czy dostęp do programu jest strzeżony hasłem! - ")),
                 qPrintable(log.reports[0]));

        // On the same broken table, LoadPassword returns an empty string and adds its own report,
        // prefixed with the caller's name.
        QCOMPARE(LoadPassword(*dm, QStringLiteral("FormHaslo")), QString());
        QCOMPARE(log.reports.size(), 2);
        QVERIFY2(
            log.reports[1].startsWith(QStringLiteral("FormHaslo - Can't retrieve password! - ")),
            qPrintable(log.reports[1]));
    }

    // Failure reports go to the log: a password or an entry must never appear there, while
    // other settings keep their value in the report.
    void failuresNeverLogThePassword()
    {
        const QString secret = QStringLiteral("S3cret pass");
        TestDatabase db;
        auto dm = db.open();
        refuseSettingWrites(db);
        LogCapture log(true);
        // Both writes are refused and each logs one report. The password's value is shown as ***
        // while the other setting keeps its 120.
        QVERIFY(!SavePassword(*dm, secret));
        QVERIFY(!dm->SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("120")));
        QCOMPARE(log.reports.size(), 2);
        QVERIFY2(
            log.reports[0].startsWith(QStringLiteral(
                "DM - Nie można zapisać ustawienia HasloDostepu o wartości *** w konfiguracji! "
                "- ")),
            qPrintable(log.reports[0]));
        QVERIFY2(log.reports[1].startsWith(QStringLiteral(
                     "DM - Nie można zapisać ustawienia FormMainTop o wartości 120 w konfiguracji! "
                     "- ")),
                 qPrintable(log.reports[1]));
        QVERIFY(!log.all().contains(secret));
        // A fragment of the secret is checked too, so even a partial leak fails.
        QVERIFY(!log.all().contains(QStringLiteral("S3cret")));

        db.execute(QStringLiteral("DROP TRIGGER USTAWIENIA_REFUSE"));
        db.execute(QStringLiteral("DROP TABLE USTAWIENIA"));
        // With the table gone, the check fails, and its report masks the entry as well.
        QVERIFY(!CheckPassword(*dm, secret, QStringLiteral("FormLogowanie")));
        QCOMPARE(log.reports.size(), 3);
        QVERIFY2(log.reports[2].startsWith(
                     QStringLiteral("FormLogowanie - Can't check if password *** is correct! - ")),
                 qPrintable(log.reports[2]));
        QVERIFY(!log.all().contains(QStringLiteral("S3cret")));
    }

    // The statement trace shows the password statements with the value masked, for the insert
    // and the update alike; other keys are traced as sent.
    void theStatementTraceMasksThePassword()
    {
        const QString secret = QStringLiteral("tr4ced secret");
        TestDatabase db;
        auto dm = db.open();
        LogCapture log(true);
        // The first save inserts the row and the second updates it, so both statement forms reach
        // the trace.
        QVERIFY(SavePassword(*dm, secret));
        QVERIFY(SavePassword(*dm, secret + QLatin1Char('!')));
        QVERIFY(dm->SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("120")));
        QVERIFY(CheckPassword(*dm, secret + QLatin1Char('!'), QStringLiteral("FormLogowanie")));
        QVERIFY(!log.all().contains(QStringLiteral("tr4ced")));
        QVERIFY(log.statements.contains(QStringLiteral(
            "INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('HasloDostepu', '***')")));
        // The row's ID varies, so only the start of the update is matched.
        QVERIFY(std::any_of(log.statements.cbegin(), log.statements.cend(), [](const QString& s) {
            return s.startsWith(QStringLiteral(
                "UPDATE USTAWIENIA SET Ustawienie = 'HasloDostepu', Wartosc = '***' WHERE ID = "));
        }));
        // Other keys appear in the trace with their real value.
        QVERIFY(log.statements.contains(QStringLiteral(
            "INSERT INTO USTAWIENIA (Ustawienie, Wartosc) VALUES ('FormMainTop', '120')")));
        // What was stored is the password's hash, not the mask.
        QVERIFY(isPasswordHash(LoadPassword(*dm, QStringLiteral("FormHaslo"))));
    }

    void aClearPasswordOfEarlierVersions_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("plain") << QStringLiteral("haslo123");
        QTest::newRow("Polish letters and spaces") << QStringLiteral(" Zażółć it's ");
        // A clear value starting with '$' must not be taken for a hash.
        QTest::newRow("begins with a dollar") << QStringLiteral("$argon");
    }
    // A password stored in clear by an earlier version still opens the program, and only the
    // right entry turns it into a hash; wrong entries leave it as it was.
    void aClearPasswordOfEarlierVersions()
    {
        QFETCH(QString, clear);
        TestDatabase db;
        auto dm = db.open();
        // Stored through SetSetting, which keeps the value as given, as a clear password of an
        // earlier version would be.
        QVERIFY(dm->SetSetting(kKey, clear));
        bool asked = false;
        // A clear value is a password, so the gate asks. The prompt here enters nothing, so access
        // is refused.
        QVERIFY(!CheckAccess(*dm, [&] { asked = true; }));
        QVERIFY(asked);
        // Wrong entries: empty, upper case, trimmed with an extra character, and the value
        // doubled.
        const QStringList wrong = {QString(), clear.toUpper(), clear.trimmed() + QLatin1Char('x'),
                                   clear + clear};
        for (const QString& entry : wrong) {
            QVERIFY2(!CheckPassword(*dm, entry, QStringLiteral("FormLogowanie")),
                     qPrintable(entry));
            // Each wrong entry leaves the clear value as it was.
            QCOMPARE(LoadPassword(*dm, QStringLiteral("FormHaslo")), clear);
        }
        // The right entry turns the value into a hash, still in one row.
        QVERIFY(CheckPassword(*dm, clear, QStringLiteral("FormLogowanie")));
        const QString stored = LoadPassword(*dm, QStringLiteral("FormHaslo"));
        QVERIFY2(isPasswordHash(stored), qPrintable(stored));
        QCOMPARE(storedRows(db), QStringLiteral("1"));
        dm.reset();
        auto next = db.open();
        QVERIFY(CheckPassword(*next, clear, QStringLiteral("FormLogowanie")));
        // The stored hash string itself is not accepted as an entry.
        QVERIFY(!CheckPassword(*next, stored, QStringLiteral("FormLogowanie")));
    }
};

QTEST_GUILESS_MAIN(TestAccessControl)
#include "TestAccessControl.moc"
