/*
 * Builds the main window's controls in two steps: the client area, meaning the note list, the new
 * and delete buttons, the magnifier, and the search label and box, laid out by an AnchorLayout
 * against a 292 by 535 design size; then the File and Info menus and two window-level actions.
 * Every control is stored in the public pointers that the window later connects to its commands.
 * All the keyboard shortcuts use Qt::WindowShortcut, so they fire while any widget of the main
 * window has focus, but not inside separate dialog windows.
 */
#include "gui/main/MainWindowControls.h"

#include "core/settings/WindowLayout.h"
#include "gui/main/NoteListView.h"
#include "gui/main/SearchListArrows.h"
#include "gui/main/WindowShortcutFilter.h"
#include "gui/platform/AnchorLayout.h"
#include "gui/platform/FontScale.h"
#include "gui/platform/Icons.h"
#include "gui/platform/PictureLabel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

namespace {

// The client area the positions below were laid out in; the anchors keep the controls at
// their edges as the window is resized.
constexpr QSize kDesignClientSize{292, 535};

} // namespace

void MainWindowControls::setUpControls(QMainWindow* window, QAbstractItemModel* notes)
{
    // The order matters: setUpCommands hands SzukanyCiag and LVNotatki to the shortcut filter, so
    // both must already exist.
    setUpClientArea(window, notes);
    setUpCommands(window);
}

void MainWindowControls::setUpClientArea(QMainWindow* window, QAbstractItemModel* notes)
{
    auto* client = new QWidget(window);
    // A font larger than designed scales the layout (and OuterGeometryKeeper the window's
    // smallest size with it).
    auto* layout = new AnchorLayout(client, kDesignClientSize, font_scale::factor(window));
    using E = AnchorLayout::Edge;

    LVNotatki = new NoteListView(client);
    LVNotatki->setObjectName(QStringLiteral("LVNotatki"));
    LVNotatki->setAccessibleName(QStringLiteral("Notes"));
    LVNotatki->setModel(notes);
    LVNotatki->setSelectionMode(QAbstractItemView::SingleSelection);
    LVNotatki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVNotatki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVNotatki->header()->setSectionsClickable(false);
    LVNotatki->header()->setSectionsMovable(false);
    LVNotatki->header()->setStretchLastSection(false);
    LVNotatki->header()->setMinimumSectionSize(window_layout::kMinimumColumnWidth);
    // Only the list is anchored to all four edges, so it takes up every change in the window's
    // size; the controls below keep their distance from the left and bottom edges.
    layout->addWidget(LVNotatki, QRect(7, 6, 279, 492), E::Left | E::Top | E::Right | E::Bottom);

    SBDodaj = new QToolButton(client);
    SBDodaj->setObjectName(QStringLiteral("SBDodaj"));
    SBDodaj->setAutoRaise(true);
    SBDodaj->setIcon(icons::newNote());
    SBDodaj->setToolTip(QStringLiteral("New note"));
    SBDodaj->setAccessibleName(SBDodaj->toolTip());
    // With no focus on the buttons, Tab moves only between the search box and the list.
    SBDodaj->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(SBDodaj, QRect(6, 504, 25, 25), E::Left | E::Bottom);

    // This picture is added before SBUsun at almost the same rectangle, so SBUsun, a later
    // sibling, is drawn on top of it.
    auto* trashDisabled = new PictureLabel(icons::trashDisabled(), QSize(22, 22), client);
    trashDisabled->setObjectName(QStringLiteral("ImageKoszDisabled"));
    trashDisabled->setAlignment(Qt::AlignCenter);
    layout->addWidget(trashDisabled, QRect(34, 505, 25, 24), E::Left | E::Bottom);

    SBUsun = new QToolButton(client);
    SBUsun->setObjectName(QStringLiteral("SBUsun"));
    SBUsun->setAutoRaise(true);
    SBUsun->setIcon(icons::trash());
    SBUsun->setToolTip(QStringLiteral("Delete"));
    SBUsun->setAccessibleName(SBUsun->toolTip());
    SBUsun->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(SBUsun, QRect(34, 504, 25, 25), E::Left | E::Bottom);

    auto* magnifier = new PictureLabel(icons::magnifier(), QSize(13, 16), client);
    magnifier->setObjectName(QStringLiteral("Image1"));
    magnifier->setAccessibleName(QStringLiteral("Magnifier"));
    layout->addWidget(magnifier, QRect(81, 509, 13, 16), E::Left | E::Bottom);

    auto* searchLabel = new QLabel(QStringLiteral("Search:"), client);
    searchLabel->setObjectName(QStringLiteral("Label2"));
    QFont bold = searchLabel->font();
    bold.setBold(true);
    searchLabel->setFont(bold);
    layout->addWidgetAt(searchLabel, QPoint(99, 511), E::Left | E::Bottom);

    SzukanyCiag = new QLineEdit(client);
    SzukanyCiag->setObjectName(QStringLiteral("SzukanyCiag"));
    SzukanyCiag->setMaxLength(50);
    // The label's text ends in a colon, which a screen reader would read out.
    searchLabel->setBuddy(SzukanyCiag);
    SzukanyCiag->setAccessibleName(QStringLiteral("Search"));
    layout->addWidget(SzukanyCiag, QRect(144, 508, 142, 21), E::Left | E::Bottom);
    // A partly read list must not pass for the whole one.
    ListFillBusy = SzukanyCiag->addAction(window->style()->standardIcon(QStyle::SP_BrowserReload),
                                          QLineEdit::TrailingPosition);
    ListFillBusy->setObjectName(QStringLiteral("ListFillBusy"));
    ListFillBusy->setToolTip(QStringLiteral("Reading notes..."));
    ListFillBusy->setVisible(false);

    window->setCentralWidget(client);
    // Tab goes from the search box to the list.
    QWidget::setTabOrder(SzukanyCiag, LVNotatki);
    // The window owns this object through its parent, so no pointer to it is kept.
    new SearchListArrows(SzukanyCiag, LVNotatki, window);
    // The window opens with the cursor in the search box.
    SzukanyCiag->setFocus();
}

