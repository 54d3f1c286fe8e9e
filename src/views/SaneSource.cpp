// Scanners through SANE: listing, options and the buffered transfer.
#include <QThread>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include "views/AcquireSystem.h"

// SANE backends run their reader in a thread that they switch to
// asynchronous cancellation and stop with pthread_cancel from sane_cancel. A
// reader cancelled inside malloc or free keeps the allocator's lock, hangs at
// its own exit, and sane_cancel waits for it for ever. The readers wait in
// read, write or a sleep, all cancellation points, so in this program
// cancellation stays deferred: a program's definition of a libc function is
// exported, and the backends loaded later bind to it.
extern "C" int pthread_setcanceltype(int type, int* oldtype) noexcept {
  using Fn = int (*)(int, int*);
  // RTLD_NEXT finds the next definition after this one, which is the C library's; a plain call by
  // name would land here again and never end. The static initialiser runs the lookup once, on the
  // first call, even if several threads arrive together.
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  // The pthread functions report an error as their return value and not through errno, so the code
  // is returned directly.
  if (!real) return ENOSYS;
  // Only the asynchronous request is replaced; other values pass on unchanged and the real
  // function judges them. It also fills oldtype, so a caller that saves and restores its type gets
  // the true one back.
  return real(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldtype);
}

namespace acquire {

namespace {

// SANE's calls are made one at a time: most backends keep state that is not
// safe to share between threads.
std::mutex& saneLock() {
  // The mutex is not recursive. Code that holds it must not call a method that takes it, such as
  // Options, Parameters or the finish step of Read.
  static std::mutex m;
  return m;
}

QString statusText(SANE_Status s) { return QString::fromUtf8(sane_strstatus(s)); }

// sane_init once, on first need; sane_exit when the program ends. Backends
// do not all come back whole from an exit and a second init (the test
// backend then sends empty lines for ever), and network backends take
// seconds to start, so SANE stays up between uses.
class TSaneSession {
public:
  // The static pointer keeps one share for the whole run, so closing the last device does not end
  // SANE. A failed sane_init is not stored, and the next call tries again. On success error is
  // left as it was.
  static std::shared_ptr<TSaneSession> Get(QString* error) {
    static std::mutex guard;
    static std::shared_ptr<TSaneSession> running;
    // This second mutex keeps two first callers from both running sane_init. It is taken before
    // saneLock, so nobody may call Get while holding saneLock; List and Open both get their
    // session first.
    std::lock_guard<std::mutex> g(guard);
    if (running) return running;
    SANE_Int version = 0;
    SANE_Status st;
    {
      std::lock_guard<std::mutex> l(saneLock());
      // No authorisation callback: a network scanner that asks for a password
      // answers "Access to resource has been denied", which the user is shown.
      st = sane_init(&version, nullptr);
    }
    if (st != SANE_STATUS_GOOD) {
      if (error) *error = statusText(st);
      return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    running = std::shared_ptr<TSaneSession>(new TSaneSession);
    return running;
  }
  ~TSaneSession() {
    std::lock_guard<std::mutex> l(saneLock());
    sane_exit();
  }

private:
  TSaneSession() = default;
};

// What a reader accepts of a device's descriptions.
constexpr int kMaxOptions = 4096;
// Longer lists of words or strings are cut here, which also bounds the walk over a string list
// without an end mark.
constexpr int kMaxListEntries = 4096;
constexpr int kMaxValueBytes = 1 << 16;
// A three-pass colour scan needs three frames; the limit ends a scan whose device never marks a
// last frame.
constexpr int kMaxFrames = 16;
constexpr int kMaxDevices = 1000;

QString text(SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); }

TUnit unitOf(SANE_Unit u) {
  switch (u) {
    case SANE_UNIT_PIXEL: return TUnit::Pixel;
    case SANE_UNIT_BIT: return TUnit::Bit;
    case SANE_UNIT_MM: return TUnit::Mm;
    case SANE_UNIT_DPI: return TUnit::Dpi;
    case SANE_UNIT_PERCENT: return TUnit::Percent;
    case SANE_UNIT_MICROSECOND: return TUnit::Microsecond;
    default: return TUnit::None;
  }
}

// An unknown format is marked with depth -1, and the check before the depth is copied keeps that
// mark from being overwritten. Negative line counts, which mean that the height is not known yet,
// all become -1.
TFrameParams paramsOf(const SANE_Parameters& p) {
  TFrameParams f;
  switch (p.format) {
    case SANE_FRAME_GRAY: f.format = TFrameParams::Gray; break;
    case SANE_FRAME_RGB: f.format = TFrameParams::RGB; break;
    case SANE_FRAME_RED: f.format = TFrameParams::Red; break;
    case SANE_FRAME_GREEN: f.format = TFrameParams::Green; break;
    case SANE_FRAME_BLUE: f.format = TFrameParams::Blue; break;
    default: f.format = TFrameParams::Gray; f.depth = -1; break;  // refused by the assembler
  }
  f.lastFrame = p.last_frame != SANE_FALSE;
  f.bytesPerLine = p.bytes_per_line;
  f.pixelsPerLine = p.pixels_per_line;
  f.lines = p.lines < 0 ? -1 : p.lines;
  if (f.depth != -1) f.depth = p.depth;
  return f;
}

// One open device, owning its handle. Each method takes the lock for itself, and Read takes it
// anew for each SANE call, so a long scan does not hold it between blocks.
class TSaneDevice : public IAcquireDevice {
public:
  TSaneDevice(std::shared_ptr<TSaneSession> session, SANE_Handle h, TSourceInfo info)
      : session_(std::move(session)), h_(h), info_(std::move(info)) {}
  // The body runs before the members are destroyed, so sane_close comes while session_ still keeps
  // SANE up. The lock is released at the end of the body, before the session's share goes, because
  // ~TSaneSession takes the same lock.
  ~TSaneDevice() override {
    std::lock_guard<std::mutex> l(saneLock());
    sane_close(h_);
  }
  const TSourceInfo& Info() const override { return info_; }

