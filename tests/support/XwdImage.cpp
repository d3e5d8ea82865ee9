/*
 * Decodes an xwd dump into an RGB32 QImage. It reads the fixed header of 32-bit big-endian fields
 * and accepts only version 7 ZPixmap images from TrueColor or DirectColor visuals, at depth 24 or
 * 32 with 24 or 32 bits per pixel. It then skips the colormap entries and pulls each channel out
 * of every pixel by its mask. Any other or truncated input gives a null image.
 */
#include "support/XwdImage.h"

#include <QtEndian>

namespace {

// The fields of the file header, each a 32-bit big-endian number, in their order.
enum Field
{
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    ColorCount,
    FieldCount
};

constexpr quint32 kVersion = 7;
constexpr quint32 kZPixmap = 2;
constexpr quint32 kTrueColor = 4;
constexpr quint32 kDirectColor = 5; // a root window's visual may be one, with identity ramps
constexpr int kColorSize = 12;      // one colormap entry: pixel, red, green, blue, flags, pad

// Counts trailing zero bits: mask 0x00ff0000 gives 16. A zero mask gives 0.
int shiftOf(quint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

QImage readXwd(const QByteArray& dump)
{
    if (dump.size() < FieldCount * 4)
        return {};
    quint32 header[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        header[i] = qFromBigEndian<quint32>(dump.constData() + i * 4);
    if (header[FileVersion] != kVersion || header[PixmapFormat] != kZPixmap ||
        (header[VisualClass] != kTrueColor && header[VisualClass] != kDirectColor) ||
        (header[BitsPerPixel] != 32 && header[BitsPerPixel] != 24) ||
        (header[PixmapDepth] != 24 && header[PixmapDepth] != 32))
        return {};
    const qint64 width = header[PixmapWidth];
    const qint64 height = header[PixmapHeight];
    const qint64 stride = header[BytesPerLine];
    // Pixels start after the header and ColorCount colormap entries of 12 bytes each; for a
    // 100-byte header with 256 entries that is byte 3172.
    const qint64 offset = qint64(header[HeaderSize]) + qint64(header[ColorCount]) * kColorSize;
    // A root window's dump may say 24 bits per pixel and still keep four bytes for each: the
    // line length tells.
    const int bytesPerPixel =
        header[BitsPerPixel] == 24 && qint64(header[BytesPerLine]) < qint64(header[PixmapWidth]) * 4
            ? 3
            : 4;
    // All sizes are qint64, so stride * height cannot overflow before it is compared with the
    // dump's size. Example: width 1280, 24 bits per pixel and stride 3840 < 5120 give 3 bytes per
    // pixel.
    if (width <= 0 || height <= 0 || stride < width * bytesPerPixel ||
        offset + stride * height > dump.size())
        return {};

    const quint32 masks[3] = {header[RedMask], header[GreenMask], header[BlueMask]};
    const bool bigEndianPixels = header[ByteOrder] != 0;
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (qint64 y = 0; y < height; ++y) {
        const char* line = dump.constData() + offset + y * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            const auto* bytes = reinterpret_cast<const uchar*>(line + x * bytesPerPixel);
            quint32 pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                pixel |= quint32(bytes[bigEndianPixels ? bytesPerPixel - 1 - b : b]) << (8 * b);
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = int((pixel & masks[c]) >> shiftOf(masks[c])) & 0xff;
            out[x] = qRgb(channel[0], channel[1], channel[2]);
        }
    }
    return image;
}
