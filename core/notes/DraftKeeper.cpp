/*
 * Debounces draft writes for one editor. changed() starts a single-shot timer whose timeout runs
 * writeNow(). writeNow() asks the snapshot for the current draft and either writes it to the owned
 * slot or removes it. discard() stops the timer and turns off every later write.
 */
#include "core/notes/DraftKeeper.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDrafts, "quillbox.drafts")

DraftKeeper::DraftKeeper(std::unique_ptr<DraftSlot> slot, Snapshot snapshot, bool holdsDraft,
                         QObject* parent, std::chrono::milliseconds delay)
    : QObject(parent), slot_(std::move(slot)), snapshot_(std::move(snapshot)), written_(holdsDraft)
{
    timer_.setSingleShot(true);
    timer_.setInterval(delay);
    connect(&timer_, &QTimer::timeout, this, &DraftKeeper::writeNow);
}

void DraftKeeper::changed()
{
    // A running timer is left alone, so the delay counts from the first change of a burst, not the
    // last.
    if (!discarded_ && !timer_.isActive())
        timer_.start();
}

void DraftKeeper::writeNow()
{
    timer_.stop();
    if (discarded_)
        return;
    const std::optional<NoteDraft> draft = snapshot_();
    if (!draft) {
        if (written_)
            slot_->remove();
        written_ = false;
        return;
    }
    QString error;
    if (slot_->write(*draft, &error))
        written_ = true;
    else
        qCWarning(lcDrafts).noquote() << "the draft could not be written:" << error;
}

void DraftKeeper::discard()
{
    timer_.stop();
    discarded_ = true;
    slot_->remove();
    written_ = false;
}
