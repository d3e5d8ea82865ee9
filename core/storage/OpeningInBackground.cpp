#include "core/storage/OpeningInBackground.h"

#include "core/storage/DataModule.h"
#include "core/storage/FirebirdEnvironment.h"

OpeningInBackground::OpeningInBackground(const QString& databasePath) : path_(databasePath)
{
    opened_.dm = std::make_unique<TDM>(databasePath);
    // The environment is changed here, before the other thread reads it; as the opening does
    // it, only for a file that is a database.
    if (firebird_environment::isRemote(databasePath) ||
        firebird_environment::localFileProblem(databasePath).isEmpty())
        firebird_environment::prepare(databasePath);
    thread_ = std::thread([this] {
        opened_.connected = opened_.dm->Connect(&opened_.failure);
        opened_.ended = std::chrono::steady_clock::now();
    });
}

OpeningInBackground::~OpeningInBackground()
{
    if (thread_.joinable())
        thread_.join();
}

OpeningInBackground::Opened OpeningInBackground::take()
{
    if (thread_.joinable())
        thread_.join();
    return std::move(opened_);
}
