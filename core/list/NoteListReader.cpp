/*
 * Runs one worker thread with its own connection, which waits on wake_ for the newest request and
 * posts batches to the GUI thread through queued calls. Each request bumps generation_ under
 * mutex_. The worker checks that counter between rows, and deliver drops batches of older
 * generations. Stale engine calls are cancelled through workerDm_, retried by a 10 ms single-shot
 * timer.
 */
#include "core/list/NoteListReader.h"

#include "core/list/NoteListRows.h"
#include "core/list/RowBatchPlan.h"
#include "core/storage/DataModule.h"

#include <QThread>
#include <memory>
#include <utility>

using namespace std::chrono_literals;

NoteListReader::NoteListReader(std::shared_ptr<DatabaseFileGuard> file, QString where,
                               Delivery deliver, QObject* parent)
    : QObject(parent), file_(std::move(file)), where_(std::move(where)),
      deliver_(std::move(deliver))
{
    cancelAgain_.setSingleShot(true);
    cancelAgain_.setInterval(10ms);
    connect(&cancelAgain_, &QTimer::timeout, this, &NoteListReader::cancelStaleCall);
    // The thread is a child of this object, so it is deleted with it; by then the destructor's
    // stop has waited for it to end.
    thread_ = QThread::create([this] { work(); });
    thread_->setObjectName(QStringLiteral("NoteListReader"));
    thread_->setParent(this);
    thread_->start();
}

NoteListReader::~NoteListReader()
{
    stop();
}

void NoteListReader::stop()
{
    askToStop();
    // The cancel is repeated every 10 ms while waiting, since one that lands between two engine
    // calls finds nothing; the loop ends only once the thread has finished.
    for (;;) {
        {
            QMutexLocker lock(&mutex_);
            cancelStaleCallLocked();
        }
        if (thread_->wait(QDeadlineTimer(10ms)))
            break;
    }
}

void NoteListReader::askToStop()
{
    QMutexLocker lock(&mutex_);
    stop_ = true;
    waiting_.reset();
    ++generation_;
    wake_.wakeAll();
    // The worker stops at its next row, or at once when its engine call is cancelled.
    cancelStaleCallLocked();
}

void NoteListReader::request(sql::notes::ListStatements statements, qsizetype firstBatch)
{
    {
        QMutexLocker lock(&mutex_);
        if (stop_)
            return;
        waiting_ = Request{++generation_, std::move(statements), firstBatch};
        wake_.wakeAll();
    }
    cancelStaleCall();
}

bool NoteListReader::isIdle() const
{
    QMutexLocker lock(&mutex_);
    return !waiting_ && running_ == 0 && (completed_ == generation_ || stop_);
}

bool NoteListReader::cancelStaleCallLocked()
{
    // running_ 0 means the worker reads nothing. Otherwise the call is stale once a newer request
    // bumped generation_, e.g. running_ 4 while generation_ is 5.
    const bool stale = running_ != 0 && running_ != generation_;
    if (stale && workerDm_)
        workerDm_->cancelRunningCall();
    return stale;
}

void NoteListReader::cancelStaleCall()
{
    QMutexLocker lock(&mutex_);
    if (cancelStaleCallLocked())
        cancelAgain_.start();
}

void NoteListReader::work()
{
    // The worker's own connection: the GUI thread's statements never wait for its long scans.
    TDM dm(file_);
    dm.setCachePages(kCachePages);
    QMutexLocker lock(&mutex_);
    // Set under the lock, so cancelStaleCallLocked only reaches the connection while it exists; it
    // is cleared under the lock too, before dm is destroyed.
    workerDm_ = &dm;
    while (!stop_) {
        if (!waiting_) {
            wake_.wait(&mutex_);
            continue;
        }
        const Request request = std::move(*waiting_);
        waiting_.reset();
        running_ = request.generation;
        // The lock is released for the read so that request and askToStop can proceed; the worker
        // then sees staleness through the atomic generation_.
        lock.unlock();

        const auto stale = [&] { return generation_.load() != request.generation; };
        RowBatchPlan plan(request.firstBatch, RowBatchPlan::Clock::now());
        bool first = true;
        NoteRows rows;
        const bool ok = readNoteList(
            dm, request.statements, rows, where_, stale,
            [&](NoteRows& read) {
                const auto now = RowBatchPlan::Clock::now();
                if (!plan.isDue(read.size(), now))
                    return;
                const qsizetype sent = read.size();
                // std::exchange hands the rows read so far to the GUI thread and leaves read
                // empty, so the next batch starts afresh.
                post(request.generation, Batch{std::exchange(read, NoteRows()), first});
                first = false;
                plan.sent(sent, now);
            },
            note_list_store::Transaction::Kept);

        lock.relock();
        running_ = 0;
        if (request.generation == generation_) {
            // The last batch carries the rows read since the previous batch. first stays true when
            // nothing went earlier, so a short fill arrives as one batch that is both first and
            // last.
            post(request.generation, Batch{std::move(rows), first, true, ok});
        } else if (dm.isConnected()) {
            // A cancel meant for the stale request may have come as it ended; none can come
            // any more (running_ is 0), so spend it before it fails the next request.
            lock.unlock();
            dm.spendLateCancel();
            lock.relock();
        }
    }
    workerDm_ = nullptr;
}

void NoteListReader::post(quint64 generation, Batch batch)
{
    auto shared = std::make_shared<Batch>(std::move(batch));
    QMetaObject::invokeMethod(
        this, [this, generation, shared] { deliver(generation, std::move(*shared)); },
        Qt::QueuedConnection);
}

void NoteListReader::deliver(quint64 generation, Batch&& batch)
{
    {
        QMutexLocker lock(&mutex_);
        // The generation is checked again on the GUI thread: a batch queued before a newer request
        // is dropped here.
        if (generation != generation_)
            return;
        if (batch.last)
            completed_ = generation;
    }
    const bool last = batch.last;
    const bool ok = batch.ok;
    deliver_(std::move(batch));
    if (last)
        emit delivered(ok);
}
