#pragma once

// Keeps an editor's draft up to date while the user types: written at most a second after a
// change, removed again when the editor no longer holds changes, and removed for good once the
// user has decided about the text (saved it or thrown it away). A draft that cannot be written
// is logged; the editor goes on.

#include "core/notes/DraftSlot.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DraftKeeper : public QObject
{
    Q_OBJECT
public:
    // The draft to keep now; none while the editor holds no changes.
    using Snapshot = std::function<std::optional<NoteDraft>()>;

    static constexpr std::chrono::milliseconds kDelay{1000};

    // holdsDraft: the slot holds a draft already (one recovered from an earlier run).
    DraftKeeper(std::unique_ptr<DraftSlot> slot, Snapshot snapshot, bool holdsDraft,
                QObject* parent = nullptr, std::chrono::milliseconds delay = kDelay);

    // Something was typed or changed: the draft follows within the delay. Further changes
    // before then are taken with it, so a user who types on is not kept waiting for a pause.
    void changed();
    // Brings the draft up to date at once.
    void writeNow();
    // The user decided about the text: the draft is removed and no other written.
    void discard();

    const DraftSlot& slot() const { return *slot_; }

private:
    std::unique_ptr<DraftSlot> slot_;
    Snapshot snapshot_;
    QTimer timer_;
    bool written_ = false;
    bool discarded_ = false;
};
