/*
 * Turns conversion settings into the option text, input list and output name of ffmpeg runs.
 * GetEncoder_Params builds the tasks for one video from its parameter row: a single one, two
 * around a removed section, or a series of clips. GetJoin_Params builds one task that fits several
 * videos to a common frame and rate and concatenates them. Both draw on the same tables for sizes,
 * formats and bit rates and write into the caller's TConverterState, where the clip length and
 * frame rate option carry over to the next building. The finished option text is one string with
 * quoted parts, the form that TokeniseOptions splits into arguments.
 */
#include "video/EncoderOptions.h"

#include <QFileInfo>
#include <QSet>
#include <QTime>
#include <cmath>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace video {

namespace {

// Speed index 0..3 slows the video down: the length and the frame rate grow
// by these factors (0.75 rounds by 1.33, as the speed filter does).
constexpr double kSlowFactors[] = {8, 4, 2, 1.33};
// Picked by the speed index 0..7. Index 4 is normal speed and has no filter, so it adds nothing to
// the chain.
const char* const kSpeedFilters[] = {"setpts=8*PTS", "setpts=4*PTS", "setpts=2*PTS", "setpts=1.33*PTS", nullptr,
                                     "setpts=0.5*PTS", "setpts=0.25*PTS", "setpts=0.125*PTS"};
// Divides the expected length for indexes above 4; slower speeds are stretched through
// kSlowFactors instead.
constexpr double kSpeeds[] = {0.125, 0.25, 0.5, 0.75, 1, 2, 4, 6};

// The item is more than a label: GetJoin_Params reads width and height out of it, so every entry
// but the first must keep the form "1280x720". The widthBasis selects the video bit rate.
struct TFrameSize {
  const char* item;
  const char* filter;
  int widthBasis;
};
// The position is the value of TVideoParameters::frameSize. Entry 0 must stay the source size,
// since VideoBitRate and GetJoin_Params treat index 0 as "no size chosen".
const TFrameSize kFrameSizes[] = {
    {"wie Quelle", nullptr, 0},          {"2560x1440", "scale=2560:1440", 2560}, {"1920x1080", "scale=1920:1080", 1920},
    {"1280x1080", "scale=1280:1080", 1280}, {"1280x720", "scale=1280:720", 1280}, {"1024x768", "scale=1024:768", 1024},
    {"854x480", "scale=854:480", 854},   {"640x360", "scale=640:360", 640},     {"426x240", "scale=426:240", 426},
};

// Watermark positions 1 to 5 pick the entry one lower: top left, top right, centre, bottom left,
// bottom right.
const char* const kOverlays[] = {"overlay=10:10", "overlay=main_w-overlay_w-10:10",
                                 "overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2", "overlay=10:main_h-overlay_h-10",
                                 "overlay=main_w-overlay_w-10:main_h-overlay_h-10"};

// Shortest decimal text with "." ("0.5", "-1.2", "3.14159").
QString number(double v) { return QString::number(v, 'g', 6); }

// Stretches a length in microseconds: 10000000 at index 3 becomes 13300000. Normal and faster
// speeds return it unchanged.
long long slowed(long long us, int speed) {
  return speed >= 0 && speed < 4 ? std::llround(double(us) * kSlowFactors[speed]) : us;
}

// The turn filter of flip (column 2) and rotation (column 3).
QString turnFilter(bool flip, int turn, int codecMode) {
  // In ffmpeg, transpose=2 is a quarter turn to the left and transpose=1 one to the right, so two
  // of the latter make the half turn.
  if (!flip) {
    switch (turn) {
      case 1: return QStringLiteral("transpose=2");
      case 2: return QStringLiteral("transpose=1");
      case 3: return codecMode == cmAuto ? QStringLiteral("transpose=1, transpose=1")
                                         : QStringLiteral("transpose=1, transpose=1 ");
      default: return QString();
    }
  }
  // transpose=0 and transpose=3 each join a quarter turn with a vertical flip. The pair for turn 3
  // amounts to a half turn plus a vertical flip, which mirrors the picture left to right.
  switch (turn) {
    case 0: return QStringLiteral("vflip");
    case 1: return QStringLiteral("transpose=0");
    case 2: return QStringLiteral("transpose=3");
    case 3: return QStringLiteral("transpose=1, transpose=3");
    default: return QString();
  }
}

// Contrast and gamma through eq, brightness, saturation and hue through hue;
// each part only where the row's own value is not 0.
QString colourFilter(const TParamRow& row) {
  // Options of one filter are joined by colons and the two filters by a comma: contrast 20 with
  // brightness 5 gives "eq=contrast=1.2,hue=b=0.5". With all values 0 the text is empty and no
  // filter is added.
  QStringList eq, hue;
  const long long contrast = row.Number(pcContrast), gamma = row.Number(pcGamma);
  if (contrast != 0) eq << QStringLiteral("contrast=") + number((contrast + 100) / 100.0);
  // The two directions have different scales around the neutral 1: -100 gives 0.5, while 30
  // already gives 2.
  if (gamma < 0) eq << QStringLiteral("gamma=") + number(gamma / 200.0 + 1);
  if (gamma > 0) eq << QStringLiteral("gamma=") + number(gamma / 30.0 + 1);
  if (row.Number(pcBright) != 0) hue << QStringLiteral("b=") + number(row.Number(pcBright) / 10.0);
  if (row.Number(pcSat) != 0) hue << QStringLiteral("s=") + number((row.Number(pcSat) + 10) / 10.0);
  // The capital H option takes radians, so the value counts in hundredths of a half turn: 50
  // becomes 1.5708.
  if (row.Number(pcHue) != 0) hue << QStringLiteral("H=") + number(row.Number(pcHue) / 100.0 * std::numbers::pi);
  QStringList parts;
  if (!eq.isEmpty()) parts << QStringLiteral("eq=") + eq.join(QLatin1Char(':'));
  if (!hue.isEmpty()) parts << QStringLiteral("hue=") + hue.join(QLatin1Char(':'));
  return parts.join(QLatin1Char(','));
}

int FrameSizeIndex(const TVideoParameters& p) { return std::clamp(p.frameSize, 0, int(std::size(kFrameSizes)) - 1); }

// The video bit rate from a width basis: the chosen frame size's, or the
// video's larger side scaled by the quality.
QString VideoBitRate(const TVideoParameters& p, int maxFrameSide) {
  // The clamp also keeps the divisor below between 1 and 3. With the source size, a 1920 pixel
  // side counts as 640, 960 or 1920 for quality 0, 1 or 2, giving 900k, 1500k or 3200k. A chosen
  // frame size ignores the quality.
  const int quality = std::clamp(p.quality, 0, 2);
  const int sizeIndex = FrameSizeIndex(p);
  const int w = sizeIndex == 0 ? maxFrameSide / (3 - quality) : kFrameSizes[sizeIndex].widthBasis;
  return w > 2000   ? QStringLiteral(" -b:v 6500k")
         : w > 1500 ? QStringLiteral(" -b:v 3200k")
         : w > 1200 ? QStringLiteral(" -b:v 2500k")
         : w > 800  ? QStringLiteral(" -b:v 1500k")
         : w > 500  ? QStringLiteral(" -b:v 900k")
                    : QStringLiteral(" -b:v 750k");
}

QString AudioBitRate(const TVideoParameters& p) {
  const int quality = std::clamp(p.quality, 0, 2);
  return quality == 0 ? QStringLiteral(" -b:a 64k ") : quality == 1 ? QStringLiteral(" -b:a 128k ") : QStringLiteral(" -b:a 192k ");
}

// An index outside the table falls to its nearest end. The reference stays valid because the rows
// live in a static vector.
const TVideoFormatRow& FormatOf(const TVideoParameters& p) {
  const auto& formats = VideoFormats();
  return formats[size_t(std::clamp(p.format, 0, int(formats.size()) - 1))];
}

// The own text's overlay: its place by the row's position (the text
// picture's own size is overlay_w x overlay_h), shown until the display
// time, or always for "00:00:00".
QString OwnTextOverlay(const TParamRow& row, const TConverterState& s) {
  // GetEncoder_Params calls this for positions 1 to 6, so the default branch is position 6, the
  // free place from TextPosX and TextPosY, with negative values raised to 0.
  QString place;
  switch (int(row.Number(pcTextPos))) {
    case 1: place = QStringLiteral("x=10:y=20"); break;
    case 2: place = QStringLiteral("x=main_w-overlay_w-10:y=20"); break;
    case 3: place = QStringLiteral("x=trunc(main_w/2)-trunc(overlay_w/2):y=trunc(main_h/2)"); break;
    case 4: place = QStringLiteral("x=10:y=main_h-overlay_h-5"); break;
    case 5: place = QStringLiteral("x=main_w-overlay_w-10:y=main_h-26"); break;
    default: place = QStringLiteral("x=%1:y=%2").arg(std::max(0, s.TextPosX)).arg(std::max(0, s.TextPosY)); break;
  }
  // Text that is no valid time counts as 1 second. "00:00:05" adds enable='lte(t,5)', whose quotes
  // stop the comma from ending the filter.
  const QTime until = QTime::fromString(row.Text(pcTextTime).left(8), QStringLiteral("hh:mm:ss"));
  const int seconds = until.isValid() ? until.msecsSinceStartOfDay() / 1000 : 1;
  return QStringLiteral("overlay=") + place + (seconds > 0 ? QStringLiteral(":enable='lte(t,%1)'").arg(seconds) : QString());
}

QString withNumber(const QString& stem, int n, const QString& ext) {
  return n == 0 ? stem + ext : stem + QStringLiteral("(%1)").arg(n) + ext;
}

// Tries the plain name first, then "film_new(1).mp4", "film_new(2).mp4" and so on. After 100000
// taken names it gives up with an empty string.
QString numbered(const QString& stem, const QString& ext, const TNameTaken& taken) {
  for (int n = 0; n < 100000; ++n) {
    const QString name = withNumber(stem, n, ext);
    if (!taken(name)) return name;
  }
  return QString();
}

}  // namespace

