/*
 * Checks that giveBackFreeMemory returns freed heap memory to the system under the GNU C library.
 * It fills 32 MB in 1 KB blocks, pins the top of the heap with one more block, frees the rest and
 * reads the resident set size from /proc/self/statm just before and after the call.
 */
#include "gui/platform/FreeMemory.h"

#include <QFile>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second statm field counts resident pages, so multiplying by the page size gives bytes; a
    // file with fewer fields gives -1.
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

class TestFreeMemory : public QObject
{
    Q_OBJECT
private slots:
    // Small blocks freed below one still in use cannot be cut off the heap's end: they stay
    // resident until they are given back.
    void memoryFreedInTheMiddleOfTheHeapLeavesTheProcess()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("The sanitizer's allocator keeps freed blocks aside and has a heap of its own");
#endif
#if !defined(__GLIBC__)
        QSKIP("Only the GNU C library gives freed memory back on request");
#endif
        if (residentBytes() < 0)
            QSKIP("No /proc/self/statm here");
        // 32 << 20 is 33,554,432 bytes, which is 32,768 blocks of 1024 bytes.
        constexpr qint64 kBytes = 32 << 20;
        constexpr std::size_t kBlock = 1024;
        std::vector<void*> blocks;
        blocks.reserve(kBytes / kBlock);
        for (qint64 i = 0; i < kBytes / qint64(kBlock); ++i) {
            blocks.push_back(std::malloc(kBlock));
            std::memset(blocks.back(), 1, kBlock);
        }
        // Allocated after all the others, this block sits above them, so freeing them leaves a
        // hole that the heap cannot shrink past from its end.
        void* const kept = std::malloc(kBlock);
        std::memset(kept, 1, kBlock);
        for (void* block : blocks)
            std::free(block);

        const qint64 before = residentBytes();
        giveBackFreeMemory();
        const qint64 after = residentBytes();
        // Freed only after the second measurement, so the heap top stays pinned while memory is
        // given back.
        std::free(kept);
        // More than half of the 32 MB, that is over 16 MB, must have left the resident set.
        QVERIFY2(before - after > kBytes / 2,
                 qPrintable(QStringLiteral("resident %1 MB before, %2 MB after")
                                .arg(double(before) / 1e6, 0, 'f', 1)
                                .arg(double(after) / 1e6, 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(TestFreeMemory)
#include "TestFreeMemory.moc"
