/*
 * Plays a media file on several threads that work as a pipeline. DemuxLoop reads packets into two
 * queues; VideoLoop decodes and filters pictures for PresentLoop, which shows them when the clock
 * says so; AudioLoop resamples and stretches sound into a ring that SDL's callback empties through
 * Fill. They share the state under the mutex m and wake one another through cv. A seek raises
 * serial, and whatever carries an older serial is dropped. Open sets everything up before it
 * starts the threads, and Close joins them before anything is freed.
 */
#include "video/player/PlayerEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>
#include <soundtouch/SoundTouch.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "video/AvDecode.h"
#include "video/player/PlayerTexts.h"

namespace player {

namespace {

// Steady time: setting the system clock does not move playback. The value has no meaning of its
// own, only differences between two calls do.
int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QString AvError(int code) { return video::AvErrorText(code); }

constexpr size_t kMaxVideoPackets = 96;
constexpr size_t kMaxAudioPackets = 256;
constexpr int64_t kAudioBufferUs = 200000;  // decoded audio kept ahead of the device

// SDL's audio is started once for the program and stays up.
bool EnsureSdlAudio(QString* error) {
  // A failed start is remembered as well: later calls do not try again but give the same reason.
  static std::once_flag once;
  static bool ok = false;
  static QString why;
  std::call_once(once, [] {
    ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) why = QString::fromUtf8(SDL_GetError());
  });
  if (!ok && error) *error = why;
  return ok;
}

// The entry owns its packet. Whoever pops it must free it, and FreeQueue frees what is left. The
// serial tells the decoder whether a seek lies between two packets.
struct TPacket {
  AVPacket* pkt = nullptr;  // null: the end of the stream
  int serial = 0;
};

// The frame is a reference of its own, freed by PresentLoop after showing, or by a seek or Stop
// while it still waits in pq.
struct TShown {
  AVFrame* frame = nullptr;  // null: the end of the stream
  int64_t ptsUs = 0;
  int serial = 0;
};

// VideoLoop waits while this many frames are queued, which bounds the memory for decoded pictures.
// The end marker is queued without regard to the limit.
constexpr size_t kPresentQueue = 3;

// The media time of the next unplayed frame is mediaUs + offset * tempo * 1000000 / rate. At tempo
// 2 and 48000 Hz, an offset of 4800 frames has taken 0.1 s to play but lies 200000 us further on
// in the media.
struct TChunk {
  std::vector<int16_t> samples;  // interleaved
  size_t offset = 0;             // frames already played
  int64_t mediaUs = 0;           // media time of frame 0
  double tempo = 1;              // media time per played time
  int serial = 0;
};

}  // namespace

struct TPlayerEngine::TImpl {
  TPlayerEngine* owner = nullptr;
  AVFormatContext* fmt = nullptr;
  int vStream = -1, aStream = -1;
  AVCodecContext* vDec = nullptr;
  AVCodecContext* aDec = nullptr;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* src = nullptr;
  AVFilterContext* sink = nullptr;
  std::set<std::string> filterNames;
  SwrContext* swr = nullptr;
  SDL_AudioDeviceID dev = 0;
  SDL_AudioSpec have{};
  soundtouch::SoundTouch tempo;
  bool tempoActive = false;
  double tempoValue = 1;
  video::TRgbConverter rgb;  // the presenter's
  std::vector<QImage> pool;  // the presenter's pictures, reused once nobody holds them
  TOpenOptions options;

  mutable std::mutex m;
  std::condition_variable cv;
  bool quit = false;
  bool paused = false;
  bool stepReq = false;
  bool showNext = false;  // the first frame after a seek shows without waiting
  bool seekReq = false;
  int64_t seekPos = 0;
  bool seekBytes = false;
  // Raised by DemuxLoop for each seek while it empties the queues, under the same lock. A thread
  // that worked without m compares its own copy with this one before it hands anything on.
  int serial = 0;
  int64_t seekTarget = INT64_MIN;  // frames before it are decoded, not shown
  bool demuxEof = false;
  std::deque<TPacket> vq, aq;
  std::deque<TShown> pq;  // filtered frames waiting to be shown
  // The filter is "hue" at b 0, s 1, H 0: an identity, which frames pass by.
  std::atomic<bool> identity{false};
  // The hue filter's present values, read from the filter text by BuildGraph and then followed by
  // SendFilterCommand, so that identity can be worked out without asking the filter.
  double hueB = 0, hueS = 1, hueH = 0;
  bool hueOnly = false;
  std::deque<TChunk> ring;
  // How long the ring's unplayed sound lasts at the device, in played and not in media time;
  // AudioLoop waits on it.
  int64_t ringUs = 0;
  double speed = 1;
  TSync sync = TSync::Audio;
  int64_t extMedia = 0, extWall = 0;  // the external clock's anchor
  // While audValid is set, the sound of media time audMedia is heard at wall time audWall, which
  // may lie slightly ahead of now.
  bool audValid = false;
  int64_t audMedia = 0, audWall = 0;
  int volume = SDL_MIX_MAXVOLUME;
  bool mute = false;
  std::vector<std::array<QString, 3>> commands;
  QImage current;
  int64_t currentPts = kNoTime;
  bool videoDone = false, audioDone = false, ended = false;
  int framesShown = 0;
  bool logging = false;
  std::vector<TClockEvent> clockLog;

  std::thread demuxThread, videoThread, presentThread, audioThread;

