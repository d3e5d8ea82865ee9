#include "gui/access/FormHaslo.h"

#include "core/access/AccessControl.h"
#include "core/access/PasswordRules.h"
#include "gui/platform/AnchorLayout.h"
#include "gui/platform/FixedDialog.h"
#include "gui/platform/PasswordField.h"
#include "gui/platform/PlainMessage.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize kClientSize{237, 160};
const QString kNotSavedMessage = QStringLiteral("The password could not be saved!");
// A set password cannot be shown (only its hash is stored): both fields hold this stand-in,
// masked like a password, and OK with both fields untouched keeps the stored password.
const QString kStandIn = QStringLiteral("********");

} // namespace

TFormHaslo::TFormHaslo(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    AnchorLayout* layout = fixed_dialog::setUp(this, QStringLiteral("FormHaslo"),
                                               QStringLiteral("Quillbox - Password"), kClientSize);
    Haslo = addPasswordField(layout, QStringLiteral("Haslo"), QStringLiteral("Password"),
                             QRect(8, 16, 62, 21), QRect(72, 16, 157, 21));
    Powtorka = addPasswordField(layout, QStringLiteral("Powtorka"), QStringLiteral("Repeat"),
                                QRect(8, 48, 62, 21), QRect(72, 48, 157, 21));
    Uwaga = new QLabel(QStringLiteral("The password guards the program's windows, not the "
                                      "database file. Both fields empty: no password."),
                       this);
    Uwaga->setObjectName(QStringLiteral("Uwaga"));
    Uwaga->setWordWrap(true);
    // The note spans the client width less an 8-pixel margin on each side.
    layout->addWidget(Uwaga, QRect(8, 76, kClientSize.width() - 16, 42));
    fixed_dialog::addBevel(layout, QRect(4, 124, kClientSize.width() - 8, 2));
    OK = fixed_dialog::addOkButton(layout, QRect(80, 131, 72, 24));
    Anuluj = fixed_dialog::addCancelButton(layout, QRect(157, 131, 72, 24));
    Zatwierdz = fixed_dialog::addConfirmAction(this);
    Zamknij = fixed_dialog::addCloseAction(this);

    // Tab runs from password to repeat, OK and Cancel; the password field starts with the focus.
    setTabOrder(Haslo, Powtorka);
    setTabOrder(Powtorka, OK);
    setTabOrder(OK, Anuluj);
    Haslo->setFocus();

    passwordKept_ = !access_password::LoadPassword(dm_, QStringLiteral("FormHaslo")).isEmpty();
    if (passwordKept_) {
        Haslo->setText(kStandIn);
        Powtorka->setText(kStandIn);
    }

    connect(Zatwierdz, &QAction::triggered, this, &TFormHaslo::ZatwierdzExecute);
    connect(Zamknij, &QAction::triggered, this, &TFormHaslo::ZamknijExecute);
    connect(OK, &QPushButton::clicked, this, &TFormHaslo::ZatwierdzExecute);
    connect(Anuluj, &QPushButton::clicked, this, &TFormHaslo::ZamknijExecute);
}

bool TFormHaslo::ValidatePassword()
{
    const access_password::PasswordVerdict verdict =
        access_password::ValidatePassword(Haslo->text(), Powtorka->text());
    if (verdict.valid)
        return true;
    showPlainMessage(this, verdict.message);
    // A verdict naming neither field shows its message and leaves the focus where it was.
    if (verdict.focus == access_password::PasswordField::Haslo)
        Haslo->setFocus();
    else if (verdict.focus == access_password::PasswordField::Powtorka)
        Powtorka->setFocus();
    return false;
}

void TFormHaslo::SavePassword()
{
    if (passwordKept_ && !Haslo->isModified() && !Powtorka->isModified()) {
        accept();
        return;
    }
    if (!ValidatePassword())
        return;
    if (!access_password::SavePassword(dm_, Haslo->text())) {
        // Closing now would let the user believe the program is guarded (or no longer is).
        showPlainMessage(this, kNotSavedMessage);
        return;
    }
    accept();
}

void TFormHaslo::ZatwierdzExecute()
{
    // Checked first, so that Enter while Cancel is focused never stores anything.
    if (Anuluj->hasFocus()) {
        ZamknijExecute();
        return;
    }
    SavePassword();
}

void TFormHaslo::ZamknijExecute()
{
    reject();
}
