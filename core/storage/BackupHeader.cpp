#include "core/storage/BackupHeader.h"

namespace backup_header {
namespace {

constexpr char kDescriptionRecord = 0;
constexpr char kEndTag = 0;
constexpr char kDateTag = 1;
constexpr char kFormatTag = 2;
// The highest attribute tag the description record has ever used is far below this.
constexpr unsigned char kHighestTag = 64;
// Backup format versions written by the engines since the first one.
constexpr int kHighestFormat = 64;

} // namespace

bool isEngineBackup(const QByteArray& head)
{
    // The record type, then the format version as a 4-byte number.
    if (head.size() < 7 || head.at(0) != kDescriptionRecord || head.at(1) != kFormatTag ||
        head.at(2) != 4)
        return false;
    const int format =
        static_cast<unsigned char>(head.at(3)) | static_cast<unsigned char>(head.at(4)) << 8 |
        static_cast<unsigned char>(head.at(5)) << 16 | static_cast<unsigned char>(head.at(6)) << 24;
    if (format < 1 || format > kHighestFormat)
        return false;
    bool dated = false;
    qsizetype at = 7;
    while (at < head.size()) {
        const auto tag = static_cast<unsigned char>(head.at(at));
        if (tag == kEndTag)
            return dated;
        if (tag > kHighestTag || at + 1 >= head.size())
            return false;
        const int length = static_cast<unsigned char>(head.at(at + 1));
        dated |= tag == kDateTag && length > 0;
        at += 2 + length;
    }
    return false;
}

} // namespace backup_header