  // ---- clocks (m held) ----
  int64_t ExternalClock(int64_t now) const {
    // While paused the clock stands at its anchor. Otherwise it runs on at the speed: from an
    // anchor at 5000000 us, 100000 us later at speed 2 gives 5200000.
    if (paused) return extMedia;
    return extMedia + int64_t(double(now - extWall) * speed);
  }
  // The sound leads only at normal speed and once Fill has timed a buffer. In every other case the
  // external clock leads, and Fill makes the sound follow it.
  bool AudioMaster() const { return sync == TSync::Audio && dev != 0 && audValid && speed == 1.0; }
  int64_t MasterClock(int64_t now) const {
    if (AudioMaster()) return audMedia + int64_t(double(now - audWall) * speed);
    return ExternalClock(now);
  }
  // Pausing and changes of speed or sync call this with the master clock's value before they
  // change the setting, so that the time already played is counted under the old one and the clock
  // does not jump.
  void Rebase(int64_t media, int64_t now) {
    extMedia = media;
    extWall = now;
  }
  // The handler runs on the thread that logs. For a failed seek that is the demuxer with m held,
  // so it must not call engine methods that lock m.
  void Log(const QString& s, bool error) {
    if (owner->OnLog) owner->OnLog(s, error);
  }
  void State(const QString& s) {
    if (owner->OnState) owner->OnState(s);
  }

  // End markers need no special case, because av_packet_free accepts a null packet.
  void FreeQueue(std::deque<TPacket>& q) {
    for (TPacket& p : q) av_packet_free(&p.pkt);
    q.clear();
  }

  // ---- demux ----
  void DemuxLoop() {
    AVPacket* pkt = av_packet_alloc();
    std::unique_lock lk(m);
    while (!quit) {
      // Seeks that arrive before the loop gets here merge, and the last position wins. The request
      // is copied because Seek may change it while the file is being positioned without the lock.
      if (seekReq) {
        seekReq = false;
        const int64_t pos = seekPos;
        const bool bytes = seekBytes;
        lk.unlock();
        int r;
        if (bytes) {
          r = avformat_seek_file(fmt, -1, INT64_MIN, pos, INT64_MAX, AVSEEK_FLAG_BYTE);
        } else {
          // Positions count from the start of the file's content, while FFmpeg wants the
          // container's own time. With a start_time of 1400000, position 10000000 becomes
          // 11400000.
          const int64_t ts = av_rescale_q(pos, AVRational{1, 1000000}, AV_TIME_BASE_Q) +
                             (fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0);
          // The first try allows no landing behind the target, so the frames leading up to it can
          // be decoded and skipped. Only when that fails is a later place accepted.
          r = avformat_seek_file(fmt, -1, INT64_MIN, ts, ts, 0);
          if (r < 0) r = avformat_seek_file(fmt, -1, INT64_MIN, ts, INT64_MAX, 0);
        }
        lk.lock();
        if (r < 0) Log(QStringLiteral("seek failed: %1").arg(AvError(r)), false);
        // The queues are emptied and the serial raised under one lock. Otherwise another thread
        // could take an old packet or frame for one of the new place.
        FreeQueue(vq);
        FreeQueue(aq);
        for (TShown& f : pq) av_frame_free(&f.frame);
        pq.clear();
        ring.clear();
        ringUs = 0;
        ++serial;
        // A byte position tells no time, so nothing is skipped after it, and the clock keeps its
        // old anchor until Present moves it to the first frame shown.
        seekTarget = bytes ? INT64_MIN : pos;
        demuxEof = false;
        // A stream that is not played counts as finished from the start; otherwise CheckEnd would
        // wait for it and the end would never be reported.
        videoDone = vStream < 0;
        audioDone = dev == 0;
        ended = false;
        showNext = true;
        audValid = false;
        Rebase(bytes ? extMedia : pos, NowUs());
        cv.notify_all();
        continue;
      }
      // Either full queue stops the reading for both streams. After the end of the file the loop
      // keeps waiting here, so that a later seek can start it again.
      if (demuxEof || vq.size() >= kMaxVideoPackets || aq.size() >= kMaxAudioPackets) {
        cv.wait_for(lk, std::chrono::milliseconds(10));
        continue;
      }
      const int s = serial;
      lk.unlock();
      const int r = av_read_frame(fmt, pkt);
      lk.lock();
      if (s != serial) {  // a seek came meanwhile: this packet is of the old place
        if (r >= 0) av_packet_unref(pkt);
        continue;
      }
      if (r < 0) {
        // Every read error counts as the end of the file. The null packets travel behind the last
        // real ones and make the decoders give out the frames they still hold.
        demuxEof = true;
        if (vStream >= 0) vq.push_back(TPacket{nullptr, serial});
        if (aStream >= 0) aq.push_back(TPacket{nullptr, serial});
        cv.notify_all();
        continue;
      }
      if (pkt->stream_index == vStream) {
        // The clone holds its own reference, so pkt can be cleared and reused for the next read.
        vq.push_back(TPacket{av_packet_clone(pkt), serial});
      } else if (pkt->stream_index == aStream && dev != 0) {
        // Without a device no thread empties aq; sound packets queued all the same would fill it
        // and stop the reading of the video too.
        aq.push_back(TPacket{av_packet_clone(pkt), serial});
      }
      av_packet_unref(pkt);
      cv.notify_all();
    }
    lk.unlock();
    av_packet_free(&pkt);
  }