  std::vector<TOption> Options() override {
    std::lock_guard<std::mutex> l(saneLock());
    std::vector<TOption> out;
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included: a count of 5 means that options 1 to
    // 4 can be described. If it cannot be read, the result is empty.
    if (sane_control_option(h_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return out;
    count = std::clamp<SANE_Int>(count, 0, kMaxOptions);
    QString group;
    for (int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, i);
      if (!d) continue;
      TOption o = describe(i, *d);
      // SANE has no link from an option to its group; an option belongs to the last group listed
      // before it. The walk must therefore keep the device's order.
      if (o.type == TOptionType::Group) group = o.title;
      o.group = group;
      readValue(*d, o);
      out.push_back(std::move(o));
    }
    return out;
  }

  bool SetOption(int index, const QVariant& value, int* info, QString* error) override {
    std::lock_guard<std::mutex> l(saneLock());
    // Cleared first, so a refused setting leaves no flags behind.
    if (info) *info = 0;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, index);
    auto refuse = [error](const QString& why) {
      if (error) *error = why;
      return false;
    };
    if (!d) return refuse(QStringLiteral("The device has no option %1.").arg(index));
    if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
      return refuse(QStringLiteral("The option \"%1\" cannot be set now.").arg(text(d->title)));
    SANE_Int got = 0;
    SANE_Status st;
    if (d->type == SANE_TYPE_BUTTON) {
      // A button has no value, so the one passed in is ignored and SANE gets a null pointer.
      st = sane_control_option(h_, index, SANE_ACTION_SET_VALUE, nullptr, &got);
    } else if (d->type == SANE_TYPE_STRING) {
      if (d->size <= 0 || d->size > kMaxValueBytes) return refuse(QStringLiteral("The option's size is not usable."));
      // The buffer has the full size the device declared and starts as zeros. At most size - 1
      // bytes are copied, so the end mark remains: an option of size 8 takes 7 bytes.
      std::vector<char> buf(size_t(d->size), '\0');
      const QByteArray v = value.toString().toUtf8().left(d->size - 1);
      std::memcpy(buf.data(), v.constData(), size_t(v.size()));
      st = sane_control_option(h_, index, SANE_ACTION_SET_VALUE, buf.data(), &got);
    } else if (d->size == SANE_Int(sizeof(SANE_Word))) {
      // Numbers arrive as doubles. A fixed value becomes 16.16 fixed point, so 1.5 is sent as
      // 98304; an integer is rounded, so 299.6 is sent as 300.
      SANE_Word w = d->type == SANE_TYPE_BOOL    ? (value.toBool() ? SANE_TRUE : SANE_FALSE)
                    : d->type == SANE_TYPE_FIXED ? SANE_FIX(value.toDouble())
                                                 : SANE_Word(std::lround(value.toDouble()));
      st = sane_control_option(h_, index, SANE_ACTION_SET_VALUE, &w, &got);
    } else {
      return refuse(QStringLiteral("Tables of values are not set here."));
    }
    if (st != SANE_STATUS_GOOD) return refuse(statusText(st));
    // SANE's own bits are handed out, and the options dialog tests them against the si constants
    // of acquire, so the two sets must keep equal values.
    if (info) *info = got & (SANE_INFO_INEXACT | SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS);
    return true;
  }

  // Before a scan starts, SANE answers with its best estimate for the current settings. On failure
  // the caller's structure is not touched.
  bool Parameters(TFrameParams* p) override {
    std::lock_guard<std::mutex> l(saneLock());
    SANE_Parameters sp;
    if (sane_get_parameters(h_, &sp) != SANE_STATUS_GOOD) return false;
    *p = paramsOf(sp);
    return true;
  }

