/*
 * Checks that an attached database holds the tables, columns and generator the program uses. It
 * reads the engine's system tables in one read-only transaction and gathers the names into sets.
 * It then walks a fixed list in order and reports the first part that is missing. notOurDatabase
 * wraps that text in the message shown to the user.
 */
#include "core/storage/RequiredSchema.h"

#include "core/storage/Firebird.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace required_schema {
namespace {

struct Table
{
    QString name;
    QStringList columns;
};

// In the order they are named when missing; names as the engine stores them, upper case.
const QList<Table>& requiredTables()
{
    // The order decides which gap is reported: a table comes before its columns, NOTATKI before
    // USTAWIENIA, and the generator is checked last.
    static const QList<Table> tables = {
        {u"NOTATKI"_s,
         {u"ID"_s, u"TYTUL"_s, u"TRESC"_s, u"DATAGODZINA"_s, u"ALARM"_s, u"ALARMRODZAJ"_s,
          u"ALARMDATA"_s, u"ALARMGODZINA"_s, u"ALARMARCHIWUM"_s}},
        {u"USTAWIENIA"_s, {u"ID"_s, u"USTAWIENIE"_s, u"WARTOSC"_s}},
    };
    return tables;
}

const QString kGenerator = QStringLiteral("GENNOTKA");

} // namespace

QString missingPart(fb::Attachment& db)
{
    fb::Transaction tr(db, fb::Transaction::Access::ReadOnly);
    QSet<QString> tables;
    {
        // TRIM strips the blanks that pad the engine's fixed-width name columns; without it no
        // name would match the upper-case entries compared below.
        fb::Statement query(db, tr,
                            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                            "WHERE RDB$RELATION_NAME IN ('NOTATKI', 'USTAWIENIA')");
        query.execute();
        while (query.fetch())
            tables.insert(query.text(0));
    }
    QSet<QString> columns;
    {
        // Each column comes back as TABLE.COLUMN, for example NOTATKI.TRESC, the same form built
        // for the lookup further down.
        fb::Statement query(db, tr,
                            "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) "
                            "FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$RELATION_NAME IN ('NOTATKI', 'USTAWIENIA')");
        query.execute();
        while (query.fetch())
            columns.insert(query.text(0));
    }
    bool generator = false;
    {
        fb::Statement query(db, tr,
                            "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GENNOTKA'");
        query.execute();
        // A single fetch is enough: any row means the generator exists.
        generator = query.fetch();
    }
    // All three reads are done before the transaction commits, so the comparison below needs no
    // database access.
    tr.commit();
    for (const Table& table : requiredTables()) {
        const QString& name = table.name;
        // A missing table is reported instead of its columns. A file without NOTATKI gets "the
        // table NOTATKI is missing", not nine missing columns.
        if (!tables.contains(name))
            return QStringLiteral("the table %1 is missing").arg(name);
        for (const QString& column : table.columns) {
            const QString qualified = name + u'.' + column;
            if (!columns.contains(qualified))
                return QStringLiteral("the column %1 is missing").arg(qualified);
        }
    }
    if (!generator)
        return QStringLiteral("the generator %1 is missing").arg(kGenerator);
    return {};
}

QString notOurDatabase(const QString& missing)
{
    return QStringLiteral("The file is not a Quillbox database (%1)").arg(missing);
}

} // namespace required_schema
