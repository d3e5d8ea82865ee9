#include "core/alarms/AlarmChecker.h"

#include "core/storage/DataModule.h"

TAlarmChecker::TAlarmChecker(std::shared_ptr<DatabaseFileGuard> guard, AlarmClock clock,
                             ShowBalloon showBalloon, std::chrono::milliseconds interval,
                             QObject* parent)
    : PeriodicWorker(
          interval, [this](PeriodicWorker& self) { checkAlarms(self); }, parent),
      guard_(std::move(guard)), clock_(std::move(clock)), showBalloon_(std::move(showBalloon))
{
    setObjectName(QStringLiteral("AlarmChecker"));
}

TAlarmChecker::TAlarmChecker(Pass checkAlarms, std::chrono::milliseconds interval, QObject* parent)
    : PeriodicWorker(interval, std::move(checkAlarms), parent)
{
    setObjectName(QStringLiteral("AlarmChecker"));
}

TAlarmChecker::~TAlarmChecker()
{
    requestStop();
}

void TAlarmChecker::run()
{
    if (!guard_) {
        PeriodicWorker::run();
        return;
    }
    // Made here so that it lives and dies on this thread; it connects at its first use.
    TDM dm(guard_);
    // Every pass reads the rows of all planned and running alarms, which lie scattered over
    // the file: on a large list they take more pages than the engine's default cache, which
    // then reads them all from the file again at each pass. The engine fills the cache only
    // as pages are read, so a short list costs nothing more.
    dm.setCachePages(kCachePages);
    dm_ = &dm;
    PeriodicWorker::run();
    dm_ = nullptr;
}

void TAlarmChecker::checkAlarms(PeriodicWorker& self)
{
    CheckAlarms(
        *dm_, clock_,
        [&](const AlarmBalloon& balloon) { return self.handOff([&] { showBalloon_(balloon); }); },
        [&] { return self.isStopRequested() || self.isPaused(); });
}