void MainWindowControls::setUpCommands(QMainWindow* window)
{
    Plik = window->menuBar()->addMenu(QStringLiteral("File"));
    Plik->setObjectName(QStringLiteral("Plik"));

    // One helper gives every menu item an object name, a shortcut and the window-wide context;
    // items without a shortcut get an empty key sequence.
    auto addItem = [](QMenu* menu, const char* name, const QString& caption,
                      const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    MMNowaNotatka = addItem(Plik, "MMNowaNotatka", QStringLiteral("New note"), Qt::Key_Insert);
    MMUsun = addItem(Plik, "MMUsun", QStringLiteral("Delete"), Qt::Key_Delete);
    MMPodgladEdycja = addItem(Plik, "MMPodgladEdycja", QStringLiteral("View / Edit"), Qt::Key_F2);
    Plik->addSeparator()->setObjectName(QStringLiteral("N3"));
    MMHaslo = addItem(Plik, "MMHaslo", QStringLiteral("Configure password"));
    Plik->addSeparator()->setObjectName(QStringLiteral("N2"));
    MMZakoncz = addItem(Plik, "MMZakoncz", QStringLiteral("Close"));

    QMenu* info = window->menuBar()->addMenu(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("Info"));
    OProgramie = addItem(info, "OProgramie", QStringLiteral("About..."));

    // This action and Ukryj are in no menu. Adding them to the window is what makes their
    // shortcuts work, because an action's shortcut is active only on a widget it has been added
    // to.
    NotatkaPokazEdytuj = new QAction(QStringLiteral("View / Edit"), window);
    NotatkaPokazEdytuj->setObjectName(QStringLiteral("NotatkaPokazEdytuj"));
    // Both the main Return key and the keypad Enter key open the selected note.
    NotatkaPokazEdytuj->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    NotatkaPokazEdytuj->setShortcutContext(Qt::WindowShortcut);
    window->addAction(NotatkaPokazEdytuj);
    Ukryj = new QAction(QStringLiteral("Hide"), window);
    Ukryj->setObjectName(QStringLiteral("Ukryj"));
    Ukryj->setShortcut(Qt::Key_Escape);
    Ukryj->setShortcutContext(Qt::WindowShortcut);
    window->addAction(Ukryj);

    // This list repeats the shortcuts bound above (Insert, Delete, F2, Return, Enter and Escape).
    // It is a separate copy, so a key added to an action above is not in it unless it is added
    // here as well.
    auto* filter = new WindowShortcutFilter(
        {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_F2),
         QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)},
        window);
    // The filter watches only these two widgets, the ones that can take focus.
    filter->watch(SzukanyCiag);
    filter->watch(LVNotatki);
}