  // Waits for the next packet of q; false when quitting.
  bool NextPacket(std::deque<TPacket>& q, TPacket& out) {
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return quit || !q.empty(); });
    if (quit) return false;
    out = q.front();
    q.pop_front();
    // Wakes the demuxer, which may be waiting for room in the queue.
    cv.notify_all();
    return true;
  }

  // ---- video ----
  QImage Convert(const AVFrame* f) {
    const int w = f->width, h = f->height;
    if (w <= 0 || h <= 0 || w > video::kMaxFrameSide || h > video::kMaxFrameSide) return QImage();
    // A picture of the pool that nobody holds any more, else a new one: a
    // fresh 8-MB picture per frame costs its page faults every time.
    QImage* target = nullptr;
    for (QImage& p : pool)
      if (p.width() == w && p.height() == h && p.isDetached()) {
        // A detached picture is one that nobody else refers to. Those still held by current or by
        // the host are passed over, so their pixels do not change under the holder.
        target = &p;
        break;
      }
    if (!target) {
      QImage fresh(w, h, QImage::Format_RGB32);
      if (fresh.isNull()) return fresh;
      // Keeps the pool at six pictures. Dropping the oldest does not harm whoever still shows it,
      // since QImage shares its data by reference count.
      if (pool.size() >= 6) pool.erase(pool.begin());
      pool.push_back(std::move(fresh));
      target = &pool.back();
    }
    QImage& img = *target;  // written while only the pool holds it: no copy
    // One converter on the presenter's thread: it overlaps the decoder's
    // threads already, and splitting it into bands on more threads only made
    // it wait for them on a busy machine.
    QString why;
    if (!rgb.Convert(f, img, SWS_POINT, &why)) return QImage();
    // The returned copy shares its pixels with the pool's entry, and that marks the entry as taken
    // until the last holder lets go.
    return img;
  }

  void ApplyCommands() {
    std::vector<std::array<QString, 3>> todo;
    {
      std::lock_guard lk(m);
      // The list is taken over under the lock, but the commands are sent without it. They run on
      // the decoding thread, which also feeds the graph, so graph calls do not overlap while
      // playing.
      todo.swap(commands);
    }
    for (const auto& c : todo) {
      char res[256] = {};
      const int r = avfilter_graph_send_command(graph, c[0].toUtf8().constData(), c[1].toUtf8().constData(),
                                                c[2].toUtf8().constData(), res, sizeof res, 0);
      if (r < 0) Log(QStringLiteral("filter command %1 %2 %3: %4").arg(c[0], c[1], c[2], AvError(r)), false);
    }
  }

  // Shows one filtered frame when its time has come; false when a seek or
  // the end of the engine made it stale.
  void Present(AVFrame* f, int64_t pts, int frameSerial) {
    {
      // Checked before the hook and the conversion, to spare that work for frames that will not be
      // shown.
      std::lock_guard lk(m);
      if (frameSerial != serial || quit) return;
      // Up to 1 ms before the target still counts as reached: for a target of 2000000, a frame at
      // 1999500 is shown and one at 1998000 is not.
      if (seekTarget != INT64_MIN && pts < seekTarget - 1000) return;  // before the seek's target: not shown
    }
    if (owner->FrameHook) owner->FrameHook(f->data[0], f->linesize[0], f->width, f->height);
    const QImage img = Convert(f);
    std::unique_lock lk(m);
    bool stepped = false;
    if (!options.freeRun) {
      for (;;) {
        if (quit || frameSerial != serial) return;
        // Comes before the test for pause, so a seek while paused still shows its picture.
        if (showNext) break;
        if (paused) {
          if (stepReq) {
            // Used up by this one frame; the next one waits in the pause again.
            stepReq = false;
            stepped = true;
            break;
          }
          cv.wait_for(lk, std::chrono::milliseconds(10));
          continue;
        }
        const int64_t now = NowUs();
        const int64_t due = pts - MasterClock(now);
        if (due <= 0) break;
        // due is media time, and dividing by the speed gives the real wait: 8000 us at speed 2 are
        // 4000 us. The wait is cut to 10 ms at most and the clock read again, because the sound
        // may have moved it meanwhile.
        const int64_t waitUs = std::min<int64_t>(int64_t(double(due) / speed), 10000);
        cv.wait_for(lk, std::chrono::microseconds(std::max<int64_t>(waitUs, 200)));
      }
    }
    const int64_t now = NowUs();
    if (showNext) {
      showNext = false;
      // Without sound in the lead, the external clock starts from the stamp of the frame actually
      // shown, which may differ from the position asked for.
      if (!AudioMaster()) Rebase(pts, now);
    }
    // The target has been reached. Left in place, it would go on filtering frames and sound by an
    // old position.
    seekTarget = INT64_MIN;
    current = img;
    currentPts = pts;
    ++framesShown;
    if (logging) clockLog.push_back(TClockEvent{'v', pts, now});
    // Released before the callbacks, so that the host may call the engine from them.
    lk.unlock();
    if (owner->OnFrame) owner->OnFrame(img, pts);
    if (owner->OnPosition) owner->OnPosition(f->pkt_pos, pts);
    if (stepped) State(QStringLiteral("Step"));
  }

  // The decoder's side: decodes, filters (unless the filter is an identity
  // at its present values) and hands the frames to the presenter, a few
  // ahead, so that decoding, filtering and the conversion to RGB overlap.
  void VideoLoop() {
    AVFrame* frame = av_frame_alloc();
    AVFrame* filtered = av_frame_alloc();
    int decSerial = -1;
    TPacket p;
    const AVRational streamTb = fmt->streams[vStream]->time_base;
    // Turns a stamp into microseconds from the file's start and queues a reference to the frame.
    // In a time base of 1/90000, 216000 is 2400000 us; with a start_time of 1400000 that leaves
    // 1000000. A frame without a stamp counts as 0 before the start time is taken off.
    auto hand = [&](AVFrame* f, AVRational tb) {
      int64_t pts = f->pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(f->pts, tb, AVRational{1, 1000000});
      if (fmt->start_time != AV_NOPTS_VALUE) pts -= fmt->start_time;
      AVFrame* copy = av_frame_clone(f);
      std::unique_lock lk(m);
      // A seek also ends the wait; the frame is then of the old place and is freed instead of
      // queued.
      cv.wait(lk, [&] { return quit || decSerial != serial || pq.size() < kPresentQueue; });
      if (quit || decSerial != serial) {
        av_frame_free(&copy);
        return;
      }
      pq.push_back(TShown{copy, pts, decSerial});
      cv.notify_all();
    };
    while (NextPacket(vq, p)) {
      if (p.serial != decSerial) {
        // The decoder still holds reference frames of the old place, which must not mix with the
        // new packets. decSerial starts at -1, so the first packet comes through here as well.
        avcodec_flush_buffers(vDec);
        decSerial = p.serial;
      }
      const int sent = avcodec_send_packet(vDec, p.pkt);  // null drains
      av_packet_free(&p.pkt);
      if (sent < 0 && sent != AVERROR_EOF) Log(QStringLiteral("video decoder: %1").arg(AvError(sent)), true);
      for (;;) {
        const int r = avcodec_receive_frame(vDec, frame);
        // The decoder wants another packet. One packet may yield no frame or several, hence the
        // loop.
        if (r == AVERROR(EAGAIN)) break;
        if (r == AVERROR_EOF) {
          // A drained decoder refuses further packets until it is flushed, and a seek after the
          // end brings new ones.
          avcodec_flush_buffers(vDec);
          std::lock_guard lk(m);
          if (decSerial == serial) pq.push_back(TShown{nullptr, 0, decSerial});  // the end
          cv.notify_all();
          break;
        }
        if (r < 0) {
          Log(QStringLiteral("video decoder: %1").arg(AvError(r)), true);
          break;
        }
        // Done before the test for identity, so the filter also gets its commands while frames
        // pass it by, and is up to date when it is used again.
        ApplyCommands();
        frame->pts = frame->best_effort_timestamp;
        // The graph's output is limited to YUV420P. Frames in another format must go through it
        // even when the filter changes nothing, because it also converts them.
        if (identity && frame->format == AV_PIX_FMT_YUV420P) {
          hand(frame, streamTb);
          av_frame_unref(frame);
          continue;
        }
        // The graph takes a reference of its own, and ours is released right after.
        if (av_buffersrc_add_frame_flags(src, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
          av_frame_unref(frame);
          continue;
        }
        av_frame_unref(frame);
        // A filter may hold frames back or give several for one. Their stamps are in the sink's
        // time base, not the stream's.
        while (av_buffersink_get_frame(sink, filtered) >= 0) {
          hand(filtered, av_buffersink_get_time_base(sink));
          av_frame_unref(filtered);
        }
      }
    }
    av_frame_free(&frame);
    av_frame_free(&filtered);
  }

  // The presenter's side: the frame hook, the conversion, the wait for the clock.
  void PresentLoop() {
    for (;;) {
      TShown f;
      {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return quit || !pq.empty(); });
        if (quit) return;
        f = pq.front();
        pq.pop_front();
        cv.notify_all();
        if (!f.frame) {
          // An end marker from before a seek is ignored; otherwise the video would count as
          // finished at the new place.
          if (f.serial == serial) {
            videoDone = true;
            CheckEnd(lk);
          }
          continue;
        }
      }
      Present(f.frame, f.ptsUs, f.serial);
      av_frame_free(&f.frame);
    }
  }

  // Reports the end once, when both sides are done. ended is set before the lock is released, so
  // the other thread cannot report it too. m is free during the callback and held again on return,
  // so the state may have changed by then.
  void CheckEnd(std::unique_lock<std::mutex>& lk) {
    if (ended || !videoDone || !audioDone) return;
    ended = true;
    lk.unlock();
    State(QStringLiteral("End"));
    lk.lock();
  }

  // ---- audio ----
  void AudioLoop() {
    AVFrame* frame = av_frame_alloc();
    int decSerial = -1;
    // The media time of the next decoded sample, for frames that carry no stamp; INT64_MIN means
    // that none is known since the last seek.
    int64_t nextMedia = 0;
    std::vector<int16_t> out;
    std::vector<float> fin, fout;
    TPacket p;
    const int ch = have.channels, rate = have.freq;
    while (NextPacket(aq, p)) {
      if (p.serial != decSerial) {
        // Decoder, resampler and stretcher each keep samples back, and after a seek all three must
        // let go of those from the old place.
        avcodec_flush_buffers(aDec);
        swr_init(swr);
        tempo.clear();
        decSerial = p.serial;
        nextMedia = INT64_MIN;
      }
      const int sent = avcodec_send_packet(aDec, p.pkt);
      av_packet_free(&p.pkt);
      if (sent < 0 && sent != AVERROR_EOF) Log(QStringLiteral("audio decoder: %1").arg(AvError(sent)), true);
      for (;;) {
        const int r = avcodec_receive_frame(aDec, frame);
        if (r == AVERROR(EAGAIN)) break;
        if (r == AVERROR_EOF) {
          avcodec_flush_buffers(aDec);
          std::unique_lock lk(m);
          if (decSerial == serial) {
            // The end comes once the device has played what is left.
            cv.wait(lk, [&] { return quit || ring.empty() || decSerial != serial; });
            if (decSerial == serial && !quit) {
              audioDone = true;
              CheckEnd(lk);
            }
          }
          break;
        }
        if (r < 0) {
          Log(QStringLiteral("audio decoder: %1").arg(AvError(r)), true);
          break;
        }
        const AVRational tb = fmt->streams[aStream]->time_base;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
          nextMedia = av_rescale_q(frame->best_effort_timestamp, tb, AVRational{1, 1000000});
          if (fmt->start_time != AV_NOPTS_VALUE) nextMedia -= fmt->start_time;
        } else if (nextMedia == INT64_MIN) {
          nextMedia = 0;
        }
        // An upper bound that includes samples the resampler still holds. The buffer is cut to the
        // real count after the conversion.
        const int maxOut = swr_get_out_samples(swr, frame->nb_samples);
        out.resize(size_t(std::max(0, maxOut)) * size_t(ch));
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int got = swr_convert(swr, outPlanes, maxOut, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        av_frame_unref(frame);
        if (got <= 0) continue;
        out.resize(size_t(got) * size_t(ch));
        int64_t media = nextMedia;
        // Runs on by the length of the sound: 1024 frames at 48000 Hz add 21333 us.
        nextMedia += int64_t(got) * 1000000 / rate;
        {
          std::lock_guard lk(m);
          if (decSerial != serial) continue;
          // Drops blocks that end at or before the seek's target. A block that reaches across it
          // is kept whole: one of 21333 us from 1990000 ends at 2011333 and plays for a target of
          // 2000000.
          if (seekTarget != INT64_MIN && media + int64_t(got) * 1000000 / rate <= seekTarget) continue;
        }
        // The hook gets the sound before stretching and volume, so neither speed nor mute changes
        // what it sees. m is not held here.
        if (owner->AudioHook) owner->AudioHook(out.data(), ch, rate, int(out.size() * sizeof(int16_t)));
        double sp;
        {
          std::lock_guard lk(m);
          // Read once per block, so that its samples, tempo and media time belong to the same
          // speed.
          sp = speed;
        }
        TChunk chunk;
        chunk.serial = decSerial;
        if (sp == 1.0) {
          if (tempoActive) {
            // Back at normal speed the stretcher is passed by; what it still holds is dropped, or
            // it would come out at the next change of speed.
            tempo.clear();
            tempoActive = false;
          }
          chunk.samples = out;
          chunk.mediaUs = media;
        } else {
          if (!tempoActive || tempoValue != sp) {
            tempo.setTempo(sp);
            tempoValue = sp;
            tempoActive = true;
          }
          fin.resize(out.size());
          for (size_t i = 0; i < out.size(); ++i) fin[i] = out[i] / 32768.f;
          tempo.putSamples(fin.data(), uint(got));
          // What is still inside the stretcher lies behind the input's end.
          const int64_t inputEnd = media + int64_t(got) * 1000000 / rate;
          fout.resize(size_t(tempo.numSamples()) * size_t(ch));
          const uint n = fout.empty() ? 0 : tempo.receiveSamples(fout.data(), tempo.numSamples());
          // The stretcher needs some input before it gives anything, so the first blocks may yield
          // no chunk.
          if (n == 0) continue;
          chunk.samples.resize(size_t(n) * size_t(ch));
          for (size_t i = 0; i < chunk.samples.size(); ++i)
            chunk.samples[i] = int16_t(std::clamp(int(std::lround(fout[i] * 32768.f)), -32768, 32767));
          const int64_t behind = int64_t(double(tempo.numUnprocessedSamples()) * 1000000.0 / rate);
          chunk.tempo = sp;
          // Counts back from the input's end. At 48000 Hz and speed 2, with an input end of
          // 1000000, 4800 unprocessed frames are 100000 us and 2400 output frames cover another
          // 100000 us, so the chunk starts at 800000.
          chunk.mediaUs = inputEnd - behind - int64_t(double(n) * sp * 1000000.0 / rate);
        }
        const int64_t chunkUs = int64_t(chunk.samples.size() / size_t(ch)) * 1000000 / rate;
        std::unique_lock lk(m);
        // Tested before the chunk is added, so the ring may go over the limit by one chunk. During
        // a pause nothing is played and the thread waits here.
        cv.wait(lk, [&] { return quit || decSerial != serial || ringUs < kAudioBufferUs; });
        // Leaves only the inner loop; NextPacket then returns false and ends the outer one.
        if (quit) break;
        if (decSerial != serial) continue;
        ring.push_back(std::move(chunk));
        ringUs += chunkUs;
      }
    }
    av_frame_free(&frame);
  }

  // SDL's audio thread: the next buffer of the device.
  void Fill(uint8_t* stream, int len) {
    // Silence first: the early returns leave the buffer like this, and the mixing at the end adds
    // to what is there.
    std::memset(stream, 0, size_t(len));
    std::unique_lock lk(m);
    if (quit || paused || ring.empty()) return;
    const int ch = have.channels, rate = have.freq;
    // Two bytes a sample: 4096 bytes of stereo are 1024 frames.
    const int frames = len / 2 / ch;
    std::vector<int16_t> mix(size_t(frames) * size_t(ch), 0);
    int done = 0;
    bool first = true;
    const int64_t now = NowUs();
    // The buffer is heard once the one before it has played.
    const int64_t heard = now + int64_t(have.samples) * 1000000 / rate;
    // Following another master, the sound keeps to it: what lags more than
    // 15 ms behind is skipped, what runs ahead waits in silence, at most a
    // quarter of a buffer each time (a device that plays a hair slower or
    // faster than the wall clock never drifts away from the picture).
    if (!AudioMaster() && audValid) {
      const TChunk& c = ring.front();
      const int64_t head = c.mediaUs + int64_t(double(c.offset) * c.tempo * 1000000.0 / rate);
      // Positive when the sound lags behind the clock at the moment this buffer is heard, negative
      // when it runs ahead.
      const int64_t behind = ExternalClock(heard) - head;
      const double usPerFrame = c.tempo * 1000000.0 / rate;
      if (behind > 15000) {
        // At tempo 1 and 48000 Hz, a lag of 20000 us is 960 frames. Of a buffer of 1024 frames at
        // most 256 are skipped, so the rest is left for the next buffers.
        size_t drop = std::min<size_t>(size_t(double(behind) / usPerFrame), size_t(frames / 4));
        while (drop > 0 && !ring.empty()) {
          TChunk& h = ring.front();
          const size_t left = h.samples.size() / size_t(ch) - h.offset;
          const size_t d = std::min(left, drop);
          h.offset += d;
          drop -= d;
          ringUs -= int64_t(d) * 1000000 / rate;
          if (h.offset * size_t(ch) >= h.samples.size()) ring.pop_front();
        }
        if (ring.empty()) {
          ringUs = 0;
          lk.unlock();
          cv.notify_all();
          return;
        }
      } else if (behind < -15000) {
        // The copying starts this far into the buffer, which leaves silence before the sound;
        // audWall below allows for it.
        done = int(std::min<double>(double(-behind) / usPerFrame, frames / 4));
      }
    }
    while (done < frames && !ring.empty()) {
      TChunk& c = ring.front();
      const size_t have_ = c.samples.size() / size_t(ch) - c.offset;
      const size_t take = std::min<size_t>(have_, size_t(frames - done));
      // One anchor per buffer, taken from its first chunk, is enough for the audio clock.
      if (first) {
        audMedia = c.mediaUs + int64_t(double(c.offset) * c.tempo * 1000000.0 / rate);
        audWall = heard + int64_t(done) * 1000000 / rate;
        // The sound's first buffer after a start, seek or resume: another
        // master takes up where the sound really is, so both start together.
        if (!audValid && sync == TSync::External) Rebase(audMedia, audWall);
        audValid = true;
        if (logging) clockLog.push_back(TClockEvent{'a', audMedia, audWall});
        first = false;
      }
      std::copy_n(c.samples.begin() + ptrdiff_t(c.offset * size_t(ch)), take * size_t(ch),
                  mix.begin() + ptrdiff_t(size_t(done) * size_t(ch)));
      c.offset += take;
      done += int(take);
      ringUs -= int64_t(take) * 1000000 / rate;
      if (c.offset * size_t(ch) >= c.samples.size()) ring.pop_front();
    }
    // Each subtraction above is rounded down, so a few microseconds would stay behind and add up
    // in the limit that AudioLoop waits on.
    if (ring.empty()) ringUs = 0;
    // Mute and volume 0 skip just the mixing. The ring is emptied and the clock moves on, so the
    // video keeps running with the sound off.
    const int vol = mute ? 0 : volume;
    lk.unlock();
    cv.notify_all();
    if (vol > 0)
      SDL_MixAudioFormat(stream, reinterpret_cast<const uint8_t*>(mix.data()), AUDIO_S16SYS,
                         uint32_t(size_t(done) * size_t(ch) * 2), vol);
  }

  static void SdlCallback(void* user, uint8_t* stream, int len) { static_cast<TImpl*>(user)->Fill(stream, len); }

  // ---- opening ----
  QString OpenDecoder(int stream, AVCodecContext** ctx) { return video::OpenStreamDecoder(fmt, stream, ctx); }

  QString BuildGraph(const QString& filterText) {
    graph = avfilter_graph_alloc();
    if (!graph) return QStringLiteral("out of memory");
    const AVStream* st = fmt->streams[vStream];
    AVRational sar = st->codecpar->sample_aspect_ratio;
    // An unknown aspect ratio is given as 0 in FFmpeg; the filter source gets square pixels
    // instead.
    if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                .arg(vDec->width)
                                .arg(vDec->height)
                                .arg(int(vDec->pix_fmt))
                                .arg(st->time_base.num)
                                .arg(st->time_base.den)
                                .arg(sar.num)
                                .arg(sar.den)
                                .toLatin1();
    if (avfilter_graph_create_filter(&src, avfilter_get_by_name("buffer"), "in", args.constData(), nullptr, graph) < 0 ||
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) < 0)
      return QStringLiteral("the video filter cannot be made");
    const AVPixelFormat fmts[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    // The graph inserts a conversion by itself where the last filter gives another format.
    av_opt_set_int_list(sink, "pix_fmts", fmts, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // Seen from the filter text: our source is the open output that feeds its "in", and our sink
    // the open input that takes its "out".
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    // FFmpeg's "null" filter passes frames through, so an empty text still makes a complete graph.
    const QByteArray text = filterText.isEmpty() ? QByteArray("null") : filterText.toUtf8();
    int r = avfilter_graph_parse_ptr(graph, text.constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (r >= 0) r = avfilter_graph_config(graph, nullptr);
    if (r < 0) return QStringLiteral("video filter \"%1\": %2").arg(filterText, AvError(r));
    // "hue=b=..:s=..:H=.." alone can be passed by while it changes nothing.
    static const QRegularExpression hue(QStringLiteral("^hue=b=([-0-9.]+):s=([-0-9.]+):H=([-0-9.]+)$"));
    const QRegularExpressionMatch hm = hue.match(filterText.trimmed());
    hueOnly = hm.hasMatch();
    if (hueOnly) {
      hueB = hm.captured(1).toDouble();
      hueS = hm.captured(2).toDouble();
      hueH = hm.captured(3).toDouble();
    }
    // "hue=b=0:s=1:H=0" is an identity; "hue=b=0.5:s=1:H=0" is not, and neither is any longer
    // filter text.
    identity = hueOnly && hueB == 0 && hueS == 1 && hueH == 0;
    for (unsigned i = 0; i < graph->nb_filters; ++i) {
      // Both the filter's kind and its name within the graph are kept, and SendFilterCommand
      // accepts either as its target.
      filterNames.insert(graph->filters[i]->filter->name);
      if (graph->filters[i]->name) filterNames.insert(graph->filters[i]->name);
    }
    return {};
  }

  QString OpenAudio(const QString& device) {
    QString why;
    if (!EnsureSdlAudio(&why)) return QStringLiteral("no audio: %1").arg(why);
    SDL_AudioSpec want{};
    want.freq = aDec->sample_rate > 0 ? aDec->sample_rate : 44100;
    want.format = AUDIO_S16SYS;
    want.channels = uint8_t(std::clamp(aDec->ch_layout.nb_channels, 1, 2));
    want.samples = 1024;
    want.callback = &TImpl::SdlCallback;
    want.userdata = this;
    const QByteArray name = device.toUtf8();
    // SDL may choose another rate or channel count, so everything after this goes by have and not
    // by want. The sample format may not change, and Fill relies on 16-bit samples. The device
    // opens paused, so Fill is not called before Open starts it.
    dev = SDL_OpenAudioDevice(device.isEmpty() ? nullptr : name.constData(), 0, &want, &have,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev == 0) return QStringLiteral("the audio device cannot be opened: %1").arg(QString::fromUtf8(SDL_GetError()));
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, have.channels);
    const int r = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, have.freq, &aDec->ch_layout,
                                      aDec->sample_fmt, aDec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (r < 0 || swr_init(swr) < 0) return QStringLiteral("the audio cannot be converted");
    tempo.setSampleRate(uint(have.freq));
    tempo.setChannels(uint(have.channels));
    return {};
  }

  // The order matters: the threads are told to quit and joined, then the device is closed, which
  // ends the calls to Fill, and only then is freed what they used. It also serves an Open that
  // failed half way, as threads never started are skipped. It must not run on one of the engine's
  // own threads, for instance from a callback, since it would wait for itself.
  void Stop() {
    {
      std::lock_guard lk(m);
      quit = true;
    }
    cv.notify_all();
    if (dev) SDL_PauseAudioDevice(dev, 1);
    for (std::thread* t : {&demuxThread, &videoThread, &presentThread, &audioThread})
      if (t->joinable()) t->join();
    if (dev) SDL_CloseAudioDevice(dev);
    dev = 0;
    FreeQueue(vq);
    FreeQueue(aq);
    for (TShown& f : pq) av_frame_free(&f.frame);
    pq.clear();
    swr_free(&swr);
    avfilter_graph_free(&graph);
    avcodec_free_context(&vDec);
    avcodec_free_context(&aDec);
    avformat_close_input(&fmt);
  }
};

