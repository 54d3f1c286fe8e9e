#pragma once
// Pictures our programs put on the clipboard are also kept in a store of our
// own (picture.png in ClipboardStoreFolder(), readable only by the user),
// because on Linux a clipboard picture dies with the program that offered it.
// Picture hand-over between our own programs reads and writes this store.
//
// The store lives in $XDG_RUNTIME_DIR/Mervalo/clipboard; without a runtime
// folder in <temp>/Mervalo-<user id>/clipboard. Every folder of ours on the
// way is made with mode 0700 and checked before use: a folder that is a
// symbolic link or belongs to someone else is refused (the store is then not
// used), one of ours that others may enter is closed to them. The picture
// file is read only when it is a regular file, never through a planted link
// or FIFO.
#include <QImage>
#include <QString>

namespace platform {

// The store's folder with a trailing '/', made and checked; empty (with the
// reason in *error) when it is refused.
QString ClipboardStoreFolder(QString* error = nullptr);
// The store's picture file; empty when the folder is refused.
QString ClipboardStoreFile();
// Puts the picture on the user's clipboard (when there is one) and into the store.
bool PutClipboardPicture(const QImage& img);
// The store's picture, else the clipboard's; null when neither has one.
QImage GetClipboardPicture();
bool HasClipboardPicture();
// Empties the store and the user's clipboard picture.
void ClearClipboardPicture();

// The store alone, for the hand-over between our own programs: the user's
// clipboard is neither read nor written.
bool PutStorePicture(const QImage& img);
QImage GetStorePicture();  // null when the store holds none
void ClearStorePicture();
// Who wrote the store last: its file's identity, time and content (empty
// without a picture). A companion that writes a result changes it, even
// when the result equals the picture it was given.
QByteArray StoreFingerprint();

}  // namespace platform
