// The video creator's "create Video": frames rendered off the interface
// thread one picture at a time, the audio fitted, then the two ffmpeg passes
// through the encoder runner, waited for on its finished signal.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnVect.h"
#include "video/AVICreator_Unit.h"
#include "video/AudioPreparation.h"
#include "video/EncoderRunner.h"
#include "video/FrameRender.h"
#include "video/SlideShowEncoding.h"
#include "video/Transitions.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// One row per output type: the filter text for the save dialog and the extension without its dot.
struct TVideoType {
  const char* filter;
  const char* extension;
};
// The rows stand in the order of the items in Video_AdvOfficeRadioGroup, because its ItemIndex
// picks the row. Both accessors clamp the index to 0..3, so another row needs those bounds raised
// too.
const TVideoType kVideoTypes[] = {{"AVI File (*.avi)|*.avi", "avi"},
                                  {"MOV File (*.mov)|*.mov", "mov"},
                                  {"MP4 File (*.mp4)|*.mp4", "mp4"},
                                  {"WMV File (*.wmv)|*.wmv", "wmv"}};

// Runs fn on a worker thread; the interface's events go on meanwhile.
template <class R>
R OffTheInterfaceThread(const std::function<R()>& fn) {
  // Empty until the worker has stored fn's value, so R needs no default constructor.
  std::optional<R> result;
  QEventLoop loop;
  std::thread worker([&] {
    result = fn();
    // The quit is queued to the thread that owns the loop. If fn ends before exec() has begun, the
    // event waits there and ends the loop once it runs; a direct quit() at that moment would be
    // lost and the wait would never end.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  // The result is read only after the join, so the worker's write to it is complete by then.
  worker.join();
  return std::move(*result);
}

// The first video and audio streams of a media file (a frame pattern with
// image2) through libavformat, and its description for the log.
struct TStreams {
  bool opened = false;
  QString error, info;
  // Negative means no such stream: av_find_best_stream returns a negative error code when it finds
  // none, so callers test for < 0 rather than for -1.
  int video = -1, audio = -1;
};
// Opens the file, notes its best streams and closes it again. A file that opens but cannot be
// probed comes back with opened true and both stream numbers at -1.
TStreams Streams(const QString& path, bool pattern) {
  TStreams s;
  AVFormatContext* fmt = nullptr;
  // Naming the image2 demuxer makes libavformat read the path as a numbered picture sequence; for
  // a plain media file the null lets it detect the format itself.
  const AVInputFormat* in = pattern ? av_find_input_format("image2") : nullptr;
  const int rc = avformat_open_input(&fmt, QFile::encodeName(path).constData(), in, nullptr);
  // avformat_open_input frees the context itself when it fails, so this return has nothing to
  // close.
  if (rc < 0) {
    char text[256] = {0};
    av_strerror(rc, text, sizeof text);
    s.error = QString::fromUtf8(text);
    return s;
  }
  s.opened = true;
  if (avformat_find_stream_info(fmt, nullptr) >= 0) {
    s.video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    s.audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  }
  // Built before the close, since the format name and the stream count are read from the context.
  s.info = QStringLiteral("%1: %2, %3 Stream(s)").arg(QFileInfo(path).fileName(), QString::fromUtf8(fmt->iformat->name))
               .arg(fmt->nb_streams);
  avformat_close_input(&fmt);
  return s;
}

// Copies a written frame into another frame file, atomically.
bool CopyFrame(const QString& from, const QString& to, QString* error) {
  const QString temp = to + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a ".part" file left from an earlier run would make the
  // copy fail.
  QFile::remove(temp);
  std::error_code ec;
  if (!QFile::copy(from, temp)) {
    if (error) *error = QStringLiteral("cannot write ") + to;
    return false;
  }
  // std::filesystem::rename replaces an existing target, which QFile::rename would refuse to do.
  std::filesystem::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData(), ec);
  if (ec) {
    QFile::remove(temp);
    if (error) *error = QString::fromStdString(ec.message());
    return false;
  }
  return true;
}

// One listed picture with what its frames need, handed to the worker.
struct TPictureJob {
  // File names are appended to work without a separator, so it has to end in one.
  QString file, work;
  int page = 0;
  framerender::TRenderParams params;
  std::optional<TIELayer> text;
  std::vector<int> rotations;
  std::vector<framerender::TFrameJob> frames;  // this picture's, in order
  TIEBitmap previous;                          // the last frame before them; empty for none
  int transition = 0, transitionFrames = 0;
  // Drawn once for the picture, so that every step of its transition is rendered from the same
  // seed.
  unsigned seed = 1;
  bool fadeIn = false;  // its first frame starts the show darkened
};
struct TPictureResult {
  TIEBitmap last;  // the picture as its last frame shows it
  int lastFrame = -1;
  QString error;
};

// Runs on the worker thread and works from the job alone, without touching a control. It loads and
// renders the picture once, then walks its frames in order: transition steps are blended from the
// previous picture, the first plain frame is written from memory, and the later ones are file
// copies of that one, which saves encoding the same picture again.
TPictureResult RenderOne(const TPictureJob& job) {
  TPictureResult r;
  TIEBitmap loaded;
  TImageEnIO io(&loaded);
  io.Params().ImageIndex = job.page;
  TIEBitmap pic;
  if (!io.LoadFromFile(job.file)) {
    // The reader may fail without a message; the file name then stands in, because a non-empty
    // error is what marks the picture as failed below.
    r.error = io.LastError().isEmpty() ? job.file : io.LastError();
  } else {
    pic = framerender::RenderPicture(loaded, job.params, job.text ? &*job.text : nullptr, job.rotations);
    if (pic.IsEmpty()) r.error = job.file + QStringLiteral(": leeres Bild");
  }
  // A picture that failed still fills its frames (with the previous frame,
  // or black), so that the numbers have no gap where ffmpeg would stop.
  const bool failed = !r.error.isEmpty();
  if (failed) {
    pic = job.previous;
    if (pic.IsEmpty()) {
      pic = TIEBitmap(job.params.frame.width(), job.params.frame.height(), ie24RGB);
      pic.Fill(TRGB{0, 0, 0});
    }
  }
  QString firstPicture;  // the picture's frame written last, copied for its repeats
  // Each frame is written while the next one renders.
  framerender::TFrameWriter writer;
  for (const framerender::TFrameJob& f : job.frames) {
    const QString path = job.work + framerender::FrameFileName(f.frame);
    bool ok = true;
    // A transition needs two pictures. Without a previous one, or after a failed load, its frames
    // fall through to the branches below and show the picture unblended, so their numbers are
    // still filled.
    if (f.kind == framerender::TFrameJob::Transition && !failed && !job.previous.IsEmpty()) {
      ok = writer.Write(transitions::Render(job.transition, job.previous, pic,
                                            framerender::TransitionPercent(f.step, job.transitionFrames),
                                            job.params.frame, job.seed),
                        path, f.frame);
    } else if (f.frame == 0 && job.fadeIn && !failed) {
      // The darkened frame is not remembered in firstPicture, otherwise every repeat of the first
      // picture would be a copy of the dark one.
      ok = writer.Write(framerender::Darkened(pic, 0.8), path, f.frame);
    } else if (!firstPicture.isEmpty()) {
      QString why;
      // The source frame may still be in the writer's hands, so it has to be finished before it is
      // copied.
      ok = writer.Finish();
      if (ok && !CopyFrame(firstPicture, path, &why)) {
        if (r.error.isEmpty()) r.error = why;
        break;
      }
      // Copies bypass the writer, whose LastWritten() does not count them; hence the separate
      // record here and the maximum after the loop.
      if (ok) r.lastFrame = f.frame;
    } else {
      ok = writer.Write(pic, path, f.frame);
      if (ok && f.kind == framerender::TFrameJob::Picture) firstPicture = path;
    }
    if (!ok) break;
  }
  // Waits for the frame still being written. An error noted earlier is kept, as it is the first
  // cause.
  if (!writer.Finish() && r.error.isEmpty()) r.error = writer.Error();
  r.lastFrame = std::max(r.lastFrame, writer.LastWritten());
  // Set after a failure as well, so the next picture's transition starts from what the frames on
  // disk really show.
  r.last = pic;
  return r;
}

}  // namespace