TPlayerEngine::TPlayerEngine() = default;
TPlayerEngine::~TPlayerEngine() { Close(); }

bool TPlayerEngine::IsOpen() const { return d_ != nullptr; }

bool TPlayerEngine::Open(const QString& file, const TOpenOptions& options, QString* error) {
  // The file played before is closed first, and stays closed when the new one cannot be opened.
  Close();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    if (d_) d_->Stop();
    d_.reset();
    return false;
  };
  const QFileInfo fi(file);
  if (!fi.isFile()) return fail(QStringLiteral("%1: no such file").arg(file));
  d_ = std::make_unique<TImpl>();
  TImpl& d = *d_;
  d.owner = this;
  d.options = options;
  const QString cannot = video::OpenMediaFile(file, &d.fmt);
  if (!cannot.isEmpty()) return fail(cannot);
  d.vStream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // The video stream is passed as a hint, so that FFmpeg prefers sound belonging to the same
  // program.
  d.aStream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, d.vStream, nullptr, 0);
  if (d.vStream < 0 && d.aStream < 0) return fail(QStringLiteral("%1: neither video nor audio in it").arg(file));
  info_ = TMediaInfo();
  info_.fileSize = fi.size();
  info_.durationUs = d.fmt->duration != AV_NOPTS_VALUE ? av_rescale_q(d.fmt->duration, AV_TIME_BASE_Q, {1, 1000000}) : -1;
  QString why;
  if (d.vStream >= 0) {
    why = d.OpenDecoder(d.vStream, &d.vDec);
    if (why.isEmpty()) why = d.BuildGraph(options.filter);
    if (!why.isEmpty()) return fail(why);
    info_.hasVideo = true;
    info_.width = d.vDec->width;
    info_.height = d.vDec->height;
    const AVRational sar = d.fmt->streams[d.vStream]->codecpar->sample_aspect_ratio;
    info_.sampleAspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 0;
  }
  for (unsigned i = 0; i < d.fmt->nb_streams; ++i) {
    char buf[512] = {};
    // A context just for the description. It is never opened as a decoder, so streams that are not
    // played are listed too.
    AVCodecContext* tmp = avcodec_alloc_context3(nullptr);
    if (tmp && avcodec_parameters_to_context(tmp, d.fmt->streams[i]->codecpar) >= 0) avcodec_string(buf, sizeof buf, tmp, 0);
    avcodec_free_context(&tmp);
    info_.decoderInfo += QStringLiteral("Stream #%1: %2\n").arg(i).arg(QString::fromUtf8(buf));
  }
  info_.decoderInfo = info_.decoderInfo.trimmed();
  // Free running follows no clock, so it gets no sound that would have to keep time.
  if (d.aStream >= 0 && options.audio && !options.freeRun) {
    why = d.OpenDecoder(d.aStream, &d.aDec);
    if (why.isEmpty()) why = d.OpenAudio(options.audioDevice);
    if (!why.isEmpty()) {
      // No sound: the video plays on the external clock.
      d.Log(why, true);
      if (d.dev) SDL_CloseAudioDevice(d.dev);
      d.dev = 0;
      swr_free(&d.swr);
    } else {
      info_.hasAudio = true;
      info_.sampleRate = d.have.freq;
      info_.channels = d.have.channels;
    }
  }
  // For a file with sound alone the audio's failure ends the opening, and its reason is the one
  // reported.
  if (!info_.hasVideo && !info_.hasAudio) return fail(why.isEmpty() ? QStringLiteral("nothing to play") : why);
  file_ = file;
  // Set without the lock, which holds only because no thread runs yet and the device is still
  // paused. Anything the threads read must be set before they start.
  d.paused = options.startPaused;
  d.showNext = true;  // the first frame shows, also while paused
  d.videoDone = d.vStream < 0;
  d.audioDone = d.dev == 0;
  d.Rebase(0, NowUs());
  d.demuxThread = std::thread([&d] { d.DemuxLoop(); });
  if (d.vStream >= 0) {
    d.videoThread = std::thread([&d] { d.VideoLoop(); });
    d.presentThread = std::thread([&d] { d.PresentLoop(); });
  }
  if (d.dev) {
    d.audioThread = std::thread([&d] { d.AudioLoop(); });
    // Let go last, when the state that Fill reads is complete. The device also runs with
    // startPaused; Fill then gives silence.
    SDL_PauseAudioDevice(d.dev, 0);
  }
  d.State(options.startPaused ? QStringLiteral("Pause") : QStringLiteral("Play"));
  return true;
}

