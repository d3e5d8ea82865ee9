#pragma once

// The tables, columns and generator the program reads and writes. A file that lacks one of
// them opens as an empty list or a blank editor, and every save of it fails; it is refused when
// it is opened instead, with the part that is missing named. Tables, columns and other objects
// of its own that another program added are welcome.

#include <QString>

namespace fb {
class Attachment;
}

namespace required_schema {

// Empty when the database on db holds every part the program uses; otherwise the first that
// is missing, as "the column NOTATKI.TRESC is missing", "the table USTAWIENIA is missing" or
// "the generator GENNOTKA is missing". Throws fb::Error when the engine fails.
QString missingPart(fb::Attachment& db);

// "The file is not a Quillbox database (" missing ")".
QString notOurDatabase(const QString& missing);

} // namespace required_schema
