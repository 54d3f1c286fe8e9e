#pragma once
// The slide show's rules without a window: the position in the selection
// list, the step algorithm (forward and back, repeat, random, video entries,
// music beside the pictures), the key commands with their status texts, the
// digit accumulator for the interval and the Delete question. The window
// (TSnap_Form) is the host: it shows pictures, runs the timers and labels
// and answers questions; playback goes through the TMediaPlayback seam, so
// tests run the rules with a fake host and fake playback.
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

namespace slideshow {

// Music and video of the show.
class TMediaPlayback {
public:
  virtual ~TMediaPlayback() = default;
  // False with the reason when it cannot start; the show goes on.
  virtual bool PlayMusic(const QString& file, QString* why) = 0;
  virtual void StopMusic() = 0;
  virtual bool PlayVideo(const QString& file, QString* why) = 0;
  virtual void StopVideo() = 0;
  virtual void PauseVideo(bool paused) = 0;
  virtual bool VideoPlaying() const = 0;
};

// What the rules ask of the window.
class TSlideHost {
public:
  virtual ~TSlideHost() = default;
  virtual void ShowPicture(const QString& path, bool transition) = 0;  // loaded, turned upright, shown
  virtual void BlurShown() = 0;                                        // a video entry: the picture blurred
  virtual void StartTimer(int intervalMs) = 0;
  virtual void StopTimer() = 0;
  virtual bool TimerRunning() const = 0;
  virtual void Label1(const QString& text, bool visible) = 0;
  virtual void Label2(const QString& text, bool visible) = 0;
  virtual void Progress(int position, int maximum) = 0;
  virtual bool AskYesNo(const QString& question) = 0;
  virtual void Message(const QString& text) = 0;
  virtual bool Exists(const QString& path) const = 0;
  virtual qint64 Size(const QString& path) const = 0;
  virtual bool Remove(const QString& path) = 0;
  virtual void OpenCopyWindow(const QString& path) = 0;
  virtual void Close() = 0;
};

// An entry the show plays as a video: .AVI, .MPG or .MP4 (any case).
bool IsVideoEntry(const QString& path);
// The music beside a picture: the same name with .MP3, else .WAV, else none.
QString MusicFor(const QString& path, const std::function<bool(const QString&)>& exists);
// The turn an EXIF orientation asks for, in degrees counter-clockwise (8:
// 90, 6: -90, else 0); none when the user comment contains "Mervalo".
int OrientationTurn(int orientation, const QString& userComment);
// The code the key table numbers a key by (Esc 27, Page Down 34, numpad 6
// 102, "+" 187, ...): what Label4 and StaticText1 show of the last key.
// Letters and digits are their character codes; a key outside the table
// gives its Qt code when that is a character, else 0.
int KeyCode(int key, const QString& text, bool keypad);

class TSlideShow {
public:
  TSlideShow(TSlideHost& host, TMediaPlayback& media, QStringList& list);

  // The show's state, named as the window's keys speak of it.
  int p = 0;
  bool forward = true, showNames = false, counterOnly = false, repeat = false, random = false, transitions = false;
  bool music = true, musicPerPicture = false, musicPlaying = false;
  int digits = -1;
  int intervalMs = 15000;
  bool loeschen = false;
  static constexpr int kMinIntervalMs = 1000;

  void SetInterval(int ms) { intervalMs = std::max(kMinIntervalMs, ms); }
  // The window is activated for a show of the list.
  void Activate(bool firstActivation);
  // One step (the step timer's tick).
  void Step();
  // A key; returns the status text Label1 shows. key is a Qt key code,
  // text what the key produced ("+", "-", "#" on any layout).
  QString Key(int key, const QString& text, bool keypad);
  QString HelpText() const;
  // The random draw of a step: any entry but the one shown (when c > 1).
  int DrawRandom(int c);
  void Seed(unsigned s) { rng_.seed(s); }
  QString Counter(bool withPath) const;

private:
  void musicStep(const QString& path);
  QString intervalText() const;
  TSlideHost& host_;
  TMediaPlayback& media_;
  QStringList& list_;
  std::mt19937 rng_{12345};
  int shownIndex_ = -1;  // the entry on the screen
};

}  // namespace slideshow
