#pragma once

// The database opened on a thread of its own from the first moments of the process: the
// engine loads and the file opens while the toolkit and the windows are prepared. The thread
// only connects; whatever the user is to see about the outcome (a failure, a server's login) is
// the business of the thread that takes the result.

#include "core/storage/ErrorKind.h"

#include <QString>
#include <chrono>
#include <memory>
#include <thread>

class TDM;

class OpeningInBackground
{
public:
    // Creates the data module on the calling thread, which it belongs to, prepares the engine's
    // environment there and starts the connection's opening on a thread of its own.
    explicit OpeningInBackground(const QString& databasePath);
    // Waits for the opening; a data module not taken closes with this object.
    ~OpeningInBackground();
    OpeningInBackground(const OpeningInBackground&) = delete;
    OpeningInBackground& operator=(const OpeningInBackground&) = delete;

    const QString& databasePath() const { return path_; }

    struct Opened
    {
        std::unique_ptr<TDM> dm;
        bool connected = false;
        fb::ErrorKind failure = fb::ErrorKind::Other; // why not, when not connected
        std::chrono::steady_clock::time_point ended;  // when the opening was over
    };
    // Waits for the opening and hands its outcome over; the data module is taken only once.
    Opened take();

private:
    QString path_;
    Opened opened_;
    std::thread thread_;
};
