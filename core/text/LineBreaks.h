#pragma once

// Text that must stay on one line, such as a note's title: in a list row, a window caption or
// the alarm notification, a line break would make one title look like several. Every way of
// ending a line (LF, CR, CR LF, vertical tab, form feed, U+0085 NEXT LINE, U+2028 LINE
// SEPARATOR, U+2029 PARAGRAPH SEPARATOR) and the tab become one space, so the words on either
// side stay apart.

#include <QString>

namespace line_breaks {

// text with each line break (CR LF counting as one) and each tab replaced by one space.
QString spaced(const QString& text);

} // namespace line_breaks
