/*
 * Flattens text to one line by replacing every line-ending character and the tab with a space.
 */
#include "core/text/LineBreaks.h"

namespace line_breaks {
namespace {

bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case 0x0b: // vertical tab
    case 0x0c: // form feed
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

QString spaced(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!breaksLine(c)) {
            result += c;
            continue;
        }
        // CR LF gives one space, but separate breaks are not merged: "a\n\nb" becomes "a  b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        result += u' ';
    }
    return result;
}

} // namespace line_breaks