// With nothing selected ItemIndex is -1, which the clamp turns into the first row, AVI.
QString TAVICreator_Form::VideoFilter() const {
  return QString::fromUtf8(kVideoTypes[qBound(0, Video_AdvOfficeRadioGroup->ItemIndex(), 3)].filter);
}
QString TAVICreator_Form::VideoExtension() const {
  return QString::fromUtf8(kVideoTypes[qBound(0, Video_AdvOfficeRadioGroup->ItemIndex(), 3)].extension);
}

// Runs the whole job in order: checks, save dialog, frames, audio, then the two passes. Events are
// handled during the waits, so the user can press Stop meanwhile; State.stop is therefore looked
// at between the stages. Once State.creating is set, every way out has to go through
// endCreating().
void TAVICreator_Form::saveavi_BitBtnClick() {
  if (State.creating) return;  // the button of a run that is still ending
  MemoLog->hide();
  if (ImageEnMView1->ImageCount() == 0) {
    vcl::MessageDlg(QStringLiteral("Keine Bilder ausgewählt !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  const QString work = WorkDirectory();
  if (work.isEmpty() || !QFileInfo(work).isDir()) {
    vcl::MessageDlg(QStringLiteral("Achtung Ausgabeverzeichnis \"%1\" existiert nicht !").arg(work),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // Proposes the last video's name with the extension of the type chosen now: after "show.avi",
  // choosing MP4 proposes "show.mp4".
  QString file = lastVideo_.isEmpty() ? QString() : QFileInfo(lastVideo_).completeBaseName() + QLatin1Char('.') + VideoExtension();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptSaveFile(QStringLiteral("Video speichern"), VideoFilter(), file, nullptr, saveDir_);
  // Set again before the answer is tested, so that a cancelled dialog also leaves the window on
  // top.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || file.isEmpty()) return;
  // Only a name without a suffix gets one. A suffix typed by the user stays, and EncodeVideo takes
  // the format from it, not from the radio group.
  if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + VideoExtension();
  saveDir_ = QFileInfo(file).absolutePath() + QLatin1Char('/');
  lastVideo_ = file;

  // Comes before State.stop is cleared below, so that a stop mark from this call cannot end the
  // new run.
  Stop_AdvGlowButtonClick(nullptr);
  State.creating = true;
  AVI_PageControl->SetActivePageIndex(1);
  AVI_StatusBar->SetPanelText(0, QStringLiteral("bearbeite Bilder..."));
  ProgressBar1->SetPosition(2);
  State.stop = State.idle = false;
  ImageEnVect1->LayerList().Reset(TIEBitmap());
  ImageEnVect1->Update();
  ImageEnVect1->show();
  StopVideo_Button->setEnabled(true);
  PlayVideo_Button->setEnabled(false);
  saveavi_BitBtn->setEnabled(false);

  const int last = RenderFrames();
  // A negative number covers a stop, a "no" to the question about too many frames, and an empty
  // plan.
  if (last < 0 || State.stop) {
    endCreating();
    return;
  }
  QString audio = Audio_FileNameEdit->text();
  // An audio file that no longer exists is dropped, and the video is made without sound.
  if (!audio.isEmpty() && !QFileInfo(audio).isFile()) audio.clear();
  QFile::remove(audioprep::PreparedFile());
  QFile::remove(audioprep::LoopedFile());
  // 256 is the unchanged volume (the trim step applies position/256). At that position and without
  // the length adjustment the user's file goes to the encoder as it is.
  if (!audio.isEmpty() && (AdjustAudio_CheckBox->Checked() || Audio_AdvTrackBar->Position() != 256)) {
    AVI_StatusBar->SetPanelText(0, QStringLiteral("Audio wird angepasst..."));
    // Has to be set before AudioCutClick(), which loops and trims to this length.
    TargetAudioLength = double(slideencode::AudioTarget(last, seFramerate->Value(), seframetime->value()));
    audio = AudioCutClick();
    if (audio.isEmpty()) {
      AVI_StatusBar->SetPanelText(0, QStringLiteral("Audio konnte nicht angepasst werden, kein Video erzeugt !"));
      MemoLog->show();
      endCreating();
      return;
    }
  }
  // Stop may have been pressed while the audio was being prepared, so it is tested once more
  // before encoding.
  const bool made = !State.stop && EncodeVideo(file, audio);
  AVI_StatusBar->SetPanelText(0, made ? QStringLiteral("Video \"%1\" wurde erzeugt !").arg(QFileInfo(file).fileName())
                                      : QStringLiteral("Video \"%1\" wurde nicht erzeugt !").arg(QFileInfo(file).fileName()));
  if (!made) MemoLog->show();
  endCreating();
}

void TAVICreator_Form::endCreating() {
  State.creating = false;
  ProgressBar1->SetPosition(0);
  State.idle = true;
  StopVideo_Button->setEnabled(false);
  PlayVideo_Button->setEnabled(true);
  button_on();
}

// PlanFrames decides which frame number shows which picture and how; the loop hands each picture
// its share of that plan and waits for it, so each picture can start its transition from the last
// one's result.
int TAVICreator_Form::RenderFrames() {
  const int P = ImageEnMView1->ImageCount(), F = seFramerate->Value();
  // A length of 0 plans the show without transitions, whatever the spin edit says.
  const int T = Tran_AdvOfficeCheckBox->Checked() ? TransDur_AdvSpinEdit->Value() : 0;
  const std::vector<framerender::TFrameJob> plan = framerender::PlanFrames(P, F, T, FadeOut_CheckBox->Checked());
  const int last = plan.empty() ? -1 : plan.back().frame;
  ProgressBar1->setMaximum(std::max(1, P));
  const QString work = WorkDirectory();
  // The frames on disk still match the list, so only the progress bar is walked through; the
  // events are handled so that Stop works here too.
  if (State.framesCurrent) {
    for (int i = 0; i < P && !State.stop; ++i) {
      ProgressBar1->SetPosition(i + 1);
      QCoreApplication::processEvents();
    }
    return State.stop ? -1 : last;
  }
  // Frames of an earlier, longer show would otherwise remain behind the new last frame, and
  // ffmpeg, which follows the numbers, would append them to the video.
  for (const QString& name : framerender::FrameFilesIn(work)) QFile::remove(work + name);

  // Read from the controls once, on the interface thread, and copied into each job; the window
  // stays usable, and a changed treatment must not split the show.
  framerender::TRenderParams params;
  params.frame = FrameSize();
  params.highQuality = Quality_AdvOfficeCheckBox->Checked();
  params.autofit = cbAutofit->Checked();
  params.aging = VideoAging_CheckBox->Checked();
  params.agingRadius = Aging_AdvSpinEdit->Value();
  params.sharpen = Sharp_AdvOfficeCheckBox->Checked();
  params.soften = Soft_AdvOfficeCheckBox->Checked();
  params.softEdge = SoftEdge_AdvOfficeCheckBox->Checked();
  params.softWidth = Softwidth_AdvSpinEdit->Value();
  std::optional<TIELayer> text;
  if (Startbild_CheckBox->Checked() && StartBild_ImageEnVect->LayerList().LayersCount() > 1)
    text = StartBild_ImageEnVect->LayerList()[1];
  TIEBitmap previous;
  for (int i = 0; i < P && !State.stop; ++i) {
    ProgressBar1->SetPosition(i + 1);
    QCoreApplication::processEvents();
    // The Stop click may have been delivered by the event handling just above.
    if (State.stop) break;
    TPictureJob job;
    job.file = ImageEnMView1->ImageFileName(i);
    job.page = ImageEnMView1->ImagePage(i);
    job.work = work;
    job.params = params;
    if (i < 2) job.text = text;
    // The rows name pictures counted from 1, so a row with "3" belongs to i = 2. A picture may
    // have several rows; their rotations are collected in the order of the list.
    for (int r = 0; r < Effekt_ColumnListBox->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* row = Effekt_ColumnListBox->topLevelItem(r);
      if (row->text(0).toInt() == i + 1) job.rotations.push_back(framerender::RotationOf(row->text(1)));
    }
    // Fade-out frames are left out here, since they are made from the finished last picture after
    // the loop.
    for (const framerender::TFrameJob& f : plan)
      if (f.picture == i && f.kind != framerender::TFrameJob::FadeOut) job.frames.push_back(f);
    job.previous = previous;
    job.transitionFrames = T;
    // A random transition is drawn anew for each picture; with none selected in the box, number 0
    // is used.
    job.transition = Random_AdvOfficeCheckBox->Checked() ? int(QRandomGenerator::global()->bounded(transitions::kCount))
                                                         : std::max(0, TansId_AdvComboBox->ItemIndex());
    job.seed = QRandomGenerator::global()->generate();
    job.fadeIn = FadeIn_CheckBox->Checked() && i == 0;
    // The job can be captured by reference because the call returns only after the worker has
    // ended.
    const TPictureResult done = OffTheInterfaceThread<TPictureResult>([&job] { return RenderOne(job); });
    previous = done.last;
    ImageEnVect1->IEBitmap() = previous;
    ImageEnVect1->Update();
    AVI_StatusBar->SetPanelText(0, QStringLiteral("Pic:  %1").arg(i + (Startbild_CheckBox->Checked() ? 2 : 1)));
    // An error is reported but does not end the run: a picture that could not be loaded has had
    // its frames filled with a substitute.
    if (!done.error.isEmpty())
      vcl::MessageDlg(QStringLiteral("Cannot save bitmap because: ") + done.error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    // The question comes after the picture's frames are written, from the number really reached. A
    // "no" takes the same path as the Stop button.
    if (done.lastFrame > 9990 &&
        vcl::MessageDlg(QStringLiteral("Die Bildanzahl ist zu groß !\nFramerate verringern oder weniger Bilder verwenden !\n"
                                       "Soll das Video trotzdem erzeugt werden ?"),
                        vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes) {
      Stop_AdvGlowButtonClick(nullptr);
      return -1;
    }
  }
  // Catches a stop pressed while the last picture was rendering, which the loop condition leaves
  // without a return value.
  if (State.stop) return -1;
  // Each fade step darkens the same last picture anew, not the frame before it: step 3 passes 0.6.
  // The first frame that cannot be written ends the fade.
  if (FadeOut_CheckBox->Checked() && !previous.IsEmpty()) {
    const QString why = OffTheInterfaceThread<QString>([&] {
      QString error;
      for (const framerender::TFrameJob& f : plan)
        if (f.kind == framerender::TFrameJob::FadeOut &&
            !framerender::WriteFrame(framerender::Darkened(previous, 0.2 * f.step), work + framerender::FrameFileName(f.frame), &error))
          return error;
      return QString();
    });
    if (!why.isEmpty())
      vcl::MessageDlg(QStringLiteral("Cannot save bitmap because: ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  return last;
}

// Runs one ffmpeg task and returns when it has ended, while the window's events go on. The error
// is filled only on failure.
bool TAVICreator_Form::runPass(const QString& input, const QStringList& extra, const QString& inputOptions,
                               const QString& output, const QString& outputOptions, QString* error) {
  video::TEncoderTask task;
  task.input = input;
  task.extraInputs = extra;
  task.inputOptions = inputOptions;
  task.outputName = output;
  task.outputOptions = outputOptions;
  QEventLoop wait;
  // Set before Start(), so that the end of a very short run is not missed; the queued quit waits
  // until the loop runs.
  Encoder->OnFinished = [&wait] { QMetaObject::invokeMethod(&wait, [&wait] { wait.quit(); }, Qt::QueuedConnection); };
  Encoder->Start({task});
  // A task that has already ended, for instance because it could not start, must not be waited
  // for.
  if (Encoder->Running()) wait.exec();
  // The callback refers to the local event loop, so it must not outlive this method.
  Encoder->OnFinished = nullptr;
  const bool ok = Encoder->AllSucceeded();
  // There may be no result at all; front() is then not allowed and a fixed text stands in.
  // Otherwise the single task's result is the first one.
  if (!ok && error) *error = Encoder->Results().empty() ? QStringLiteral("ffmpeg") : Encoder->Results().front().error;
  ProgressBar1->SetPosition(0);
  return ok;
}

// Checks the inputs, then encodes in two steps: the frames and the audio into a file in the temp
// folder, and that file into a ".part." file beside the target, which is renamed at the end. The
// log receives the options and the errors of both passes.
bool TAVICreator_Form::EncodeVideo(const QString& file, const QString& audio) {
  const QString name = QFileInfo(file).fileName();
  AVI_StatusBar->SetPanelText(0, QStringLiteral("erzeuge Video... \"%1\" ").arg(name));
  State.idle = false;
  const int F = seFramerate->Value();
  // An estimate in output frames: 10 pictures at F = 25 and 3 seconds each give 10.3 * 25 * 3, cut
  // to 772. At least 1, so the bar keeps a range.
  ProgressBar1->setMaximum(std::max(1, int((ImageEnMView1->ImageCount() + 0.3) * F * seframetime->value())));
  ProgressBar1->SetPosition(0);
  const QString pattern = slideencode::FramePattern(WorkDirectory());
  // Logs the reason, shows the log and returns false, so that a check can leave the method in one
  // statement.
  auto fail = [this](const QString& what, const QString& why) {
    MemoLog->Add(QString());
    MemoLog->Add(what + why);
    MemoLog->Add(QString());
    MemoLog->show();
    return false;
  };
  const TStreams frames = Streams(pattern, true);
  if (!frames.opened) return fail(QStringLiteral("***Video file open error: "), frames.error);
  MemoLog->Add(frames.info);
  slideencode::TEncodeSettings s;
  s.framesPerPicture = F;
  s.transitionFrames = TransDur_AdvSpinEdit->Value();
  s.transitions = Tran_AdvOfficeCheckBox->Checked();
  s.pictureTime = seframetime->value();
  // Taken from the chosen file in lower case, so "Show.MP4" gives ".mp4".
  s.extension = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
  s.channels = AudioChannel_RadioGroup->ItemIndex();
  s.sampleRate = AudioSample_RadioGroup->ItemIndex();
  s.bitRate = VBufferSize_ComboBox->currentText().trimmed();
  // Text that is empty or no whole number converts to 0 and so gets this default as well.
  if (s.bitRate.toInt() <= 0) s.bitRate = QStringLiteral("1024");
  s.frame = FrameSize();
  s.quality = VQualitaet_RadioGroup->ItemIndex();
  s.preset = Preset_RadioGroup->ItemIndex();
  s.processors = QThread::idealThreadCount();
  s.aacEncoder = video::Get_AACEncoder();
  Encoder->NeverOverwrite = false;  // the option texts say "-y"; the outputs are fresh names
  if (!audio.isEmpty()) {
    // The stream numbers are needed only when the frames are joined with a second input, so a
    // missing video stream is tested just in this case.
    if (frames.video < 0) return fail(QStringLiteral("***No video stream"), QString());
    const TStreams sound = Streams(audio, false);
    if (!sound.opened) return fail(QStringLiteral("***Audio file open error: "), sound.error);
    MemoLog->Add(sound.info);
    if (sound.audio < 0) return fail(QStringLiteral("***No audio stream"), QString());
    s.audio = true;
    s.videoStream = frames.video;
    s.audioStream = sound.audio;
  }
  // Progress: ffmpeg's time at the output rate F gives the frame.
  Encoder->OnProgress = [this, F](int, long long doneUs, long long) {
    // Multiplied before dividing, so that parts of a second count: 2500000 microseconds at F = 25
    // are frame 62.
    const long long frame = doneUs * F / 1000000;
    AVI_StatusBar->SetPanelText(1, QStringLiteral("Fr: %1").arg(frame));
    // The maximum is only an estimate, so the frame number may run past it.
    ProgressBar1->SetPosition(int(std::min<long long>(frame, ProgressBar1->maximum())));
  };
  Encoder->OnLog = [this](const QString& line) { MemoLog->Add(line); };
  // Keeps the chosen name and thus its extension, for example "Tmpshow.mp4".
  const QString temp = audioprep::TempFolder() + QStringLiteral("Tmp") + name;
  QDir().mkpath(audioprep::TempFolder());
  // The existence of this file is the test after the first pass, so an old one must not pass for
  // new output.
  QFile::remove(temp);
  const QString firstOut = slideencode::FirstPassOutputOptions(s);
  MemoLog->Add(firstOut);
  QString why;
  const bool first = runPass(pattern, s.audio ? QStringList{audio} : QStringList(), slideencode::FirstPassInputOptions(s),
                             temp, firstOut, &why);
  if (!first) MemoLog->Add(QStringLiteral("***Cannot do convert, error: ") + why);
  // A stopped first pass still leaves the second to run on what it wrote.
  if (!QFileInfo(temp).isFile()) {
    fail(QStringLiteral("***File open error: "), temp);
    return false;
  }
  State.stop = false;
  const QString secondOut = slideencode::SecondPassOutputOptions(s);
  MemoLog->Add(secondOut);
  // Written beside the chosen file and put in its place once it is whole, so
  // a failed pass leaves an older video of that name as it was.
  const QFileInfo target(file);
  // ".part." goes before the suffix, giving "show.part.mp4", because ffmpeg chooses the container
  // by the ending. The same folder keeps the final rename within one file system.
  const QString part = target.absolutePath() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".part.") +
                       target.suffix();
  QFile::remove(part);
  bool second = runPass(temp, {}, QString(), part, secondOut, &why);
  QFile::remove(temp);
  if (second) {
    std::error_code ec;
    // Replaces an older video of that name in one step.
    std::filesystem::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData(), ec);
    if (ec) {
      why = QString::fromStdString(ec.message());
      second = false;
    }
  }
  if (!second) {
    QFile::remove(part);
    fail(QStringLiteral("***Cannot do convert, error: "), why);
    return false;
  }
  return first && second;
}