// TVideoParameters::format is an index into these rows, so their order matters. The format texts
// carry their own spaces because they are glued into the option string. A null audio encoder means
// the caller's AAC encoder is used.
const std::vector<TVideoFormatRow>& VideoFormats() {
  static const std::vector<TVideoFormatRow> rows = {
      {"AVI", " -f avi ", ".avi", false, false, nullptr},
      {"FLV", " -f flv ", ".flv", true, false, nullptr},
      {"MKV", " -f matroska ", ".mkv", false, false, nullptr},
      {"MOV", " -f mov ", ".mov", false, false, nullptr},
      {"MP4", " -f mp4 ", ".mp4", false, false, nullptr},
      // AAC cannot be muxed into these: they take their own audio encoders.
      {"MPG", " -f vob ", ".mpg", false, false, "mp2"},
      {"OGG", " -f ogg ", ".ogg", false, true, "libvorbis"},
      {"WebM", " -f webm ", ".webm", false, true, "libvorbis"},
      {"WMV", " ", ".wmv", false, true, nullptr},
  };
  return rows;
}

// Keeps the order of kFrameSizes, so a position in this list is a valid frameSize.
QStringList FrameSizeItems() {
  QStringList l;
  for (const TFrameSize& f : kFrameSizes) l << QString::fromLatin1(f.item);
  return l;
}