void TPlayerEngine::Close() {
  if (!d_) return;
  d_->Stop();
  // The engine is already gone when "Stop" is reported, so IsOpen is false in that handler.
  d_.reset();
  if (OnState) OnState(QStringLiteral("Stop"));
}

void TPlayerEngine::TogglePause() { SetPaused(!Paused()); }

void TPlayerEngine::SetPaused(bool paused) {
  if (!d_) return;
  {
    std::lock_guard lk(d_->m);
    if (d_->paused == paused) return;
    const int64_t now = NowUs();
    // Pausing freezes the clock at the present media time, which must be read before paused is
    // set. Resuming anchors the same media time at now: paused at 5 s and resumed a minute later,
    // playback goes on from 5 s.
    if (paused) d_->Rebase(d_->MasterClock(now), now);
    else d_->Rebase(d_->extMedia, now);
    d_->paused = paused;
    if (!paused) d_->audValid = false;  // the audio clock starts anew with the next buffer
  }
  d_->cv.notify_all();
  d_->State(paused ? QStringLiteral("Pause") : QStringLiteral("Resume"));
}

bool TPlayerEngine::Paused() const {
  if (!d_) return false;
  std::lock_guard lk(d_->m);
  return d_->paused;
}

void TPlayerEngine::Step() {
  if (!d_) return;
  {
    std::lock_guard lk(d_->m);
    // A step while playing pauses first, at the present time. The host hears "Step" from Present
    // once the picture is shown, and no separate "Pause".
    if (!d_->paused) {
      d_->Rebase(d_->MasterClock(NowUs()), NowUs());
      d_->paused = true;
    }
    d_->stepReq = true;
  }
  d_->cv.notify_all();
}

