#pragma once
// MV_Artista: the effect engine's window "Filter Effekte FX" as a program of
// its own. It takes the picture of our clipboard store, lets the user pick
// and tune an effect with the live preview, and on "Anwenden" puts the
// result on the user's clipboard and into the store. [EffectsFX] is the
// main program's section, with Left 100 as this program's default.
#include <QImage>
#include <QStringList>

namespace artista {

// The exit codes: 0 after "Anwenden" with the result handed back, 1 when the
// window closed without it, 2 for a start that is not ours or a picture
// that cannot be taken (the store is then left as it was).
enum TExit { exApplied = 0, exClosed = 1, exRefused = 2 };

// The style the program uses: "Lavender Classico" unless the arguments
// (after the token "MV_Artista") name another one.
QString StyleOf(const QStringList& args);

// The window's one run on picture: its exit code; the result goes to the
// clipboard and the store.
int Run(const QImage& picture);

}  // namespace artista
