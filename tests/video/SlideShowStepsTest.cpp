// The slide show's rules with a fake window and fake playback: steps,
// repeat, random, Delete, video entries, music, EXIF turns, the interval keys.
#include <gtest/gtest.h>

#include <QSet>
#include <set>
#include <Qt>
#include <map>

#include "video/SlideShowSteps.h"

using namespace slideshow;

namespace {

// Drives the slide show step by step, without a window, a player or a clock. The show reaches the
// outside only through its host and its media player; the fakes here write down each picture,
// question, message and file played, and answer from fields that a test sets beforehand. A rig
// ties them to a list of entries. The tests then call Step, as the timer would, or Key, as the
// keyboard would, and compare the records and the position p with the rule in question.
struct FakeMedia : TMediaPlayback {
  QStringList music, videos;
  bool failVideo = false, playing = false, paused = false;
  int musicStops = 0;
  bool PlayMusic(const QString& f, QString*) override {
    music << f;
    return true;
  }
  void StopMusic() override { ++musicStops; }
  // The file is noted before the failure is decided, so a failed attempt is on record too. The
  // reason is written without a test for null, so the caller has to pass a string.
  bool PlayVideo(const QString& f, QString* why) override {
    videos << f;
    if (failVideo) {
      *why = "no decoder";
      return false;
    }
    playing = true;
    return true;
  }
  void StopVideo() override { playing = false; }
  void PauseVideo(bool p) override { paused = p; }
  bool VideoPlaying() const override { return playing; }
};

struct FakeHost : TSlideHost {
  QStringList shown;
  int blurred = 0;
  bool timer = false;
  int interval = 0;
  QString label1, label2;
  bool answer = true, removeOk = true, closed = false;
  QStringList asked, messages, copies, removed;
  std::map<QString, qint64> files;  // path -> size
  void ShowPicture(const QString& path, bool) override { shown << path; }
  void BlurShown() override { ++blurred; }
  // Only notes the state and the interval. Nothing fires by itself, so the show moves just when a
  // test calls it.
  void StartTimer(int ms) override {
    timer = true;
    interval = ms;
  }
  void StopTimer() override { timer = false; }
  bool TimerRunning() const override { return timer; }
  void Label1(const QString& t, bool) override { label1 = t; }
  void Label2(const QString& t, bool) override { label2 = t; }
  void Progress(int, int) override {}
  bool AskYesNo(const QString& q) override {
    asked << q;
    return answer;
  }
  void Message(const QString& t) override { messages << t; }
  bool Exists(const QString& p) const override { return files.count(p) > 0; }
  // A missing file has the size -1, which keeps it apart from an empty one with 0.
  qint64 Size(const QString& p) const override { return files.count(p) ? files.at(p) : -1; }
  bool Remove(const QString& p) override {
    if (!removeOk) return false;
    removed << p;
    files.erase(p);
    return true;
  }
  void OpenCopyWindow(const QString& p) override { copies << p; }
  void Close() override { closed = true; }
};

// The order of the members matters: the show is built from the host, the media player and the
// list, so these must stand before it. It works on this very list, which is why a deletion can be
// seen in it afterwards.
struct Rig {
  FakeHost host;
  FakeMedia media;
  QStringList list;
  TSlideShow show{host, media, list};
  explicit Rig(int n) {
    for (int i = 0; i < n; ++i) {
      list << QStringLiteral("/p/pic%1.jpg").arg(i);
      host.files[list.back()] = 1000;
    }
  }
  // Gives an empty string as long as no picture has been shown.
  QString Shown() const { return host.shown.isEmpty() ? QString() : host.shown.back(); }
};

TEST(SlideShowSteps, ActivationShowsTheFirstAndEnterStartsTheShow) {
  Rig r(3);
  r.show.Activate(true);
  EXPECT_EQ(r.Shown(), "/p/pic0.jpg");
  EXPECT_EQ(r.host.messages, QStringList{"Für Hilfe, Taste H drücken !"});
  r.show.Step();  // not yet started: stays on the first entry
  EXPECT_EQ(r.Shown(), "/p/pic0.jpg");
  // Enter does not wait for the timer: it shows the second entry at once, starts the timer and
  // returns the status line with the interval, here still the 15 seconds it begins with.
  const QString status = r.show.Key(Qt::Key_Return, "\r", false);
  EXPECT_EQ(r.Shown(), "/p/pic1.jpg");
  EXPECT_EQ(status, "SlideShow läuft... 15.0 sec.");
  EXPECT_TRUE(r.host.timer);
}

TEST(SlideShowSteps, RepeatRestartsAtTheSecondEntry) {
  Rig r(3);
  r.show.Activate(false);
  r.show.Key(Qt::Key_W, "w", false);
  ASSERT_TRUE(r.show.repeat);
  // Sets the show going directly, without Enter, which would already take a step of its own.
  r.show.forward = true;
  r.show.Step();
  r.show.Step();
  EXPECT_EQ(r.Shown(), "/p/pic2.jpg");
  r.show.Step();  // beyond the end: back to the start, the timer goes on
  EXPECT_EQ(r.show.p, 0);
  EXPECT_TRUE(r.host.timer);
  // The position has run 0, 1, 2, 0, so the new round goes on with entry 1.
  r.show.Step();
  EXPECT_EQ(r.Shown(), "/p/pic1.jpg");
  // Without repeat the show rests at the end.
  Rig s(2);
  s.show.forward = true;
  s.show.Step();
  // The first step showed the second and last entry; this one finds nothing more and stops the
  // timer.
  s.show.Step();
  EXPECT_FALSE(s.host.timer);
}

TEST(SlideShowSteps, RandomCoversEveryEntryAndNeverRepeatsTheShownOne) {
  Rig r(7);
  r.show.random = true;
  r.show.forward = true;
  QSet<QString> seen;
  QString last;
  for (int i = 0; i < 1000; ++i) {
    // Put back before each draw, so the position never reaches the end and says nothing about the
    // last picture. The show has to know in another way which one it showed.
    r.show.p = 0;
    r.show.Step();
    seen.insert(r.Shown());
    EXPECT_NE(r.Shown(), last) << "draw " << i;
    last = r.Shown();
  }
  // After 1000 draws from seven entries a missing one is no accident; it would point to a range
  // that ends one too early.
  EXPECT_EQ(seen.size(), 7) << "the last entry is never drawn?";
  // With a single entry there is no other to draw. The show must display it again and not search
  // for a different one for ever.
  Rig one(1);
  one.show.random = true;
  one.show.forward = false;
  one.show.Step();
  EXPECT_EQ(one.Shown(), "/p/pic0.jpg");
}

TEST(SlideShowSteps, DeleteAsksAndRemovesTheLastEntry) {
  Rig r(3);
  r.show.p = 2;
  r.host.answer = true;
  r.show.Key(Qt::Key_Delete, QString(), false);
  ASSERT_EQ(r.host.asked.size(), 1);
  EXPECT_EQ(r.host.asked[0], "Soll das aktuelle Bild\n-> /p/pic2.jpg\n jetzt GELÖSCHT werden !!!");
  EXPECT_EQ(r.host.removed, QStringList{"/p/pic2.jpg"});
  EXPECT_EQ(r.list.size(), 2);
  // The last entry is gone, so the position moves from 2 to 1, the new end of the list, and stays
  // valid.
  EXPECT_EQ(r.show.p, 1);
  EXPECT_TRUE(r.show.loeschen);
  // No: nothing goes; a failed removal says so.
  r.host.answer = false;
  r.show.Key(Qt::Key_Delete, QString(), false);
  EXPECT_EQ(r.list.size(), 2);
  r.host.answer = true;
  // The user agrees but the file cannot be removed. Its entry must then stay in the list, since
  // the file is still there.
  r.host.removeOk = false;
  r.show.Key(Qt::Key_Delete, QString(), false);
  EXPECT_EQ(r.list.size(), 2);
  EXPECT_TRUE(r.host.messages.contains("Fehler ! Datei konnte nicht gelöscht werden !!!"));
}

TEST(SlideShowSteps, VideosPlayAndTinyOnesShowAsPictures) {
  Rig r(0);
  r.list << "/p/a.jpg" << "/p/clip.MP4" << "/p/fake.avi" << "/p/b.jpg";
  // The sizes decide here: 5000 bytes make the clip a video, 5 bytes do not. The ending in
  // capitals must be recognised as well.
  r.host.files = {{"/p/a.jpg", 500}, {"/p/clip.MP4", 5000}, {"/p/fake.avi", 5}, {"/p/b.jpg", 500}};
  r.show.forward = true;
  r.show.Step();  // the clip
  // The position starts at 0, so the first step goes to entry 1. The picture still on the screen
  // is blurred once as the video starts.
  EXPECT_EQ(r.host.blurred, 1);
  EXPECT_EQ(r.media.videos, QStringList{"/p/clip.MP4"});
  EXPECT_FALSE(r.host.timer) << "the timer runs beside a playing video";
  r.show.Step();  // 5 bytes: a picture
  EXPECT_EQ(r.Shown(), "/p/fake.avi");
  EXPECT_TRUE(r.host.timer);
  // A video that cannot start: the reason shows and the show goes on.
  Rig f(0);
  f.list << "/p/x.jpg" << "/p/y.mpg";
  f.host.files = {{"/p/x.jpg", 500}, {"/p/y.mpg", 9999}};
  f.media.failVideo = true;
  f.show.forward = true;
  f.show.Step();
  // The message names the file without its folder and adds the reason the player gave. The running
  // timer then carries the show to the next entry.
  EXPECT_EQ(f.host.label1, "y.mpg: no decoder");
  EXPECT_TRUE(f.host.timer);
}

TEST(SlideShowSteps, MusicPrefersMp3AndTheOrientationRule) {
  std::set<QString> there = {"/m/a.MP3", "/m/a.WAV", "/m/b.WAV"};
  auto exists = [&](const QString& f) { return there.count(f) > 0; };
  // Both an MP3 and a WAV exist for this picture, and the MP3 wins; the next picture has just the
  // WAV, the third one nothing.
  EXPECT_EQ(MusicFor("/m/a.jpg", exists), "/m/a.MP3");
  EXPECT_EQ(MusicFor("/m/b.jpg", exists), "/m/b.WAV");
  EXPECT_EQ(MusicFor("/m/c.jpg", exists), "");
  Rig r(2);
  // The show asks the host whether a file exists, so the music has to be entered in its file
  // table.
  r.host.files["/p/pic1.MP3"] = 100;
  r.show.forward = true;
  r.show.Step();
  EXPECT_EQ(r.media.music, QStringList{"/p/pic1.MP3"});
  EXPECT_TRUE(r.show.musicPlaying);

  EXPECT_EQ(OrientationTurn(6, ""), -90);
  EXPECT_EQ(OrientationTurn(8, "holiday"), 90);
  // The program's own name in the text cancels the turn that orientation 6 would otherwise need;
  // another text, as in the line above, changes nothing.
  EXPECT_EQ(OrientationTurn(6, "made with Mervalo"), 0);
  EXPECT_EQ(OrientationTurn(1, ""), 0);
}

TEST(SlideShowSteps, DigitsSetTheIntervalWithItsFloor) {
  Rig r(3);
  auto type = [&](std::initializer_list<int> keys) {
    for (int k : keys) r.show.Key(Qt::Key_0 + k, QString::number(k), false);
  };
  // The digits are read together as seconds: 1, then 12, and with the 0 that follows 120.
  type({1, 2});
  EXPECT_EQ(r.show.intervalMs, 12000);
  EXPECT_EQ(r.host.interval, 12000);
  type({0});
  EXPECT_EQ(r.show.intervalMs, 120000);
  type({5});  // a fourth digit starts anew
  EXPECT_EQ(r.show.intervalMs, 5000);
  // Down never goes below one second; the "-" of any layout counts.
  r.show.SetInterval(1500);
  // One step is 500 ms: 1500 becomes 1000, and the minus after it changes nothing more.
  r.show.Key(Qt::Key_Down, QString(), false);
  EXPECT_EQ(r.show.intervalMs, 1000);
  // The key itself is unknown here, so the typed character has to decide.
  r.show.Key(Qt::Key_unknown, "-", false);
  EXPECT_EQ(r.show.intervalMs, 1000);
  r.show.Key(Qt::Key_unknown, "+", false);
  EXPECT_EQ(r.show.intervalMs, 1500);
  r.show.Key(Qt::Key_8, "8", true);  // keypad 8 is Up, no digit
  EXPECT_EQ(r.show.intervalMs, 2000);
  // The lower limit also holds for a value set directly: 200 is raised to 1000.
  r.show.SetInterval(200);
  EXPECT_EQ(r.show.intervalMs, 1000);
}

TEST(SlideShowSteps, KeysTogglesAndTheirStatusTexts) {
  Rig r(8);
  EXPECT_EQ(r.show.Key(Qt::Key_Z, "z", false), " Zufall");
  EXPECT_EQ(r.show.Key(Qt::Key_unknown, "#", false), " Überblendung");
  EXPECT_TRUE(r.show.transitions);
  // Switched off again, because the checks below expect the order of the list.
  r.show.random = false;
  r.show.p = 3;
  r.show.Key(Qt::Key_End, QString(), false);
  EXPECT_EQ(r.Shown(), "/p/pic7.jpg");
  // From the last entry this key leads to the first one and not to entry 6 just before it.
  r.show.Key(Qt::Key_MediaPrevious, QString(), false);
  EXPECT_EQ(r.Shown(), "/p/pic0.jpg");
  r.show.Key(Qt::Key_K, "k", false);
  EXPECT_EQ(r.host.copies, QStringList{"/p/pic0.jpg"});
  r.show.Key(Qt::Key_H, "h", false);
  EXPECT_TRUE(r.host.messages.back().startsWith("H = diese Hilfe\r"));
  EXPECT_FALSE(r.host.timer);
  r.show.Key(Qt::Key_Escape, QString(), false);
  EXPECT_TRUE(r.host.closed);
}

TEST(SlideShowSteps, KeyCodesAreTheKeyTableNumbers) {
  const struct {
    int key;
    const char* text;
    bool keypad;
    int code;
  } cases[] = {
      {Qt::Key_Escape, "\x1b", false, 27}, {Qt::Key_Return, "\r", false, 13}, {Qt::Key_Space, " ", false, 32},
      {Qt::Key_PageDown, "", false, 34},   {Qt::Key_Delete, "", false, 46},    {Qt::Key_K, "k", false, 75},
      {Qt::Key_5, "5", false, 53},         {Qt::Key_6, "6", true, 102},        {Qt::Key_Plus, "+", true, 107},
      {Qt::Key_Minus, "-", true, 109},     {Qt::Key_Plus, "+", false, 187},     {Qt::Key_NumberSign, "#", false, 186},
      {Qt::Key_F1, "", false, 112},        {Qt::Key_MediaNext, "", false, 176}, {Qt::Key_MediaStop, "", false, 178},
      {Qt::Key_CapsLock, "", false, 0},
  };
  // The same key can have two codes: plus gives 107 on the keypad and 187 elsewhere. Caps Lock
  // stands for keys without an entry, which give 0.
  for (const auto& c : cases) EXPECT_EQ(KeyCode(c.key, QString::fromLatin1(c.text), c.keypad), c.code) << c.key;
}

}  // namespace
