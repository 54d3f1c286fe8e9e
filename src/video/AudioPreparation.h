#pragma once
// The video creator's audio preparation as ffmpeg argument lists: the length
// probe, the loop step (when the audio is shorter than the video) and the
// trim-and-volume step; and the player's time stamps as text. Pure: nothing
// here runs a program.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace audioprep {

// The copies of the audio that cover the target: target / measured + 0.5001,
// rounded with ties to even (the extra 0.0001 keeps an exact fit at one copy
// more); at least 1.
int LoopCount(double targetSeconds, double measuredSeconds);

// Reads the input and writes nothing: ffmpeg reports the "Duration" line and
// ends with 0 when the file could be read.
QStringList ProbeArguments(const QString& audio);
// n copies of the audio one after the other, as MP3 at 128 kbit/s.
QStringList LoopArguments(const QString& audio, int copies, const QString& output);
// Cut to the target when cutLength is on ("-t" before "-i" limits the
// reading), the volume changed when it is not 256 (256 = 100 %), as MP3 at
// 128 kbit/s.
QStringList TrimArguments(const QString& audio, long long targetSeconds, bool cutLength, int volume,
                          const QString& output);

// The files of the preparation, in the program folder's temp folder.
QString TempFolder();
QString LoopedFile();    // "Atmp.mp3"
QString PreparedFile();  // "audiotmp.mp3"

// "HH:MM:SS.mmm" of a time stamp in microseconds, rounded to 5 ms as the
// player shows it; "N/A" for the player's value without a time stamp.
constexpr int64_t kNoTimeStamp = INT64_MIN;
QString FormatPlayTime(int64_t microseconds);

}  // namespace audioprep