  // The outer loop runs once per frame, the inner one once per block, and the assembler joins the
  // blocks. The result carries a picture, an error or the cancelled mark. A cancel is noticed
  // between SANE calls, so it waits for a running sane_read to return.
  TAcquireResult Read(const std::function<void(int)>& progress, const std::atomic<bool>& cancel) override {
    TAcquireResult r;
    TFrameAssembler frames;
    std::vector<SANE_Byte> buf(256 * 1024);
    // Every way out ends the scan on the device, as SANE asks after the last
    // frame and after a failure alike.
    auto finish = [this]() {
      std::lock_guard<std::mutex> l(saneLock());
      sane_cancel(h_);
    };
    auto failWith = [&](const QString& why) {
      finish();
      r.error = why;
      return r;
    };
    auto cancelled = [&]() {
      finish();
      r.cancelled = true;
      return r;
    };
    for (int frame = 0; frame < kMaxFrames; ++frame) {
      SANE_Status st;
      SANE_Parameters sp;
      {
        // The lock's scope ends before the status is looked at, because the ways out call finish,
        // which takes the same lock; returning from inside the scope would deadlock.
        std::lock_guard<std::mutex> l(saneLock());
        st = sane_start(h_);
        // Only after sane_start are the parameters final for this frame, and they can differ from
        // frame to frame, so they are read each time.
        if (st == SANE_STATUS_GOOD) st = sane_get_parameters(h_, &sp);
      }
      if (cancel.load()) return cancelled();
      if (st == SANE_STATUS_CANCELLED) return cancelled();
      if (st != SANE_STATUS_GOOD) return failWith(statusText(st));
      if (!frames.BeginFrame(paramsOf(sp))) return failWith(frames.Error());
      for (;;) {
        if (cancel.load()) return cancelled();
        SANE_Int len = 0;
        {
          std::lock_guard<std::mutex> l(saneLock());
          st = sane_read(h_, buf.data(), SANE_Int(buf.size()), &len);
        }
        // This ends the current frame only; whether another follows is decided by last_frame
        // below.
        if (st == SANE_STATUS_EOF) break;
        if (st == SANE_STATUS_CANCELLED) return cancelled();
        if (st != SANE_STATUS_GOOD) return failWith(statusText(st));
        // Checked before the cast to size_t, where -1 would turn into an enormous length.
        if (len < 0 || len > SANE_Int(buf.size())) return failWith(QStringLiteral("The device sent a block of %1 bytes.").arg(len));
        if (len == 0) {
          QThread::msleep(5);  // a device without data yet: no busy loop
          continue;
        }
        if (!frames.Append(buf.data(), size_t(len))) return failWith(frames.Error());
        if (progress) {
          // With a known size the figure is a percentage held at 99, since 100 is reported only
          // once the picture is ready: 3,000,000 of 8,000,000 bytes gives 37. With an unknown size
          // it gains one per 64 KiB and wraps at 100, so 10 MiB, which is 160 steps, shows 60.
          const long long expected = frames.ExpectedBytes();
          progress(expected > 0 ? int(std::min<long long>(99, frames.TakenBytes() * 100 / expected))
                                : int((frames.TakenBytes() >> 16) % 100));
        }
      }
      if (!frames.EndFrame()) return failWith(frames.Error());
      // Without this mark the next sane_start fetches the next frame of the same picture, as with
      // a scanner that sends red, green and blue in separate passes.
      if (sp.last_frame) break;
    }
    // Also reached when kMaxFrames rounds brought no last frame, so the assembler has the final
    // word.
    if (!frames.Complete()) return failWith(QStringLiteral("The device sent no complete picture."));
    finish();
    r.picture = frames.Picture();
    if (progress) progress(100);
    return r;
  }

private:
  // Translates the descriptor only and makes no call to the device; readValue adds the current
  // value afterwards.
  static TOption describe(int index, const SANE_Option_Descriptor& d) {
    TOption o;
    o.index = index;
    o.name = text(d.name);
    o.title = text(d.title);
    o.desc = text(d.desc);
    switch (d.type) {
      case SANE_TYPE_BOOL: o.type = TOptionType::Bool; break;
      case SANE_TYPE_INT: o.type = TOptionType::Int; break;
      case SANE_TYPE_FIXED: o.type = TOptionType::Fixed; break;
      case SANE_TYPE_STRING: o.type = TOptionType::String; break;
      case SANE_TYPE_BUTTON: o.type = TOptionType::Button; break;
      // A type unknown here also counts as a group, so no value is read for it.
      default: o.type = TOptionType::Group; break;
    }
    o.unit = unitOf(d.unit);
    const bool words = o.type == TOptionType::Bool || o.type == TOptionType::Int || o.type == TOptionType::Fixed;
    // The size is in bytes, so with words of 4 bytes a table of 1024 bytes has 256 entries. For a
    // string the size is the buffer's length, and the count stays 1.
    o.count = words && d.size > 0 ? std::max(1, int(d.size / SANE_Int(sizeof(SANE_Word)))) : 1;
    o.active = SANE_OPTION_IS_ACTIVE(d.cap);
    o.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    o.readable = (d.cap & SANE_CAP_SOFT_DETECT) != 0;
    o.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    const bool fixed = o.type == TOptionType::Fixed;
    // Limits and list entries go through the same conversion as the value, so they can be
    // compared: a fixed word of 98304 becomes 1.5, while an integer keeps its number.
    auto num = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
      o.constraint = TConstraint::Range;
      o.min = num(d.constraint.range->min);
      o.max = num(d.constraint.range->max);
      o.quant = num(d.constraint.range->quant);
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
      o.constraint = TConstraint::WordList;
      // The first word is the number of entries that follow: 3, 75, 150, 300 yields 75, 150 and
      // 300.
      const int n = std::clamp<SANE_Word>(d.constraint.word_list[0], 0, kMaxListEntries);
      for (int k = 1; k <= n; ++k) o.words << num(d.constraint.word_list[k]);
    } else if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST && d.constraint.string_list) {
      o.constraint = TConstraint::StringList;
      for (int k = 0; k < kMaxListEntries && d.constraint.string_list[k]; ++k) o.strings << text(d.constraint.string_list[k]);
    }
    return o;
  }

