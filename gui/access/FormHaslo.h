#pragma once

// TFormHaslo: sets, changes or removes the access password. The stored password is kept only as
// a hash, so a set password shows as a masked stand-in in both fields: OK with both untouched
// keeps it, and OK otherwise stores the first field once the two pass the password rules (both
// empty removes it); the password then guards the next start. A note says what the password
// guards: the program's windows, not the database file.

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM;

class TFormHaslo : public QDialog
{
    Q_OBJECT
public:
    explicit TFormHaslo(TDM& dm, QWidget* parent = nullptr);

    // True when the fields may be stored; otherwise shows the first failing rule's message and
    // focuses the field at fault.
    bool ValidatePassword();
    // Validates and stores. The window closes only once the password is stored: a refused write
    // is said in a message and everything typed stays.
    void SavePassword();

    // Enter or OK; Enter while Cancel has the focus cancels.
    void ZatwierdzExecute();
    // Esc, Cancel or the close box: closes without storing.
    void ZamknijExecute();

    QLineEdit* Haslo = nullptr;
    QLineEdit* Powtorka = nullptr;
    QLabel* Uwaga = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Anuluj = nullptr;
    QAction* Zatwierdz = nullptr;
    QAction* Zamknij = nullptr;

private:
    TDM& dm_;
    // A password is set and the fields hold the stand-in for it.
    bool passwordKept_ = false;
};