// The first text is compared literally in GetEncoder_Params and must stay the same there; the
// others are parsed as whole numbers.
QStringList FrameRateItems() {
  return {QStringLiteral("wie Quelle"), "1", "5", "10", "15", "20", "25", "30", "50", "60"};
}

// All columns start as "0", which the filters read as "no change". Speed needs 4 instead, because
// index 0 is the slowest speed, and the time limit starts as the whole length in microseconds.
TParamRow TParamRow::New(long long lengthUs, int frameRate, const QString& audioFile, const QString& watermark) {
  TParamRow r;
  r.values = QStringList(kParamColumns, QStringLiteral("0"));
  r.values[pcSpeed] = QStringLiteral("4");
  r.values[pcAudioFile] = audioFile;
  r.values[pcTimeout] = QString::number(lengthUs);
  r.values[pcWatermark] = watermark;
  r.values[pcText] = QStringLiteral("Beispiel Text");
  r.values[pcTextTime] = QStringLiteral("00:00:01");
  r.values[pcFont] = QStringLiteral("Arial");
  r.values[pcFontSize] = QStringLiteral("35");
  r.values[pcColor] = QStringLiteral("65535");
  r.values[pcOrgFrame] = QString::number(frameRate);
  return r;
}

// Empty or unreadable text counts as 0, so a bad cell behaves like an untouched one rather than
// stopping the building.
long long TParamRow::Number(int column) const {
  bool ok = false;
  const long long v = Text(column).trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// Milliseconds are cut off, not rounded: 3723004567 gives "01:02:03.004". Negative times become
// zero.
QString Time_ToText(long long us) {
  if (us < 0) us = 0;
  const long long s = us / 1000000;
  return QString::asprintf("%.2lld:%.2lld:%.2lld.%.3lld", s / 60 / 60, (s / 60) % 60, s % 60, (us % 1000000) * 1000 / 1000000);
}

QString Get_OutputName(const QString& base, const QString& ext, const QString& suffix, const TNameTaken& taken) {
  return numbered(base + (suffix.isEmpty() ? QStringLiteral("_new") : suffix), ext, taken);
}

// The result lies in the first video's folder. At most three names go into it, while the number
// counts every video: a, b, c and d give "a+b+c_4merged".
QString JoinOutputName(const QStringList& videos, const QString& ext, const TNameTaken& taken) {
  if (videos.isEmpty()) return QString();
  const QFileInfo first(videos.first());
  QString stem = first.path() + QLatin1Char('/') + first.completeBaseName();
  for (int i = 1; i < std::min<int>(3, int(videos.size())); ++i) stem += QLatin1Char('+') + QFileInfo(videos[i]).completeBaseName();
  return numbered(stem + QStringLiteral("_%1merged").arg(videos.size()), ext, taken);
}

// Rounds fractions up, so 30000/1001 gives 30 and 25/1 stays 25. An unusable fraction gives 0,
// which GetJoin_Params treats as unknown.
int StreamFrameRate(int num, int den) {
  if (num <= 0 || den <= 0) return 0;
  return num % den == 0 ? num / den : num / den + 1;
}

// Takes the first encoder in this order that the linked libavcodec knows. The fallback is a name
// plus an option, so the result must go into the option text unquoted to be split into separate
// arguments.
QString Get_AACEncoder() {
  for (const char* name : {"libfdk_aac", "libaacplus", "libfaac", "libvo_aacenc"})
    if (avcodec_find_encoder_by_name(name)) return QString::fromLatin1(name);
  return QStringLiteral("aac -strict experimental");
}

// Splits at white space outside double quotes and drops the quotes, so -vf "transpose=1, negate"
// gives two arguments. There is no escape for a quote character.
QStringList TokeniseOptions(const QString& text) {
  QStringList out;
  QString cur;
  // any records that an argument has begun even if it holds no character yet, so "" comes out as
  // an empty argument while repeated spaces produce none.
  bool quoted = false, any = false;
  for (QChar c : text) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (c.isSpace() && !quoted) {
      if (any) out << cur;
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out << cur;
  return out;
}

// Mode 1 limits the video to a range, mode 3 leaves out the part between pcStart and pcEnd, mode 4
// makes clips, and other modes convert it whole. When complete is false the result is not to be
// used as it stands: the log or messages hold the reason.
TBuildResult GetEncoder_Params(const QString& input, const TParamRow& row, int z, const TVideoParameters& given,
                               TConverterState& s, const QString& aacEncoder, const TNameTaken& takenOnDisk) {
  TBuildResult r;
  TVideoParameters p = given;
  const TVideoFormatRow& fmt = FormatOf(p);
  const int mode = row.mode.toInt();
  // A frame size or rate of its own needs the encoder's own codecs.
  if (p.frameSize != 0 || p.frameRate != QLatin1String("wie Quelle")) {
    // The caller's settings are constant here, so the switch is made on the copy and reported back
    // through this flag.
    if (p.codecMode != cmAuto) r.codecModeToAuto = true;
    p.codecMode = cmAuto;
  }
  if (p.join) {
    r.log << QStringLiteral("***Joining needs the whole list (GetJoin_Params).");
    r.complete = false;
    return r;
  }
  // Names this building hands out count as taken too.
  QSet<QString> handedOut;
  // A name handed out earlier in this call need not be on disk yet, so a disk check alone could
  // miss it. Without a takenOnDisk function just these names count.
  const TNameTaken taken = [&](const QString& n) { return handedOut.contains(n) || (takenOnDisk && takenOnDisk(n)); };

  // n is the last piece's index, not the number of pieces: the loop below runs from 0 to n
  // inclusive.
  int n = 0;
  if (mode == 4) {
    // A CutStart above 0 is the length of every clip, and n is the duration divided by it, rounded
    // up. Otherwise the ClipLength already in s splits the video in two: one piece of that length
    // and the rest.
    if (s.CutStart > 0) {
      s.ClipLength = s.CutStart;
      n = int(s.FDuration / s.ClipLength + (s.FDuration % s.ClipLength ? 1 : 0));
    } else {
      n = 1;
    }
    if (s.ClipLength <= 0) {
      r.log << QStringLiteral("***Clips need a clip length above 0.");
      r.complete = false;
      return r;
    }
  } else if (mode == 3) {
    n = 1;
  }
  // The clamp keeps every later access to the speed tables inside their eight entries.
  const int speed = int(std::clamp<long long>(row.Number(pcSpeed), 0, 7));
  for (int i = 0; i <= n; ++i) {
    // A rest shorter than 4 seconds gets no clip of its own. With clips of 20 seconds, a 65 second
    // video gives four, the last of 5 seconds, but a 62 second video gives three.
    if (mode == 4 && i > 0 && s.ClipLength * i > s.FDuration - 4000000) break;
    TEncoderTask task;
    task.input = input;
    task.row = z;
    // Piece 0 of modes 3 and 4 begins at the start of the video, so it gets no -ss. Mode 1 seeks
    // just when both its start and its length are set.
    long long start = 0;
    if (mode == 1 && row.Number(pcTimeout) > 0 && row.Number(pcStart) > 0) start = row.Number(pcStart);
    if (mode == 3 && i > 0 && row.Number(pcEnd) > 0) start = row.Number(pcEnd);
    if (mode == 4 && i > 0) start = s.ClipLength * i;
    if (start > 0) task.inputOptions = QStringLiteral(" -ss ") + Time_ToText(start);
    const bool insertAudio = row.Flag(pcAudio);
    // Must be added before the pictures: the inserted sound is then input 1, which the fixed "-map
    // 1:a:0" below relies on.
    if (insertAudio) task.extraInputs << row.Text(pcAudioFile);

    // The length and the time limit.
    long long d = row.Number(pcTimeout);
    if (d == 0) d = s.FDuration;
    if (mode == 4) s.RangeLength = i < n ? s.ClipLength : s.FDuration - s.ClipLength * i;
    QString T;
    // A slowed video runs longer, so its limit is stretched too: 10 seconds at index 2 give "-t
    // 00:00:20.000".
    if (speed < 4) {
      d = slowed(d, speed);
      T = QStringLiteral(" -t ") + Time_ToText(d) + QLatin1Char(' ');
    }
    // This estimates the output's length for the task, separately from the -t text. The branches
    // below replace it where the mode sets a length.
    long long expected = slowed(std::max(0LL, s.FDuration - start), speed);
    // Later pieces run to the end of the video by default; mode 4 sets its own limit again further
    // down.
    if (i > 0) T.clear();
    if (i == 0 && mode == 1 && row.Number(pcTimeout) > 0) {
      T = QStringLiteral(" -t ") + Time_ToText(d) + QLatin1Char(' ');
      expected = d;
    }
    if (i == 0 && mode == 3) {
      // The first piece begins at 0, so the start of the removed part is also its length. The
      // second piece seeks to pcEnd and needs no limit.
      T = QStringLiteral(" -t ") + Time_ToText(row.Number(pcStart));
      expected = row.Number(pcStart);
    }
    if (mode == 4) {
      // Every clip before index n gets the full clip length as its limit, even if the video ends
      // sooner; the expected length is cut to what is left.
      T = i < n ? QStringLiteral(" -t ") + Time_ToText(s.ClipLength) : QStringLiteral(" ");
      expected = i < n ? std::min(s.ClipLength, std::max(0LL, s.FDuration - start)) : s.RangeLength;
    }
    if (speed > 4) expected = std::llround(double(expected) / kSpeeds[speed]);
    task.lengthUs = std::max(0LL, expected);

    // The frame rate, kept from the last building when nothing decides it.
    const double factor = speed < 4 ? kSlowFactors[speed] : 1;
    if (p.frameRate == QLatin1String("wie Quelle")) {
      // Slowing stretches the frames in time, so the rate is raised to keep them: 25 at index 2
      // gives "-r 50". At normal or higher speed, or with an unknown source rate, the option is
      // left out.
      const long long q = speed < 4 ? std::llround(s.SourceFrameRate * factor) : 0;
      s.FrameRateOption = q < 1 ? QString() : QStringLiteral(" -r %1 ").arg(q);
    } else if (p.codecMode == cmAuto) {
      bool ok = false;
      // The limit of 60 applies before the slow factor, so 30 at index 1 still gives "-r 120".
      const int typed = std::min(p.frameRate.toInt(&ok), 60);
      if (ok && typed > 0) s.FrameRateOption = QStringLiteral(" -r %1 ").arg(std::llround(typed * factor));
    }
    const QString R = s.FrameRateOption;

    // Bit rates.
    const int sizeIndex = FrameSizeIndex(p);
    QString BV = VideoBitRate(p, s.MaxFrameSide);
    QString BA = AudioBitRate(p);
    const QString audioEncoder = fmt.audioEncoder ? QString::fromLatin1(fmt.audioEncoder) : aacEncoder;

    // The audio: none, the source's (copied) or encoded; a volume change
    // goes through the volume filter, so copied audio is encoded instead.
    QString M, AF;
    const long long volume = row.Number(pcVolume);
    if (p.audio == acNone) {
      BV += QStringLiteral(" -an ");
    } else {
      if (p.audio == acSource) {
        BV += QLatin1Char(' ');
        if (!insertAudio) M = volume != 0 ? QStringLiteral(" -c:a ") + audioEncoder + QLatin1Char(' ') : QStringLiteral(" -c:a copy ");
      } else {
        BV += QStringLiteral(" -c:a ") + audioEncoder;
      }
      // 0 is unchanged and adds no filter, -100 gives 0/256 and so silence, and 50 gives 381/256,
      // about one and a half times as loud.
      if (volume != 0) AF = QStringLiteral(" -af volume=%1/256 ").arg(std::llround(volume * 2.54) + 254);
    }

    // The filter chain.
    QStringList chain;
    // The order shapes the result: scaling comes before turning, so 1280x720 with a quarter turn
    // comes out as 720x1280.
    if (kFrameSizes[sizeIndex].filter) chain << QString::fromLatin1(kFrameSizes[sizeIndex].filter);
    const QString turn = turnFilter(row.Flag(pcFlip), int(row.Number(pcTurn)), p.codecMode);
    if (!turn.isEmpty()) chain << turn;
    if (row.Flag(pcNegative)) chain << QStringLiteral("negate");
    if (kSpeedFilters[speed]) chain << QString::fromLatin1(kSpeedFilters[speed]);
    const QString colour = colourFilter(row);
    if (!colour.isEmpty()) chain << colour;
    s.FilterChain = chain.join(QLatin1Char(','));
    // The quotes keep the chain one argument in TokeniseOptions, since some turn filters contain a
    // space.
    QString VF = s.FilterChain.isEmpty() ? QString() : QStringLiteral(" -vf \"") + s.FilterChain + QLatin1Char('"');

    // A watermark picture and the own text's picture are further inputs,
    // laid over the chain's result in this order.
    const int watermark = int(row.Number(pcSetWat));
    const QString png = row.Text(pcWatermark);
    const bool withWatermark = watermark >= 1 && watermark <= 5 && !png.isEmpty() && png != QLatin1String("?");
    QStringList overlays;
    if (withWatermark) {
      task.extraInputs << png;
      // The main video is input 0, so the list's size right after adding is the new input's
      // number. With inserted sound the watermark is [2:v], without it [1:v].
      overlays << QStringLiteral("[%1:v]").arg(task.extraInputs.size()) + QString::fromLatin1(kOverlays[watermark - 1]);
    }
    const int textPos = int(row.Number(pcTextPos));
    if (textPos >= 1 && textPos <= 6 && !s.OwnTextPicture.isEmpty()) {
      task.extraInputs << s.OwnTextPicture;
      overlays << QStringLiteral("[%1:v]").arg(task.extraInputs.size()) + OwnTextOverlay(row, s);
    }
    if (!overlays.isEmpty()) {
      // Overlays need several inputs, which -vf cannot take, so the chain moves into a graph. With
      // negate, a watermark and a text it reads
      // [0:v]negate[main];[main][1:v]...[over0];[over0][2:v]...[out], each overlay drawing on the
      // previous result.
      QString graph, last = QStringLiteral("[0:v]");
      if (!s.FilterChain.isEmpty()) {
        graph = QStringLiteral("[0:v]") + s.FilterChain + QStringLiteral("[main];");
        last = QStringLiteral("[main]");
      }
      for (int j = 0; j < overlays.size(); ++j) {
        const bool final = j + 1 == overlays.size();
        const QString out = final ? QStringLiteral("[out]") : QStringLiteral("[over%1]").arg(j);
        graph += last + overlays[j] + out + (final ? QString() : QStringLiteral(";"));
        last = out;
      }
      VF = QStringLiteral(" -filter_complex \"") + graph + QStringLiteral("\" -map \"[out]\"");
      // An explicit -map turns off ffmpeg's own choice of streams, so the sound must be mapped as
      // well. The question mark lets a video without sound pass.
      if (p.audio != acNone) VF += insertAudio ? QStringLiteral(" -map 1:a:0") : QStringLiteral(" -map 0:a?");
    }

    QString FMT;
    if (p.codecMode == cmAsSource) {
      r.frameChoicesToSource = true;
      BA.clear();
      FMT = QLatin1Char(' ') + M;
    } else {
      // From here M carries stream maps and -shortest instead of a codec. With overlays the maps
      // are already in VF, and repeating them would add the streams twice.
      M.clear();
      if (s.FirstAudioStream > 0 || insertAudio) {
        const bool cut = row.Flag(pcAVCut);
        if (!overlays.isEmpty()) M = cut ? QStringLiteral(" -shortest ") : QStringLiteral(" ");
        else if (!insertAudio) M = cut ? QStringLiteral(" -shortest ") : QStringLiteral(" ");
        else M = cut ? QStringLiteral(" -map 0:v:0 -map 1:a:0 -shortest ") : QStringLiteral(" -map 0:v:0 -map 1:a:0 ");
      }
      FMT = QString::fromLatin1(fmt.formatText) + M;
    }

    // Filters need decoded frames, which copied streams do not offer. VF is the same for every
    // piece, so this stops at the first one, before any task is stored.
    if (!VF.isEmpty() && p.codecMode == cmAsSource) {
      r.messages << QStringLiteral("Achtung: Codec Einstellung \"wie Quelle\" ermöglicht keine Text oder Wasserzeichen Eingabe !\n"
                                   "Die Einstellung wird auf \"Autom.\" eingestellt, damit neu konvertiert wird !");
      r.codecModeToAuto = true;
      r.complete = false;
      return r;
    }
    // This is just a warning and the building goes on. The table's extension loses its dot for the
    // comparison.
    if (p.codecMode == cmAsSource &&
        QFileInfo(input).suffix().compare(QString::fromLatin1(fmt.extension).mid(1), Qt::CaseInsensitive) != 0)
      r.messages << QStringLiteral("Achtung: Quell und Ziel Videoformat sind ungleich dadurch kann es,\n"
                                   "bei Codec Einstellung \"Kopie\" zu Problemen bei der Anzeige kommen.\n"
                                   "Besser ist in diesem Fall die Einstellung \"Autom.\" oder \"Vorgabe\" !");

    const QFileInfo in(input);
    const QString base = in.path() + QLatin1Char('/') + in.completeBaseName();
    // An empty suffix makes Get_OutputName use "_new", so a plain conversion does not take the
    // source's own name.
    const QString suffix = mode == 3 ? (i == 0 ? QStringLiteral("_cut0") : QStringLiteral("_cut1"))
                           : mode == 4 ? QStringLiteral("_clip%1").arg(i)
                                       : QString();
    task.outputName = Get_OutputName(base, QString::fromLatin1(fmt.extension), suffix, taken);
    handedOut.insert(task.outputName);
    s.LastOutputName = task.outputName;
    // The pieces are glued without separators, so each must bring its own spaces. -sn leaves out
    // subtitles, and the large queue lets packets wait until all output streams have started.
    task.outputOptions = T + R + VF + BV + AF + (fmt.noAudioBitRate ? QString() : BA) + FMT +
                         (fmt.sampleRate44100 ? QStringLiteral(" -ar 44100 ") : QString()) +
                         QStringLiteral(" -max_muxing_queue_size 9999 -sn");
    r.log << QStringLiteral("-> ") + task.inputOptions + QStringLiteral("  ") + task.outputOptions;
    r.tasks.push_back(task);
  }
  return r;
}

// Joining always encodes anew through one filter graph and ignores the codec mode. Fewer than two
// videos give an incomplete result without a task.
TBuildResult GetJoin_Params(const std::vector<TJoinInput>& videos, const TVideoParameters& p, TConverterState& s,
                            const QString& aacEncoder, const TNameTaken& taken) {
  TBuildResult r;
  if (videos.size() < 2) {
    r.log << QStringLiteral("***Joining needs two or more videos.");
    r.complete = false;
    return r;
  }
  const TVideoFormatRow& fmt = FormatOf(p);
  const TJoinInput& first = videos.front();
  // Every piece is fitted into the first video's frame (or the chosen size)
  // and its rate; even sides, as the usual 4:2:0 encoders need them.
  const int sizeIndex = FrameSizeIndex(p);
  int W = first.width, H = first.height;
  if (sizeIndex > 0) {
    const QStringList wh = QString::fromLatin1(kFrameSizes[sizeIndex].item).split(QLatin1Char('x'));
    W = wh.value(0).toInt();
    H = wh.value(1).toInt();
  }
  // Clearing the lowest bit rounds down to even, so 1919 becomes 1918. The minimum of 2 also
  // covers an unknown size of 0.
  W = std::max(2, W & ~1);
  H = std::max(2, H & ~1);
  bool typed = false;
  int rate = std::min(p.frameRate.toInt(&typed), 60);
  // "wie Quelle" is not a number and so lands here: the first video's rate counts, up to 240, or
  // 25 if it is unknown.
  if (!typed || rate < 1) rate = first.frameRate > 0 ? std::min(first.frameRate, 240) : 25;
  const bool withAudio = p.audio != acNone;

  QStringList graph;
  QString pads;
  long long total = 0;
  for (size_t i = 0; i < videos.size(); ++i) {
    const TJoinInput& v = videos[i];
    // The concat filter needs equal frames from all pieces. Each is shrunk or enlarged to fit and
    // centred on black: 640x480 in 1280x720 becomes 960x720 with bars of 160 pixels on both sides.
    graph << QStringLiteral("[%1:v:0]scale=%2:%3:force_original_aspect_ratio=decrease,pad=%2:%3:(ow-iw)/2:(oh-ih)/2:black,"
                            "setsar=1,fps=%4[v%1]")
                 .arg(i).arg(W).arg(H).arg(rate);
    // concat expects the pads piece by piece, picture before sound: [v0][a0][v1][a1].
    pads += QStringLiteral("[v%1]").arg(i);
    if (withAudio) {
      // A piece without sound gets silence of its own length.
      graph << (v.hasAudio ? QStringLiteral("[%1:a:0]aresample=44100,aformat=sample_rates=44100:channel_layouts=stereo[a%1]").arg(i)
                           : QStringLiteral("anullsrc=r=44100:cl=stereo,atrim=duration=%2[a%1]")
                                 .arg(i)
                                 .arg(QString::number(double(std::max(0LL, v.lengthUs)) / 1e6, 'f', 3)));
      pads += QStringLiteral("[a%1]").arg(i);
    }
    total += std::max(0LL, v.lengthUs);
  }
  // For two videos with sound this ends in concat=n=2:v=1:a=1[v][a]; without sound a is 0 and the
  // [a] label is missing, as is its -map below.
  graph << pads + QStringLiteral("concat=n=%1:v=1:a=%2[v]%3").arg(videos.size()).arg(withAudio ? 1 : 0).arg(withAudio ? "[a]" : "");

  TEncoderTask task;
  task.input = first.path;
  // The order must match the graph, where piece i reads from input i: the first video is input 0
  // and these follow from 1.
  for (size_t i = 1; i < videos.size(); ++i) task.extraInputs << videos[i].path;
  task.row = 0;
  task.lengthUs = total;
  const QString audioEncoder = fmt.audioEncoder ? QString::fromLatin1(fmt.audioEncoder) : aacEncoder;
  QString options = QStringLiteral(" -filter_complex \"") + graph.join(QLatin1Char(';')) + QStringLiteral("\" -map \"[v]\"");
  options += withAudio ? QStringLiteral(" -map \"[a]\"") : QString();
  // The longer side of the joined frame is the basis when no size was chosen, so the quality
  // setting counts here too.
  options += VideoBitRate(p, std::max(W, H));
  options += withAudio ? QStringLiteral(" -c:a ") + audioEncoder + (fmt.noAudioBitRate ? QStringLiteral(" ") : AudioBitRate(p))
                       : QStringLiteral(" -an ");
  options += QString::fromLatin1(fmt.formatText) + (fmt.sampleRate44100 && withAudio ? QStringLiteral(" -ar 44100 ") : QString()) +
             QStringLiteral(" -max_muxing_queue_size 9999 -sn");
  task.outputOptions = options;
  QStringList paths;
  for (const TJoinInput& v : videos) paths << v.path;
  task.outputName = JoinOutputName(paths, QString::fromLatin1(fmt.extension), taken);
  s.LastOutputName = task.outputName;
  // The join's graph is not kept here; clearing removes the chain left by an earlier
  // GetEncoder_Params.
  s.FilterChain.clear();
  r.log << QStringLiteral("-> ") + task.inputOptions + QStringLiteral("  ") + task.outputOptions;
  r.tasks.push_back(task);
  return r;
}

}  // namespace video
