#include "core/alarms/RunningAlarms.h"

#include "core/storage/DataModule.h"

namespace running_alarms {

QString titlesStatement()
{
    // Running alarms are few: they are found through the index on Alarm and sorted after.
    // Sorted by the column itself, the engine would walk the whole creation-time index instead,
    // every note's entry, which at a million notes costs the window's thread 15 ms a read.
    return QStringLiteral(
        "SELECT Tytul FROM NOTATKI WHERE Alarm = 1 ORDER BY DataGodzina + 0 DESC");
}

std::optional<QStringList> titles(TDM& dm)
{
    try {
        return dm.watch([](DbSession& db) {
            auto query = db.open(titlesStatement());
            const int title = query->column("Tytul");
            QStringList titles;
            while (query->fetch())
                titles << query->text(title);
            return titles;
        });
    } catch (const fb::Error& e) {
        qCDebug(lcDatabase).noquote() << "running alarms not read:" << e.text();
        return std::nullopt;
    }
}

} // namespace running_alarms
