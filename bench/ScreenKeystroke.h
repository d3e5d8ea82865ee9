#pragma once

// A key typed into the search box of the built program, timed as the user sees it: from the
// key reaching the X server to the X server showing the first screenful of its result in the
// list, read back pixel for pixel. The key is the last of a word, typed while the search of the
// letters before it still reads its rows.

#include "StartupReport.h"

#include <QString>

class XDesktop;

namespace bench {

struct ScreenKeystrokeFigures
{
    Sample keyToRowsMs;   // the last key sent to its result's first rows on the screen
    Sample prefixShownMs; // the letters before it sent to their own result's first rows
    QString failure;      // why no figure could be taken
};

// Starts a copy of the program on the database with its window shown, types prefix + last
// into its search box runs times, each from the whole list, and times each last key.
ScreenKeystrokeFigures measureScreenKeystroke(const XDesktop& desktop, const QString& program,
                                              const QString& database, const QString& prefix,
                                              QChar last, int runs);

} // namespace bench
