/*
 * Cleans an edited title and limits it to the title length.
 */
#include "core/notes/TitleText.h"

#include "core/text/ControlCharacters.h"
#include "core/text/LineBreaks.h"

namespace title_text {

code_points::Edit edited(const QString& before, const QString& after, qsizetype cursor)
{
    using control_characters::dropped;
    using control_characters::Keep;
    using line_breaks::spaced;
    // The part before the cursor is cleaned on its own so that its cleaned length gives limitEdit
    // the cursor's place in the cleaned text.
    const QString head = dropped(spaced(after.left(cursor)), Keep::Nothing);
    const QString clean = head + dropped(spaced(after.mid(cursor)), Keep::Nothing);
    return code_points::limitEdit(before, clean, head.size(), kMaxLength);
}

} // namespace title_text
