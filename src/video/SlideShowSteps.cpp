/*
 * Moves a slide show through a list of files and carries out its key commands, reaching the window
 * and the playback only through the host and media interfaces. Activate resets the position and
 * shows the first entry; after that both the timer ticks and the moving keys go through Step,
 * which shifts p, shows the entry and starts the interval for a picture. Jump commands set p and
 * the direction one step short of the target and let Step make the last move. p indexes the
 * caller's list but may rest one past its end, so it is checked before the list is read.
 */
#include "video/SlideShowSteps.h"

#include <QFileInfo>
#include <Qt>

namespace slideshow {

// Only the last suffix counts, so "tour.mp4.jpg" is a picture. The test reads the name alone; Step
// and Key also ask for more than 10 bytes before they treat the entry as a video.
bool IsVideoEntry(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toUpper();
  return ext == QLatin1String("AVI") || ext == QLatin1String("MPG") || ext == QLatin1String("MP4");
}

QString MusicFor(const QString& path, const std::function<bool(const QString&)>& exists) {
  const QFileInfo fi(path);
  // completeBaseName drops only the last suffix: "/a/tour.day1.jpg" looks for "/a/tour.day1.MP3".
  const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
  // Both spellings are tried for file systems that tell case apart. The order matters: an MP3 wins
  // over a WAV of the same name.
  for (const char* ext : {".MP3", ".mp3", ".WAV", ".wav"}) {
    const QString candidate = base + QLatin1String(ext);
    if (exists(candidate)) return candidate;
  }
  return {};
}

int OrientationTurn(int orientation, const QString& userComment) {
  // Tested before the orientation, so a marked picture with orientation 6 gives 0 and not -90.
  if (userComment.contains(QLatin1String("Mervalo"))) return 0;
  if (orientation == 8) return 90;
  if (orientation == 6) return -90;
  return 0;
}

int KeyCode(int key, const QString& text, bool keypad) {
  // The keypad tests come before the text tests, because keypad plus also produces "+": it must
  // give 107, while the same character from the main keys gives 187.
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
  if (keypad && key == Qt::Key_Plus) return 107;
  if (keypad && key == Qt::Key_Minus) return 109;
  // The layout keys count by what they produce, as the key handler does.
  if (text == QLatin1String("+")) return 187;
  if (text == QLatin1String("-")) return 189;
  if (text == QLatin1String("#")) return 186;
  static const struct {
    int key, code;
  } kTable[] = {
      {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},           {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},
      {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},           {Qt::Key_Escape, 27},
      {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},      {Qt::Key_End, 35},
      {Qt::Key_Home, 36},      {Qt::Key_Left, 37},         {Qt::Key_Up, 38},            {Qt::Key_Right, 39},
      {Qt::Key_Down, 40},      {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},        {Qt::Key_MediaNext, 176},
      {Qt::Key_MediaPrevious, 177}, {Qt::Key_MediaStop, 178},
  };
  for (const auto& row : kTable)
    if (row.key == key) return row.code;
  // F1 gives 112 and F12 gives 123. Qt's function key codes lie far above 0xFF, so without this
  // line they would end as 0 below.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  return key > 0 && key < 0x100 ? key : 0;
}

// Host, playback and list are held by reference and must outlive the show. The list stays the
// caller's, so a deletion in Key changes it there.
TSlideShow::TSlideShow(TSlideHost& host, TMediaPlayback& media, QStringList& list)
    : host_(host), media_(media), list_(list) {}

// One decimal, with a point in any locale: 1500 ms gives "1.5".
QString TSlideShow::intervalText() const { return QString::number(intervalMs / 1000.0, 'f', 1); }

QString TSlideShow::Counter(bool withPath) const {
  const int c = int(list_.size());
  QString s = QStringLiteral("Picture %1 from %2").arg(p + 1).arg(c);
  if (withPath && p >= 0 && p < c) s += QStringLiteral(" = ") + list_[p];
  return s;
}

// Resets the position, the direction, repeat and the digits. Interval, random, music, transitions
// and the name display keep what the user last chose.
void TSlideShow::Activate(bool firstActivation) {
  loeschen = false;
  digits = -1;
  musicPlaying = false;
  host_.Label2(QString(), showNames || counterOnly);
  p = 0;
  host_.Label2(list_.isEmpty() ? QString() : Counter(true), showNames || counterOnly);
  host_.Label1(QStringLiteral("Press H for Help!\rTime:") + intervalText() + QStringLiteral(" sec. waiting!"), true);
  // With forward false and p at 0, Step has nothing to move and shows entry 0. The direction stays
  // backward, so without random the ticks keep showing entry 0 until a key such as Enter turns it
  // forward.
  forward = false;
  repeat = false;
  if (firstActivation) host_.Message(QStringLiteral("Für Hilfe, Taste H drücken !"));
  Step();
}

int TSlideShow::DrawRandom(int c) {
  if (c <= 1) return 0;
  // Any entry but the one on the screen.
  std::uniform_int_distribution<int> d(0, c - 2);
  // Draws from one value fewer than there are entries and shifts the upper part past the shown
  // one. With c = 5 and entry 2 shown, 0 and 1 stay while 2 and 3 become 3 and 4. The result is at
  // most c - 1, so it is a valid index even if shownIndex_ is out of date.
  const int r = d(rng_);
  return r >= shownIndex_ ? r + 1 : r;
}

void TSlideShow::musicStep(const QString& path) {
  const QString file = MusicFor(path, [this](const QString& f) { return host_.Exists(f); });
  if (!file.isEmpty()) {
    media_.StopMusic();
    musicPlaying = false;
    if (music) {
      QString why;
      if (media_.PlayMusic(file, &why)) musicPlaying = true;
      else host_.Label1(QFileInfo(file).fileName() + QStringLiteral(": ") + why, true);
    }
  } else if (musicPerPicture) {
    media_.StopMusic();
    musicPlaying = false;
  }
}

void TSlideShow::Step() {
  // The timer stops first and starts again only after ShowPicture has returned, so the time spent
  // loading does not shorten the interval.
  host_.StopTimer();
  digits = -1;
  media_.StopMusic();
  musicPlaying = false;
  const int c = int(list_.size());
  // Going forward, p may reach c, which marks the end of the list; going back, it stops at 0.
  if (p < c && forward) ++p;
  else if (!forward && p > 0) --p;
  media_.StopVideo();
  if (p >= 0 && p < c) {
    // The draw replaces p itself, so a later step or jump counts from the drawn entry.
    if (random) p = DrawRandom(c);
    const QString path = list_[p];
    // A file with a video suffix but 10 bytes or fewer takes the picture path, with its interval
    // timer.
    const bool video = IsVideoEntry(path) && host_.Size(path) > 10;
    if (!video) {
      host_.ShowPicture(path, transitions);
      host_.Progress(p + 1, c);
    } else {
      host_.BlurShown();
    }
    shownIndex_ = p;
    musicStep(path);
    host_.Label2(showNames ? Counter(true) : QString(), showNames);
    if (!video) {
      host_.StartTimer(intervalMs);
    } else {
      QString why;
      if (!media_.PlayVideo(path, &why)) {
        // The show goes on without it.
        host_.Label1(QFileInfo(path).fileName() + QStringLiteral(": ") + why, true);
        // A playing video gets no interval timer here. One that cannot start gets it, so the show
        // moves on; the early return keeps the reason visible, which the last line of Step would
        // hide.
        host_.StartTimer(intervalMs);
        return;
      }
    }
  } else if (repeat) {
    p = forward ? 0 : c;
    host_.StartTimer(intervalMs);
  }
  host_.Label1(QString(), false);
}

QString TSlideShow::HelpText() const {
  return QStringLiteral(
      "H = diese Hilfe\rB = Bildzähler an/aus, Video-Pause\rK = Bild kopieren\rM = Musik an/aus\rN = Datei Namen anzeigen "
      "an/aus\rP = Musik nur pro Bild\rT = Überblendung an/aus\rW = Wiederholung ein/aus\rZ = Zufall an/aus\r+/- = "
      "Bildwechsel schneller o. langsamer um 0.5 Sek\r1..999(Alpha Tastatur)    = Bildwechsel nach x Sek.\rPfeiltasten o. "
      "Mausbutton = Bild vor, Bild zurück\rEnter     = Slideshow Start oder Slideshow weiter\rLeertaste = Slideshow Pause "
      "o. nächstes Bild\rESC       = Slideshow beenden\rEntf.     = Bild löschen");
}

QString TSlideShow::Key(int key, const QString& text, bool keypad) {
  const int c = int(list_.size());
  // Taken before a command moves p, so copy, delete, music and video pause work on the entry that
  // was current when the key arrived. It is empty when p is past the end or the list is empty.
  const QString path = p >= 0 && p < c ? list_[p] : QString();
  host_.Label2(Counter(true), showNames);
  // This silences the music for each key, also for one that only toggles a setting. Commands that
  // call Step start it again through musicStep.
  media_.StopMusic();
  musicPlaying = false;
  QString status;
  auto is = [&](std::initializer_list<int> keys) {
    for (int k : keys)
      if (k == key) return true;
    return false;
  };
  const bool digit = !keypad && key >= Qt::Key_0 && key <= Qt::Key_9;
  const bool up = is({Qt::Key_Up}) || (keypad && key == Qt::Key_8) || key == Qt::Key_Plus || text == QLatin1String("+");
  const bool down = is({Qt::Key_Down}) || (keypad && key == Qt::Key_2) || key == Qt::Key_Minus || text == QLatin1String("-");
  if (digit) {
    const int d = key - Qt::Key_0;
    // -1 means no number is open. Typing 1, 2, 5 sets 1, 12 and then 125 seconds, each at once. A
    // leading 0 sets nothing, and a step in between closes the number.
    if (digits < 0) digits = d;
    else if (digits < 100) digits = digits * 10 + d;
    if (digits > 0) {
      SetInterval(digits * 1000);
      host_.Label1(QStringLiteral("Press H for Help!, Time:") + intervalText() + QStringLiteral(" sec., ->"), true);
      host_.StartTimer(intervalMs);
    }
  }
  if (key == Qt::Key_K) {
    host_.StopTimer();
    host_.Label2(Counter(true), true);
    host_.OpenCopyWindow(path);
    host_.Label2(QString(), false);
  }
  if (key == Qt::Key_Delete) {
    host_.StopTimer();
    host_.Label2(Counter(true), true);
    const QString q = QStringLiteral("Soll das aktuelle Bild\n-> ") + path + QStringLiteral("\n jetzt GELÖSCHT werden !!!");
    // Existence is checked after the answer, since the file may vanish while the question is open.
    if (!path.isEmpty() && host_.AskYesNo(q) && host_.Exists(path)) {
      if (host_.Remove(path)) {
        loeschen = true;
        list_.removeAt(p);
        // Steps back so that the next forward step finds the entry that moved up: deleting entry 3
        // puts the old 4 at 3, p becomes 2, and Step goes to 3.
        if (p > 0) --p;
      } else {
        host_.Message(QStringLiteral("Fehler ! Datei konnte nicht gelöscht werden !!!"));
      }
    }
    host_.Label2(QString(), false);
  }
  if (up) {
    SetInterval(intervalMs + 500);
    host_.StartTimer(intervalMs);
  }
  if (down) {
    if (intervalMs > kMinIntervalMs) SetInterval(intervalMs - 500);
    host_.StartTimer(intervalMs);
  }
  if (key == Qt::Key_Z) {
    random = !random;
    status += random ? QStringLiteral(" Zufall") : QStringLiteral(" kein Zufall");
  }
  if (key == Qt::Key_T || text == QLatin1String("#")) {
    transitions = !transitions;
    status += transitions ? QStringLiteral(" Überblendung") : QStringLiteral(" keine Überblendung");
  }
  if (key == Qt::Key_Escape || key == Qt::Key_Control) {
    media_.StopMusic();
    host_.StopTimer();
    media_.StopVideo();
    // The maximum is kept at 1 or more for an empty list.
    host_.Progress(0, std::max(1, c));
    host_.Close();
    return status;
  }
  if (is({Qt::Key_PageUp, Qt::Key_Left}) || (keypad && key == Qt::Key_4)) {
    // The direction stays after the key, so later ticks go on backwards until a forward command.
    forward = false;
    status += QStringLiteral(" <--");
    repeat = false;
    Step();
  }
  if (is({Qt::Key_PageDown, Qt::Key_Right}) || (keypad && key == Qt::Key_6)) {
    forward = true;
    status += QStringLiteral(" -->");
    repeat = false;
    // On the last entry the key does not step, which would carry p past the end.
    if (p < c - 1) Step();
  }
  if (keypad && key == Qt::Key_3) {
    forward = false;
    // Goes back four and leaves the fifth to Step: 12 becomes 8, then 7. Below 5 it goes to 0,
    // where Step stays.
    p = p < 5 ? 0 : p - 4;
    status += QStringLiteral(" 5<--");
    Step();
    host_.StartTimer(intervalMs);
  }
  if (keypad && key == Qt::Key_9) {
    forward = true;
    // Where five more entries follow, four are added here and the fifth by Step: 2 becomes 6, then
    // 7.
    p = p < c - 5 ? p + 4 : c - 1;
    status += QStringLiteral(" 5-->");
    Step();
    host_.StartTimer(intervalMs);
  }
  if (key == Qt::Key_End || (keypad && key == Qt::Key_1) || key == Qt::Key_MediaNext) {
    forward = true;
    // Stops one short so that Step lands on the last entry: with c = 20, p becomes 18, then 19.
    if (p < c - 1) p = c - 2;
    status += QStringLiteral(" -->") + QString::number(p);
    Step();
    host_.StartTimer(intervalMs);
  }
  if (key == Qt::Key_Home || (keypad && key == Qt::Key_7) || key == Qt::Key_MediaPrevious) {
    forward = false;
    // Step counts back from 1 to 0 before it checks the range, so this also works for a list of
    // one entry.
    p = 1;
    status += QStringLiteral(" -->0");
    Step();
    host_.StartTimer(intervalMs);
  }
  const bool space = key == Qt::Key_Space || key == Qt::Key_MediaStop;
  if (space) {
    if (!host_.TimerRunning()) {
      forward = true;
      if (media_.VideoPlaying()) media_.PauseVideo(false);
      else Step();
      host_.StartTimer(intervalMs);
    } else {
      if (media_.VideoPlaying()) media_.PauseVideo(true);
      host_.StopTimer();
    }
    if (!host_.TimerRunning()) status = QStringLiteral("SlideShow waiting...");
  }
  if (host_.TimerRunning()) status += QStringLiteral("Intervall = ") + intervalText() + QStringLiteral(" sec.");
  if (key == Qt::Key_W) {
    repeat = !repeat;
    status += repeat ? QStringLiteral(", Repeat on") : QStringLiteral(", Repeat off");
  }
  if (key == Qt::Key_P) musicPerPicture = !musicPerPicture;
  if (key == Qt::Key_M) {
    music = !music;
    status += music ? QStringLiteral(", Music on") : QStringLiteral(", Music off");
    const QString file = MusicFor(path, [this](const QString& f) { return host_.Exists(f); });
    QString why;
    if (!file.isEmpty() && music) musicPlaying = media_.PlayMusic(file, &why);
    else media_.StopMusic();
  }
  if (key == Qt::Key_N || key == Qt::Key_B) {
    if (key == Qt::Key_B) {
      // Uses the same size limit as Step, so B pauses or resumes only what Step treats as a video
      // and otherwise switches the counter.
      if (!IsVideoEntry(path) || host_.Size(path) <= 10) counterOnly = !counterOnly;
      else media_.PauseVideo(media_.VideoPlaying());
    } else {
      showNames = !showNames;
    }
    // counterOnly wins over showNames: with both on, the label shows the counter without the path.
    host_.Label2(!showNames && !counterOnly ? QString() : Counter(!counterOnly), showNames || counterOnly);
  }
  if (key == Qt::Key_H || key == Qt::Key_F1) {
    host_.Message(HelpText());
    host_.StopTimer();
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    forward = true;
    status = QStringLiteral("SlideShow läuft... ") + intervalText() + QStringLiteral(" sec.");
    Step();
  }
  if (space) status = QStringLiteral("Leertaste, Slideshow halt oder nächstes Bild, Enter für Slideshow weiter !");
  // After three digits the number is complete, so a fourth digit starts a new one.
  if (digits > 99) digits = -1;
  return status;
}

}  // namespace slideshow