// Leaves a request and returns; DemuxLoop carries it out, since it alone reads the file during
// playback. Negative positions become 0.
void TPlayerEngine::Seek(int64_t position, bool bytes) {
  if (!d_) return;
  {
    std::lock_guard lk(d_->m);
    d_->seekReq = true;
    d_->seekPos = std::max<int64_t>(0, position);
    d_->seekBytes = bytes;
  }
  d_->cv.notify_all();
}

void TPlayerEngine::SetSpeed(double speed) {
  if (!d_) return;
  std::lock_guard lk(d_->m);
  const int64_t now = NowUs();
  // Anchored before the speed changes. Otherwise the time since the last anchor would be counted
  // at the new speed: 10 s played at 1 would jump to 20 s on a change to 2.
  d_->Rebase(d_->MasterClock(now), now);
  d_->speed = std::clamp(speed, 0.05, 4.0);
}

double TPlayerEngine::Speed() const {
  if (!d_) return 1;
  std::lock_guard lk(d_->m);
  return d_->speed;
}

void TPlayerEngine::SetSync(TSync s) {
  if (!d_) return;
  std::lock_guard lk(d_->m);
  const int64_t now = NowUs();
  // The new master takes over at the time the old one shows, so switching does not move the
  // picture.
  d_->Rebase(d_->MasterClock(now), now);
  d_->sync = s;
}