  // Called with the lock held.
  void readValue(const SANE_Option_Descriptor& d, TOption& o) {
    // Each early return leaves o.value as describe left it, without a value from the device.
    if (!o.active || !o.readable || o.type == TOptionType::Group || o.type == TOptionType::Button) return;
    if (d.size <= 0 || d.size > kMaxValueBytes) return;
    if (o.type != TOptionType::String && o.count != 1) return;  // a table: shown by its title only
    // One byte more than the device may fill, so a string that uses its whole size still ends in a
    // zero.
    std::vector<char> buf(size_t(d.size) + 1, '\0');
    if (sane_control_option(h_, o.index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD) return;
    if (o.type == TOptionType::String) {
      o.value = QString::fromUtf8(buf.data());
      return;
    }
    SANE_Word w;
    std::memcpy(&w, buf.data(), sizeof w);
    if (o.type == TOptionType::Bool) o.value = w != SANE_FALSE;
    else if (o.type == TOptionType::Fixed) o.value = SANE_UNFIX(w);
    else o.value = double(w);
  }

  std::shared_ptr<TSaneSession> session_;  // outlives the handle
  SANE_Handle h_;
  TSourceInfo info_;
};

}  // namespace

// The error is cleared first, so an empty list with an empty error means that the search worked
// and found no usable device.
QList<TSourceInfo> TSaneSource::List(QString* error) {
  if (error) error->clear();
  QList<TSourceInfo> list;
  auto session = TSaneSession::Get(error);
  if (!session) return list;
  std::lock_guard<std::mutex> l(saneLock());
  const SANE_Device** devices = nullptr;
  const SANE_Status st = sane_get_devices(&devices, SANE_FALSE);
  if (st != SANE_STATUS_GOOD) {
    if (error) *error = statusText(st);
    return list;
  }
  // The array and its strings belong to SANE and hold only until the next search, so they are
  // copied while the lock is still held.
  for (int i = 0; devices && devices[i] && i < kMaxDevices; ++i) {
    TSourceInfo s;
    s.api = TApi::Sane;
    s.id = text(devices[i]->name);
    s.vendor = text(devices[i]->vendor);
    s.model = text(devices[i]->model);
    s.type = text(devices[i]->type);
    // The name is what sane_open needs; an entry without one could not be opened.
    if (!s.id.isEmpty()) list << s;
  }
  SetDisplayNames(list);
  return list;
}

// The returned device owns the handle and a share of the session, so destroying it closes the
// scanner. A null result comes with the reason in error, if the caller passed one.
std::unique_ptr<IAcquireDevice> TSaneSource::Open(const TSourceInfo& source, QString* error) {
  auto session = TSaneSession::Get(error);
  if (!session) return nullptr;
  SANE_Handle h = nullptr;
  SANE_Status st;
  {
    std::lock_guard<std::mutex> l(saneLock());
    st = sane_open(source.id.toUtf8().constData(), &h);
  }
  if (st != SANE_STATUS_GOOD || !h) {
    // A good status with a null handle is reported as an invalid argument, since the text for the
    // good status would read like a success.
    if (error) *error = statusText(st == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : st);
    return nullptr;
  }
  return std::make_unique<TSaneDevice>(std::move(session), h, source);
}

}  // namespace acquire
