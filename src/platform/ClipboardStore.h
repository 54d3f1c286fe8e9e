#pragma once
// Pictures our programs put on the clipboard are also kept in a store of our
// own (RuntimeFolder()/Mervalo/clipboard/picture.png, readable only by the
// user), because on Linux a clipboard picture dies with the program that
// offered it. Picture hand-over between our own programs reads and writes
// this store.
#include <QImage>
#include <QString>

namespace platform {

QString ClipboardStoreFile();
// Puts the picture on the user's clipboard (when there is one) and into the store.
bool PutClipboardPicture(const QImage& img);
// The store's picture, else the clipboard's; null when neither has one.
QImage GetClipboardPicture();
bool HasClipboardPicture();
// Empties the store and the user's clipboard picture.
void ClearClipboardPicture();

}  // namespace platform