TSync TPlayerEngine::Sync() const {
  if (!d_) return TSync::Audio;
  std::lock_guard lk(d_->m);
  return d_->sync;
}

bool TPlayerEngine::SendFilterCommand(const QString& target, const QString& command, const QString& arg) {
  // Read without the lock, since the graph and the names do not change between Open and Close.
  if (!d_ || !d_->graph || !d_->filterNames.count(target.toStdString())) return false;
  std::lock_guard lk(d_->m);
  // True means accepted, not carried out: VideoLoop sends the command when it has decoded its next
  // frame, and a refusal by the filter appears only in the log.
  d_->commands.push_back({target, command, arg});
  if (d_->hueOnly && target == QLatin1String("hue")) {
    bool ok = false;
    const double v = arg.toDouble(&ok);
    // An argument that is not a plain number, such as an expression, is stored as a value off the
    // identity, so the frames go through the filter. With s at 1.5 they do too, and setting it
    // back to 1 lets them pass by again.
    if (command == QLatin1String("b")) d_->hueB = ok ? v : 1;
    else if (command == QLatin1String("s")) d_->hueS = ok ? v : 0;
    else if (command == QLatin1String("H") || command == QLatin1String("h")) d_->hueH = ok ? v : 1;
    else d_->hueB = 1;  // a command we do not follow: filter every frame from now on
  }
  d_->identity = d_->hueOnly && d_->hueB == 0 && d_->hueS == 1 && d_->hueH == 0;
  return true;
}

