#pragma once
// The video converter's encoder tasks: one row of the converter's list and
// the shared choices of its page "Video Parameter" become ffmpeg tasks
// (inputs, input options, output name, output options). The option texts are
// kept as text so the log can show them; TokeniseOptions turns a text into
// the argument list the runner hands to ffmpeg. Every routine here is pure:
// the only outside fact it asks for is whether a file name is taken.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace video {

// The nine formats of "Neues Video Format", in the order of the group.
struct TVideoFormatRow {
  const char* item;       // "AVI"
  const char* formatText; // " -f avi "
  const char* extension;  // ".avi"
  bool sampleRate44100;   // FLV: " -ar 44100 "
  bool noAudioBitRate;    // OGG, WebM, WMV
  const char* audioEncoder;  // what "AAC" (and re-encoded source audio) uses; null: the AAC encoder
};
const std::vector<TVideoFormatRow>& VideoFormats();

// Columns of a parameter row (times in microseconds, flags "1"/"0").
enum TParamColumn {
  pcStart = 0, pcEnd, pcFlip, pcTurn, pcSpeed, pcAudioFile, pcAudio, pcAVCut, pcBright, pcSat, pcHue,
  pcNegative, pcTimeout, pcSetWat, pcWatermark, pcVolume, pcTextPos, pcText, pcTextTime, pcFont, pcFontSize,
  pcBold, pcItalic, pcUnderline, pcColor, pcOrgFrame, pcContrast, pcGamma,
  kParamColumns
};

// One video's parameter row: its mode code ("0" plain, "1" cut, "3"
// cut-out, "4" clips) and its 28 values.
struct TParamRow {
  QString mode = QStringLiteral("0");
  QStringList values;
  // The values of a new row for a video of the given length and frame rate.
  static TParamRow New(long long lengthUs, int frameRate, const QString& audioFile = QString(),
                       const QString& watermark = QStringLiteral("?"));
  QString Text(int column) const { return values.value(column); }
  long long Number(int column) const;  // 64-bit; 0 when not a number
  bool Flag(int column) const { return Text(column) == QLatin1String("1"); }
};

enum TAudioChoice { acNone = 0, acSource = 1, acAAC = 2 };  // "kein Ton", "Quelle", "AAC"
enum TCodecMode { cmAsSource = 0, cmAuto = 1 };             // "wie Quelle", "Autom."

// The shared choices of page "Video Parameter".
struct TVideoParameters {
  int format = 0;                         // index into VideoFormats()
  int frameSize = 0;                      // 0 "wie Quelle", 1.. the sizes of FrameSizeItems()
  QString frameRate = QStringLiteral("wie Quelle");  // or a number of frames a second
  int quality = 1;                        // 0 "Einfach", 1 "Gut", 2 "Top"
  int audio = acAAC;
  int codecMode = cmAuto;
  bool join = false;                      // "Videos nur verbinden"
};
QStringList FrameSizeItems();   // "wie Quelle", "2560x1440", ..., "426x240"
QStringList FrameRateItems();   // "wie Quelle", "1", ..., "60"

// What the converter knows of the video and keeps from one building to the next.
struct TConverterState {
  long long FDuration = 0;    // length of the video, microseconds
  int SourceFrameRate = 25;
  int MaxFrameSide = 0;       // the larger side of the video's frame
  long long CutStart = 0;     // clip length of mode "4"
  long long ClipLength = 0, RangeLength = 0;
  int FirstAudioStream = -1;  // index of the video's first audio stream, -1 none
  QString FrameRateOption;    // the " -r " text, kept when a building does not decide it
  // The row's own text drawn as a picture (RenderOwnText), laid over the
  // frames while column 16 chooses a place; empty: no text.
  QString OwnTextPicture;
  int TextPosX = 350, TextPosY = 350;  // the free place ("variabel")
  QString FilterChain;
  QString LastOutputName;
};

struct TEncoderTask {
  QString input;             // the video
  QStringList extraInputs;   // inserted audio, then the watermark picture
  QString inputOptions;      // for the video input (" -ss ...")
  QString outputName;
  QString outputOptions;
  int row = 0;               // the video row it belongs to
  long long lengthUs = 0;    // expected length of the output, for the progress
};

struct TBuildResult {
  std::vector<TEncoderTask> tasks;
  QStringList log;
  QStringList messages;      // shown to the user, in order
  bool codecModeToAuto = false;  // the caller's codec mode becomes "Autom."
  bool frameChoicesToSource = false;  // frame size and rate back to "wie Quelle", speed to "1"
  bool complete = true;      // false: the building of this row ended early
};

using TNameTaken = std::function<bool(const QString& path)>;

// The tasks of the video at input, row z. sourceExtension is the extension of
// the file the user opened (the codec-mode warning compares it); aacEncoder
// is Get_AACEncoder()'s answer.
TBuildResult GetEncoder_Params(const QString& input, const TParamRow& row, int z, const TVideoParameters& p,
                               TConverterState& s, const QString& aacEncoder, const TNameTaken& taken);

// What joining needs of each listed video.
struct TJoinInput {
  QString path;
  bool hasAudio = false;
  long long lengthUs = 0;
  int width = 0, height = 0, frameRate = 0;
};
// "Videos nur verbinden": one task over all videos in list order. Every
// piece is fitted (aspect kept, black bars) into the first video's frame or
// the chosen frame size, at the first video's rate or the typed one; audio is
// resampled to 44.1 kHz stereo, silence stands in for a piece without any.
// Named by JoinOutputName.
TBuildResult GetJoin_Params(const std::vector<TJoinInput>& videos, const TVideoParameters& p, TConverterState& s,
                            const QString& aacEncoder, const TNameTaken& taken);

// "hh:mm:ss.mmm" of a 64-bit microsecond count; the hours are not wrapped.
QString Time_ToText(long long us);
// base + "_new" + ext, or base + "_new(n)" + ext with the smallest free n;
// with a suffix base + suffix + ext, numbered the same way when taken.
QString Get_OutputName(const QString& base, const QString& ext, const QString& suffix, const TNameTaken& taken);
// The joined file: row 0 without extension, "+" and the names of rows 1 and
// 2, "_" + the count + "merged" + ext; "merged(n)" when taken.
QString JoinOutputName(const QStringList& videos, const QString& ext, const TNameTaken& taken);
// The frame rate of a stream's num/den as the converter counts it: a whole
// rate as it is, a fraction rounded up (29.97 -> 30, 23.976 -> 24).
int StreamFrameRate(int num, int den);
// The first AAC encoder of the known names that libavcodec offers, else the built-in one.
QString Get_AACEncoder();
// Splits an option text at blanks; double quotes group (and are dropped).
QStringList TokeniseOptions(const QString& text);

}  // namespace video
