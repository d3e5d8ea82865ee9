#pragma once

// Where one note editor keeps its draft: a file of the user's own, beside the user's data
// (not in the notes database, which other users and older programs may share: a draft is
// one user's unsaved typing, and writing it must not depend on the database being reachable
// or its disk having room). The folder is private to the user (0700), each file 0600.
//
// Each slot is one file named after the database it belongs to, plus a lock file that the
// program writing the draft holds locked (flock) while it runs. The system drops the lock when
// the program ends in any way, kill -9 included, so a draft whose lock can be taken was left
// by a program that is gone; one still locked belongs to a program that is running (several
// may run on one database) and is left to it.

#include "core/notes/NoteDraft.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class DraftSlot
{
public:
    // A new slot for the database (as the program names it) in directory; nothing is made on
    // disk before the first write.
    DraftSlot(const QString& directory, const QString& database);
    // Lets the lock go; the draft stays for the next start.
    ~DraftSlot();
    DraftSlot(const DraftSlot&) = delete;
    DraftSlot& operator=(const DraftSlot&) = delete;

    // Replaces the draft with this one, durably: a reader finds the whole old draft or the
    // whole new one, also after a power cut. False (and why) when it could not be written.
    bool write(const NoteDraft& draft, QString* error = nullptr);
    // The draft this slot holds; none when it holds none or it cannot be read.
    std::optional<NoteDraft> read() const;
    // Removes the draft (and the slot's lock file).
    void remove();
    // The draft file's path.
    QString path() const { return base_ + QStringLiteral(".draft"); }

    // The slots of the database's drafts that no running program holds, the oldest draft
    // first; each is held by the caller from now on. A draft that cannot be read is left
    // where it is.
    static std::vector<std::unique_ptr<DraftSlot>> leftBehind(const QString& directory,
                                                              const QString& database);

    // The folder of the user's drafts: $XDG_DATA_HOME/quillbox/drafts (by default
    // ~/.local/share/quillbox/drafts); empty when there is no home directory.
    static QString userDirectory();

private:
    explicit DraftSlot(QString base);
    // Opens and locks the lock file; false when another program holds it or it cannot be made.
    bool lock();

    QString base_;
    int lockFd_ = -1;
};
