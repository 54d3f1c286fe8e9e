#pragma once
// The video creator's data without its window: the project files (.mvp) and
// the rules of times, frames and lengths.
//
// A project is plain text, one item a line, each line ended by CR LF: the
// full path of every picture in list order, a line "...", then the path of
// the audio file (an empty line when there is none). Paths are UTF-8. A
// reader takes CR LF and LF alike.
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace videoproject {

struct TProject {
  QStringList pictures;
  // The audio line: unset when the file has none after its last "..." line
  // (the audio then stays as it was), empty for a project without audio.
  std::optional<QString> audio;
};

// The file's text for the pictures and the audio.
QByteArray Format(const QStringList& pictures, const QString& audio);
// Parses a project. The pictures are the lines before the last "..." line
// (none without one, so the first "..." of two is a picture line); the audio
// is the line after the last "...".
TProject Parse(const QByteArray& text);
// Reads and writes a project file (written whole or not at all); false with the reason.
bool Read(const QString& path, TProject* project, QString* error);
bool Write(const QString& path, const QStringList& pictures, const QString& audio, QString* error);

// ---- the rules --------------------------------------------------------------------------

// Frames per picture F after the time per picture t changed (F is the one
// before): a whole t gives F = t; otherwise F stays when F / t is whole,
// else F = the whole part of 2t; always within 1 to 30.
int FramesPerPicture(double t, int previousF);
// "Anzeigedauer berechnen": the audio's length shared by the pictures, rounded to 1/100 s.
double DisplayTime(double audioSeconds, int pictures);
// The frame size of a "Frame Size" entry ("1280x720 - HD 720p"); 400 x 300 when the text holds none.
QSize FrameSize(const QString& entry);
// The texts under the pictures once an audio file is set: its name under the
// pictures it covers (audio / t, rounded); "->" after the name of the last
// picture when the audio runs longer than the pictures and is not cut; the
// name under the uncovered pictures when the audio is fitted, else nothing.
QStringList AudioTexts(int pictures, double t, double audioSeconds, const QString& audioName, bool fitAudio);
// "3,25min." for 205 s: whole minutes, a comma, the remaining whole seconds.
QString MinutesText(double seconds);

}  // namespace videoproject