void TPlayerEngine::SetVolume(int v) {
  if (!d_) return;
  std::lock_guard lk(d_->m);
  // Takes effect with the next buffer that Fill mixes.
  d_->volume = std::clamp(v, 0, SDL_MIX_MAXVOLUME);
}

int TPlayerEngine::Volume() const {
  if (!d_) return SDL_MIX_MAXVOLUME;
  std::lock_guard lk(d_->m);
  return d_->volume;
}

void TPlayerEngine::SetMute(bool m) {
  if (!d_) return;
  std::lock_guard lk(d_->m);
  d_->mute = m;
}

bool TPlayerEngine::Muted() const {
  if (!d_) return false;
  std::lock_guard lk(d_->m);
  return d_->mute;
}

bool TPlayerEngine::HasAudioOutput() const { return d_ && d_->dev != 0; }

bool TPlayerEngine::CurrentFrame(QImage& image, int64_t& ptsUs) const {
  if (!d_) return false;
  std::lock_guard lk(d_->m);
  if (d_->current.isNull()) return false;
  // Shares the pixels with the engine's picture; while the caller keeps it, Convert does not reuse
  // that picture. When false is returned, both outputs are left as they were.
  image = d_->current;
  ptsUs = d_->currentPts;
  return true;
}

bool TPlayerEngine::AtEnd() const {
  if (!d_) return false;
  std::lock_guard lk(d_->m);
  return d_->ended;
}

int TPlayerEngine::FramesShown() const {
  if (!d_) return 0;
  std::lock_guard lk(d_->m);
  return d_->framesShown;
}

void TPlayerEngine::SetClockLogging(bool on) {
  if (!d_) return;
  std::lock_guard lk(d_->m);
  d_->logging = on;
  // Turning the log on starts it afresh; turning it off keeps what was gathered for ClockLog.
  if (on) d_->clockLog.clear();
}

std::vector<TClockEvent> TPlayerEngine::ClockLog() const {
  if (!d_) return {};
  std::lock_guard lk(d_->m);
  return d_->clockLog;
}

QStringList TPlayerEngine::AudioDevices() {
  QStringList names;
  if (!EnsureSdlAudio(nullptr)) return names;
  // The 0 asks for playback devices, not for recording ones. The names can be given to Open as the
  // audio device.
  const int n = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < n; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names << QString::fromUtf8(name);
  return names;
}

}  // namespace player
