#pragma once

// The program's pictures, drawn in code so the executable needs no files beside it. The ones
// the windows show are icons drawn anew for the device pixel ratio of the screen they are shown
// on (1.25, 1.5, 2, ...): their edges stay as fine as the text's, never the 1x pixels
// stretched. At a ratio of 1 they are the design pixels. A label shows one through
// PictureLabel.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <array>

namespace icons {

// The four note-list pictures, by the image index of core/list/NoteImage.h, designed on a
// 16 x 16 grid; noteImage is the picture at that size at a device pixel ratio of 1.
inline constexpr QSize kNoteImageSize{16, 16};
QIcon noteIcon(int index);
QPixmap noteImage(int index);

// A picture as a disabled button shows it: grey, light and faint.
QPixmap greyed(const QPixmap& picture);

// The sizes in pixels that panels draw tray icons at.
inline constexpr std::array kTrayIconSizes{16, 22, 24, 32, 48, 64};

// The names the two tray pictures have in the desktop's icon theme (hicolor), where the
// installation puts them.
inline constexpr char kThemeName[] = "quillbox";
inline constexpr char kAttentionThemeName[] = "quillbox-attention";

// The tray's sticky note drawn at size x size pixels, for the desktop's icon theme and the tray.
QImage applicationIcon(int size);
// The sticky note with the red alarm clock, for a tray icon that asks for attention.
QImage attentionImage(int size);
// The same picture designed at size x size pixels, for a window.
QIcon attentionPicture(int size);
// The two tray pictures at each of kTrayIconSizes, and at twice the pixels for scaled screens.
QIcon trayIcon();
QIcon trayAttentionIcon();
// The buttons' pictures; each has a clearly greyed form for a disabled button. The greyed trash
// can (22 x 22), the magnifier (13 x 16) and the alarm sign (17 x 18) are shown by labels.
QIcon newNote();
QIcon trash();
QIcon trashDisabled();
QIcon magnifier();
QIcon alarmSign();
// The pictures of the note editor's OK and Cancel buttons: a green tick and a red cross.
QIcon okMark();
QIcon cancelMark();

} // namespace icons
