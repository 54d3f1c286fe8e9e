// The main window's opening commands: making and filling document windows
// from files and named sources, the loader behind every open, new picture,
// open, recent files, reload, picture from the clipboard, desktop wallpaper,
// RGB channel split and the separation of the objects of a scan.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <map>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "app/MainWindow_start.h"
#include "app/ObjectSeparation.h"
#include "app/OpenDocument.h"
#include "app/OpenPicture.h"
#include "app/PageSets.h"
#include "browser/thumbnail.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IENFormat.h"
#include "imagepack/TIEMask.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/Layer_option_Unit.h"
#include "layers/NewPicture_Unit.h"
#include "mytools/StringTable.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "print/PrintUnit.h"
#include "tools/Selektion_Unit.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"

// ---- per-document picture parameters and source providers ------------------------------

namespace {

// Rides on the document window as a child object, so it goes with it.
class TDocumentIO : public QObject {
public:
  // The object name is the key DocumentIOParams searches by. The class declares no Q_OBJECT, so
  // the search tells it from other direct children of the window by this name alone; no other
  // direct child may carry it.
  explicit TDocumentIO(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DocumentIO")); }
  TIOParams Params;
};

// A function-local static is built on first use, so a provider can be registered at any time, even
// while other static objects are still being constructed.
std::map<opening::TSource, std::function<TIEBitmap()>>& providers() {
  static std::map<opening::TSource, std::function<TIEBitmap()>> p;
  return p;
}

// The hourglass for the lifetime of the object, also when an error leaves early.
struct TBusyCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // construction and destruction lets nested uses unwind correctly.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The German strings lie 10000 above the English ones: id 175 is read as 10175 when german is set.
QString text(int englishId, bool german) { return mytools::LoadResText(englishId + (german ? 10000 : 0)); }

// The number of lines steers several commands: fewer than two means a picture opened alone, so the
// page strip may be filled or reset for it. Without the thumbnail window the empty list counts as
// that case too.
QStringList browserLines() {
  return Thumbnail_form && Thumbnail_form->Memo2 ? Thumbnail_form->Memo2->Lines() : QStringList();
}
void setBrowserLines(const QStringList& lines) {
  if (Thumbnail_form && Thumbnail_form->Memo2) Thumbnail_form->Memo2->SetLines(lines);
}

// The canvas's client area of w x h: the window adds its frame.
void setClientSize(TMDIChild* c, int w, int h) {
  // The frame is measured as window size minus canvas size. With a 620 wide window around a 600
  // wide canvas the frame is 20, so a wanted width of 580 gives a 600 wide window. The clamps keep
  // the canvas request at 1 or more and a negative frame at 0.
  const QSize frame = c->size() - c->widget()->size();
  c->resize(std::max(1, w) + std::max(0, frame.width()), std::max(1, h) + std::max(0, frame.height()));
}

}  // namespace

// The open dialog's filter: every picture the readers know, then each family.
QString opening::OpenDialogFilter(bool german) {
  return TImageEnIO::ReaderFilter(german, {QStringLiteral("Mervalo|*.ien"), QStringLiteral("ZIP|*.zip"),
                                           QStringLiteral("Video|*.avi;*.swf;*.mp4;*.mpg;*.mkv;*.wmv;*.flv;*.mov")});
}

namespace {

// ---- desktop wallpaper ----

bool wallpaperThroughPortal(const QString& file) {
  // Without a session bus the answer is false, which lets Wallpaper_SpeedButtonClick go on to the
  // GNOME way.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage m = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Wallpaper"), QStringLiteral("SetWallpaperURI"));
  QVariantMap options;
  options.insert(QStringLiteral("show-preview"), false);
  options.insert(QStringLiteral("set-on"), QStringLiteral("both"));
  // The three arguments follow the portal's signature: parent window, URI, options. The empty
  // string stands for no parent window.
  m << QString() << QUrl::fromLocalFile(file).toString() << options;
  // The portal answers with a request handle at once; the user's consent
  // (where the desktop asks) follows on that handle.
  const QDBusMessage reply = bus.call(m, QDBus::Block, 10000);
  // An error answer or the timeout after 10 seconds arrives as a message of another type and
  // counts as failure. True means the portal took the request, not that the picture is already on
  // the desktop.
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool wallpaperThroughGnome(const QString& file) {
  // The variable can hold a list such as "ubuntu:GNOME", so it is searched for the word instead of
  // compared as a whole.
  if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive)) return false;
  const QString gsettings = platform::FindProgram(QStringLiteral("gsettings"));
  if (gsettings.isEmpty()) return false;
  const QString uri = QUrl::fromLocalFile(file).toString();
  const QString schema = QStringLiteral("org.gnome.desktop.background");
  // The exit code of this first key decides success. The result of the second call below is
  // ignored, because a desktop without the dark key would otherwise be reported as a failure.
  if (platform::RunAndWait(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}, 10000) != 0)
    return false;
  // Newer GNOME shows the dark key in dark mode; older ones do not know it.
  platform::RunAndWait(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}, 10000);
  return true;
}

// A picture read only in part (the file ends early): the status bar says so,
// and one message does.
void tellIfPartial(TForm1* f, const TIOParams& params) {
  // An empty ReadWarning means the picture was read completely. The message names the file, while
  // the status bar gets the text without a name.
  if (params.ReadWarning.isEmpty()) return;
  const QString text = opening::EndsEarlyText(params.FileName, f->german);
  if (f->StatusBar1) f->StatusBar1->SetPanelText(0, opening::EndsEarlyText(QString(), f->german));
  vcl::MessageDlg(text, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
}

}  // namespace

// The record is made on first request and lives as long as the window, so a returned reference
// must not outlive the document. For a null document a shared scratch record is reset and
// returned: reading it is allowed, but what is written there is gone at the next null call.
TIOParams& DocumentIOParams(TMDIChild* doc) {
  static TIOParams none;
  if (!doc) return none = TIOParams();
  auto* io = doc->findChild<TDocumentIO*>(QStringLiteral("DocumentIO"), Qt::FindDirectChildrenOnly);
  if (!io) io = new TDocumentIO(doc);
  return io->Params;
}

namespace opening {
// A second provider for the same source replaces the first, and an empty function counts as having
// none.
void SetSourceProvider(TSource source, std::function<TIEBitmap()> provider) { providers()[source] = std::move(provider); }
// Without a usable provider the result is a default TIEBitmap, which newDocumentPicture tests with
// IsEmpty and replaces by a white picture.
TIEBitmap SourcePicture(TSource source) {
  auto it = providers().find(source);
  return it != providers().end() && it->second ? it->second() : TIEBitmap();
}
}  // namespace opening

// ---- commands into the frame -------------------------------------------------------------

// The open commands are rows of the menu table; the open button's right
// press opens the dialog in the picture folder.
void TForm1::buildOpenCommands() {
  if (!Open_AdvGlowButton) return;
  vcl::OnRightPress(Open_AdvGlowButton, [this] {
    Guarded("Load_AdvGlowButtonMouseDown", [this] { Load_AdvGlowButtonMouseDown(Qt::RightButton); });
  });
}

// ---- the new-picture dialog ---------------------------------------------------------------

TNew_Image_Form* TForm1::NewImageForm() {
  // The start makes the dialog as one of the long-lived windows; a main
  // window made without the start (tests, tools) makes its own.
  if (auto* started = qobject_cast<TNew_Image_Form*>(app::LongLivedWindow(QStringLiteral("TNew_Image_Form"))))
    return started;
  // A form made here is found again by its object name on later calls, so the sizes typed into it
  // last as long as the main window.
  auto* form = findChild<TNew_Image_Form*>(QStringLiteral("New_Image_Form"), Qt::FindDirectChildrenOnly);
  if (!form) {
    form = new TNew_Image_Form(&NewImage, Print_form, this);
    form->setObjectName(QStringLiteral("New_Image_Form"));
    // The form has the main window as its parent; the dialog flag makes it a window of its own
    // instead of a widget drawn inside that parent.
    form->setWindowFlag(Qt::Dialog);
  }
  return form;
}

// ---- recent files ---------------------------------------------------------------------------

QStringList TForm1::RecentFiles() const {
  // Slots are numbered from 1 in the settings, and blank ones are skipped, so the list closes up
  // and an index in it need not match the slot number.
  QStringList paths;
  for (int i = 1; i <= opening::kRecentFileCount; ++i) {
    const QString p = IniStore.value(app::IniStoreKey("Load", QStringLiteral("History%1").arg(i))).toString();
    if (!p.isEmpty()) paths << p;
  }
  return paths;
}

// Every slot is written. QList's value() gives an empty string past the end, so with two paths
// History3 and the slots after it are cleared; paths beyond kRecentFileCount are dropped.
void TForm1::setRecentFiles(const QStringList& paths) {
  for (int i = 0; i < opening::kRecentFileCount; ++i)
    IniStore.insert(app::IniStoreKey("Load", QStringLiteral("History%1").arg(i + 1)), paths.value(i));
  ShowRecentFiles();
}

// The recent files occupy the rows from index 26 of DateiItems, and row 25 is shown along with
// them once one path exists. Inserting or removing rows of the file menu before them means
// changing these numbers.
void TForm1::ShowRecentFiles() {
  const QStringList paths = RecentFiles();
  bool any = false;
  for (int i = 0; i < opening::kRecentFileCount; ++i) {
    if (26 + i >= DateiItems.size()) break;
    QAction* a = DateiItems[26 + i];
    const QString p = paths.value(i);
    a->setText(opening::RecentCaption(p));
    // The full path travels as the action's data. history1Click reads it from there and falls back
    // on the caption when the data is empty.
    a->setData(p);
    a->setVisible(!p.isEmpty());
    // A file that is gone stays listed but cannot be chosen.
    a->setEnabled(!p.isEmpty() && QFileInfo::exists(p));
    any = any || !p.isEmpty();
  }
  if (DateiItems.size() > 25 && any) DateiItems[25]->setVisible(true);
}

// ---- reading a file into a document ---------------------------------------------------------

bool TForm1::readPictureInto(TMDIChild* doc, const QString& path, QString* error) {
  // Both branches load into local objects first and touch the document after success. On failure
  // the document therefore keeps its picture and parameters, which reload and page changes rely
  // on. The orientation is not applied here: callers run turnUpright afterwards.
  TIOParams& params = DocumentIOParams(doc);
  QByteArray head;
  // The first 64 bytes decide whether this is the layered format, so a file with another extension
  // is still recognised.
  vcl::ReadFileHead(path, 64, &head);
  if (IENIsFormat(head)) {
    TIELayerList layers;
    TIEMask selection;
    TIEVObjectList objects;
    if (!LoadLayersFromFile(path, layers, &selection, error, &objects)) return false;
    doc->Layers() = std::move(layers);
    doc->ImageEnVect->SetObjects(objects);
    // The undo steps belong to the layers just replaced and would not fit the new ones.
    doc->Proc().ClearAllUndo();
    doc->Proc().ClearAllRedo();
    // The record is reset before it is filled, so nothing of a file shown earlier in this window,
    // its EXIF data included, stays behind.
    params = TIOParams();
    params.FileName = path;
    params.Width = doc->PictureWidth();
    params.Height = doc->PictureHeight();
    doc->PictureChanged();
    return true;
  }
  TImageEnIO io;
  TIOParams& p = io.Params();
  // Camera raw files are developed with the [RAW] settings.
  auto raw = [this](const char* key, const QVariant& def) { return IniStore.value(app::IniStoreKey("RAW", key), def); };
  p.RAW_AutoWB = raw("AutoWB", false).toBool();
  p.RAW_FourColorRGB = false;
  p.RAW_CameraWB = raw("CameraWB", false).toBool();
  p.RAW_QuickInterpolate = raw("Quickinterpol", true).toBool();
  p.RAW_AutoAdjustColors = raw("AutoAdjustColors", false).toBool();
  p.RAW_AutoBright = raw("AutoBright", true).toBool();
  p.RAW_OutputColor = raw("OutputColor", 1).toInt();
  // The brightness comes from the main window's own member, unlike the settings around it, which
  // are looked up in the settings store with a default for a missing key.
  p.RAW_Bright = brightness;
  p.RAW_Gamma = raw("Gamma", 3.2).toDouble();
  // Turned upright by the opening itself, exactly once.
  p.EnableAdjustOrientation = false;
  if (!io.LoadFromFile(path, 0)) {
    if (error) *error = io.LastError();
    return false;
  }
  doc->SetPicture(*io.IEBitmap());
  // The copy overwrites the whole record, so the file name has to be set after it.
  params = io.Params();
  params.FileName = path;
  return true;
}

// Orientation 1 is already upright and values outside 2 to 8 mean nothing in EXIF, so both are
// left alone, as are documents with more than one layer. Orientations 5 to 8 swap the sides: 4000
// x 3000 becomes 3000 x 4000, which is why the sizes in the record are taken anew from the turned
// bitmap.
void TForm1::turnUpright(TMDIChild* doc) {
  TIOParams& params = DocumentIOParams(doc);
  const int o = params.EXIF_Orientation;
  if (o < 2 || o > 8 || doc->LayerCount() != 1) return;
  TIEBitmap b = doc->Layers()[0].Bitmap();
  IEAdjustOrientation(b, o);
  doc->Layers()[0].SetBitmap(b, true);
  params.EXIF_Orientation = 1;  // a second turn would turn it over
  params.Width = b.Width();
  params.Height = b.Height();
  doc->PictureChanged();
}

// The rule can change two things separately: the filter of this document and the ZoomIndex
// setting, which then holds for documents opened later as well. The clamp keeps a setting outside
// 0 to 9 from being cast into the filter type.
void TForm1::applyZoomFilterRule(TMDIChild* doc) {
  const auto choice = opening::ZoomFilterFor(doc->PictureWidth(), doc->PictureHeight(),
                                             TResampleFilter(std::clamp(ZoomIndex, 0, 9)));
  if (choice.change) doc->ImageEnVect->SetZoomFilter(choice.docFilter);
  if (choice.changeSetting) ZoomIndex = int(rfFastLinear);
}

// ---- creating a document ---------------------------------------------------------------------

void TForm1::makeChannelDocuments(const QString& Name) {
  // Cleared first, because createDocument reads NewestChild afterwards and takes null as the sign
  // that there was no document to split.
  NewestChild = nullptr;
  if (!Active_Child(true)) return;
  TMDIChild* source = ActiveChild;
  TIEBitmap picture;
  // The layers are rendered once into one picture, and all three channels are taken from it.
  source->Layers().Render(picture);
  static const char* const names[3] = {"Red", "Green", "Blue"};
  for (int ch = 0; ch < 3; ++ch) {
    auto* c = new TMDIChild(nullptr);
    c->encrypt = false;
    // The name arrives as "RGB_Channel" plus the source's caption. Dropping the first three
    // letters and putting the colour in front turns "RGB_Channelphoto.bmp" into
    // "Red_Channelphoto.bmp".
    c->SetCaption(QString::fromLatin1(names[ch]) + Name.mid(3, 100));
    ++DocumentCounter;
    c->SetPicture(opening::ChannelAsGray(picture, ch));
    c->madeByCommand = c->Changed = opening::StartsChanged(opening::TSource::RGBChannel);
    AdoptMDIChild(c);
    applyZoomFilterRule(c);
    setClientSize(c, c->ImageEnVect->IdealComponentWidth() + 10, c->ImageEnVect->IdealComponentHeight() + 10);
  }
  // What follows in the creation applies to the source, as the newest named document.
  NewestChild = source;
}

// The kind of document is worked out from the name, from whether a file of that name exists, and
// from newWindow. Names such as "Clipboard" or "RGB_Channel..." thus act as commands here, and
// changing them at a caller can change what gets made.
TMDIChild* TForm1::CreateMDIChild(const QString& Name, bool newWindow) {
  return createDocument(Name, opening::SourceOfName(Name, QFileInfo(Name).isFile(), newWindow));
}

// createDocument takes just a name and a source, so the picture is handed over in givenPicture_,
// where newDocumentPicture picks it up. It is emptied afterwards so that the main window does not
// hold on to the pixels. An empty picture makes no window.
TMDIChild* TForm1::CreatePictureDocument(const QString& Name, const TIEBitmap& picture) {
  if (picture.IsEmpty()) return nullptr;
  givenPicture_ = picture;
  TMDIChild* doc = createDocument(Name, opening::TSource::Given);
  givenPicture_ = TIEBitmap();
  return doc;
}

// Makes the window, fills it by one of three routes (file, channel split, other picture source)
// and then applies the common settings. Null comes back for the Close source, for a file that
// could not be read and for a channel split without an active document, so callers must test the
// result.
TMDIChild* TForm1::createDocument(const QString& Name, opening::TSource source) {
  QWidget* components = findChild<QWidget*>(QStringLiteral("Components_Button"));
  if (components) components->hide();
  if (Datei_AdvToolBar) Datei_AdvToolBar->setEnabled(true);

  Active_Child(true);
  // Place and state of the previously active window are noted before a new one exists. The new
  // window goes 15 pixels further right and down, so after one at (40, 60) it is put at (55, 75);
  // the first goes to (5, 5).
  QPointer<TMDIChild> previous = ActiveChild.data();
  const bool previousMaximised = previous && previous->isMaximized();
  const QPoint position = previous ? previous->pos() + QPoint(15, 15) : QPoint(5, 5);

  if (source == opening::TSource::Close) {
    SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
    if (Werkzeug_AdvToolBar) Werkzeug_AdvToolBar->setEnabled(true);
    return nullptr;
  }

  // The tool bars wait while the document fills, and come back in every case.
  struct TToolsBack {
    TForm1* f;
    ~TToolsBack() {
      f->SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
      if (f->Werkzeug_AdvToolBar) f->Werkzeug_AdvToolBar->setEnabled(true);
    }
  } toolsBack{this};

  TMDIChild* child = nullptr;
  if (source == opening::TSource::RGBChannel) {
    makeChannelDocuments(Name);
    child = NewestChild;
    if (!child) return nullptr;
  } else {
    // The window is made without a parent and is handed over later by AdoptMDIChild. Until then a
    // failing route has to delete it itself, as showFileDocument does.
    child = new TMDIChild(nullptr);
    child->encrypt = false;
    child->madeByCommand = opening::StartsChanged(source);
    child->SetCaption(Name);
    SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
    if (Werkzeug_AdvToolBar) Werkzeug_AdvToolBar->setEnabled(false);
  }
  if (source == opening::TSource::File) {
    // After false the child has been deleted and must not be touched again.
    if (!showFileDocument(child, Name, position, previous && !previousMaximised, previousMaximised)) return nullptr;
  } else {
    if (source != opening::TSource::RGBChannel) showNewPicture(child, source);
    startNewDocument(source, previousMaximised);
  }

  // Read again from the member, because after a channel split the newest document is the source
  // and not one of the three new windows.
  TMDIChild* newest = NewestChild;
  if (!newest) return nullptr;
  // A picture made by a command is in no file yet: closing it asks. The
  // source of a channel split keeps its own state.
  if (source != opening::TSource::RGBChannel) newest->Changed = newest->madeByCommand;
  // The order matters: the settings can maximise the window or set its zoom to 100, and
  // fitIntoWorkArea then skips a maximised window or fits a picture that is still too large.
  applyDocumentSettings(newest, Name);
  fitIntoWorkArea(newest);
  if (opening::NeedsSizeWarning(newest->PictureWidth(), newest->PictureHeight()))
    vcl::MessageDlg(opening::SizeWarningText(), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  return newest;
}

void TForm1::fitIntoWorkArea(TMDIChild* c) {
  // The window, frame and all, lies inside the work area and is at most its
  // size, so its title bar and close button stay in reach; a picture larger
  // than what the window then shows is fitted into it.
  if (!c || !MdiArea || c->isMaximized()) return;
  const QSize area = MdiArea->viewport()->size();
  // An area without size leaves no room to place anything in, so the window is left as it is.
  if (area.isEmpty()) return;
  // With an area of 1000 x 700, a 1200 x 500 window at (900, 400) shrinks to 1000 x 500 and moves
  // to (0, 200). Bounding the size first keeps the upper limits at 0 or more, which std::clamp
  // needs to have a valid range.
  const QSize size = c->size().boundedTo(area);
  const QPoint at(std::clamp(c->x(), 0, area.width() - size.width()), std::clamp(c->y(), 0, area.height() - size.height()));
  c->setGeometry(QRect(at, size));
  TImageEnVect* v = c->ImageEnVect;
  v->Update();
  // Pictures that already fit keep their zoom; small ones are not enlarged here.
  if (v->IdealComponentWidth() > v->viewport()->width() || v->IdealComponentHeight() > v->viewport()->height()) v->Fit();
  ShowZoomOnSlider(v->Zoom());
}

// Owns the child until it is adopted: if reading fails, the window is deleted, the error shown and
// false returned. The numbering, NewestChild and the controls are touched after a successful read,
// so a failed file leaves them as they were.
bool TForm1::showFileDocument(TMDIChild* child, const QString& Name, QPoint position, bool besidePrevious,
                              bool previousMaximised) {
  QString error;
  bool ok = false;
  {
    TBusyCursor busy;
    ok = readPictureInto(child, Name, &error);
  }
  if (!ok) {
    delete child;
    vcl::MessageDlg(Name + QLatin1Char('\n') + error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  ++DocumentCounter;
  // LoadFileName is tested instead of Name, because for a ZIP file Name is the unpacked picture
  // while LoadFileName is still the archive.
  child->TifPdfZip = opening::IsMultiPageFile(LoadFileName) || opening::IsZipFile(LoadFileName);
  NewestChild = child;
  AdoptMDIChild(child);
  ButtonEnabled();
  if (Werkzeug_AdvToolBar) Werkzeug_AdvToolBar->show();
  child->move(position);
  child->ImageEnVect->SetBackground(NewImage.New_image_color);
  child->ImageEnVect->SetBackgroundGradientEndColor(NewImage.New_image_color2);
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetImageIndex(65);
  child->Changed = false;
  if (besidePrevious) {
    // Beside an earlier window the new one gets half the main window's width. Its height stays 15
    // below the work area but is at least 100: with an area 700 high, a 900 high window becomes
    // 685.
    const int frameHeight = MdiArea ? MdiArea->viewport()->height() : height();
    child->resize(width() / 2, std::max(100, std::min(child->height(), frameHeight - 15)));
  } else if (previousMaximised) {
    child->showMaximized();
  }
  // Fitting depends on the window's size, so it follows the resizing or maximising above.
  child->ImageEnVect->Fit();
  // A list of two or more lines is kept, so opening one of its pictures does not lose the others.
  if (browserLines().size() < 2) setBrowserLines({Name});
  SetDocControlEnabled(QStringLiteral("Reload_AdvGlowButton"), true);
  if (DocumentIOParams(child).EXIF_HasEXIFData) ShowExifButtons(true);
  // Every EXIF orientation, not only the two quarter turns.
  turnUpright(child);
  Set_Progressbar1(0);
  return true;
}

// Returns a picture that is not empty, whatever the source delivers. If client is left unset,
// showNewPicture sizes the window to the view's ideal size instead.
TIEBitmap TForm1::newDocumentPicture(opening::TSource source, QSize& client) {
  TIEBitmap pic;
  const TIEBitmap provided = opening::SourcePicture(source);
  TNew_Image_Form* dialog = NewImageForm();
  // The dialog need not have been shown: the sizes currently in its fields serve as the default
  // for sources without a picture of their own.
  const int dialogW = std::max(1, dialog->Width_AdvSpinEdit->Value());
  const int dialogH = std::max(1, dialog->Height_AdvSpinEdit->Value());
  auto blank = [](int w, int h) {
    TIEBitmap b(std::max(1, w), std::max(1, h));
    b.Fill(TRGB{255, 255, 255});
    return b;
  };
  switch (source) {
    case opening::TSource::Testbild:
      pic = blank(580, 420);
      client = QSize(600, 450);
      break;
    case opening::TSource::Clipboard: {
      const QImage img = platform::GetClipboardPicture();
      // The clipboard can lack a picture, and the document then starts white in the dialog's size.
      pic = img.isNull() ? blank(dialogW, dialogH) : TIEBitmap::FromQImage(img);
      break;
    }
    case opening::TSource::VideoCapture:
      pic = provided;
      if (!pic.IsEmpty()) pic.ConvertTo(ie24RGB);
      break;
    case opening::TSource::Collage:
    case opening::TSource::SnapDesk:
      pic = provided;
      break;
    case opening::TSource::Given:
      pic = givenPicture_;
      break;
    case opening::TSource::AVIVideo:
    case opening::TSource::MervScan:
    case opening::TSource::Desktop:
    case opening::TSource::PicStrip:
      // Sized only: the caller copies the pixels in.
      if (!provided.IsEmpty()) pic = blank(provided.Width(), provided.Height());
      break;
    default:
      pic = blank(dialogW, dialogH);
      // The canvas is made 100 larger each way than the picture: 800 x 600 opens in a 900 x 700
      // client area.
      client = QSize(dialogW + 100, dialogH + 100);
      break;
  }
  // Catches the sources above whose provider is absent or delivered nothing.
  if (pic.IsEmpty()) pic = blank(dialogW, dialogH);
  return pic;
}

void TForm1::showNewPicture(TMDIChild* child, opening::TSource source) {
  QSize client;  // empty: the view's ideal size
  child->SetPicture(newDocumentPicture(source, client));
  ++DocumentCounter;
  // startNewDocument and createDocument find the window through NewestChild, so it has to be set
  // before this method returns.
  NewestChild = child;
  AdoptMDIChild(child);
  ButtonEnabled();
  if (Werkzeug_AdvToolBar) Werkzeug_AdvToolBar->show();
  if (client.isEmpty())
    client = QSize(child->ImageEnVect->IdealComponentWidth() + 10, child->ImageEnVect->IdealComponentHeight() + 10);
  setClientSize(child, client.width(), client.height());
}

// Expects NewestChild to be set, by showNewPicture or by makeChannelDocuments; it is used without
// a test. The window takes over the maximised or normal state of the one active before.
void TForm1::startNewDocument(opening::TSource source, bool previousMaximised) {
  TMDIChild* newest = NewestChild;
  if (previousMaximised) newest->showMaximized();
  else newest->showNormal();
  // A fresh document starts without steps; the source of a channel split
  // keeps its own, since emptying them would throw away the user's undo.
  if (source != opening::TSource::RGBChannel) {
    newest->Proc().ClearAllUndo();
    newest->Proc().ClearAllRedo();
  }
  // The stored style is a plain number; the clamp keeps it within the enumeration before the cast.
  newest->ImageEnVect->SetBackgroundStyle(
      TIEBackgroundStyle(std::clamp(NewImage.new_image_BackStyle, 0, int(iebsStyleCount) - 1)));
  newest->ImageEnVect->SetBackground(0xFFFFFF);
  SetDocControlEnabled(QStringLiteral("Undo2"), false);
}

// Runs for files and new pictures alike, after the window has its picture, since the zoom filter
// and the last step go by the picture's size.
void TForm1::applyDocumentSettings(TMDIChild* newest, const QString& Name) {
  if (bildmax) newest->showMaximized();
  if (zentriert1 && zentriert1->isChecked()) newest->ImageEnVect->SetCenter(true);
  applyZoomFilterRule(newest);
  // The selection settings may have changed in another window since the last document.
  if (SelectionDialog) SelectionDialog->RW_Ini(true);
  newest->ImageEnVect->SetMagicWandMode(TIEMagicWandMode(std::clamp(MagicWandMode, 0, 2)));
  newest->ImageEnVect->SetMagicWandSize(MagicWandSize);
  newest->ImageEnVect->SetMagicWandTolerance(Magic_toleranz);
  newest->ImageEnVect->Update();
  if (Active_Child(true)) DocumentIOParams(ActiveChild).FileName = Name;
  if (SetLayerFix_MenuItem) SetLayerFix_MenuItem->setChecked(false);
  Set_MouseInteractLayers(mlMoveLayers | mlResizeLayers | mlRotateLayers);
  // Showing a file fits it to the window, which can enlarge it. A picture narrower than the view,
  // say 300 in 800, is set back to its true size here.
  if (newest->PictureWidth() < newest->ImageEnVect->viewport()->width()) newest->ImageEnVect->SetZoom(100);
}

// ---- the loader ------------------------------------------------------------------------------

void TForm1::loadfile(bool newWindow) {
  if (LoadFileName.isEmpty()) return;
  // A folder, FIFO or device (named in the hand-over, say) is never a
  // picture: refused before anything reads it or a document takes its name.
  if (QFileInfo::exists(LoadFileName) && !vcl::IsRegularFile(LoadFileName)) {
    vcl::MessageDlg(opening::NotAPictureText(LoadFileName, german), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // Recorded before reading, so names that then turn out to be missing or unreadable are in this
  // list too, unlike the recent files.
  LoadedFiles << LoadFileName;
  const QFileInfo fi(LoadFileName);
  load_dir = fi.absolutePath() + QLatin1Char('/');
  if (!fi.exists()) {
    vcl::MessageDlg(LoadFileName + QLatin1Char(' ') + text(175, german), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // The hourglass shows only while files are read, never over a message.
  SetDocControlEnabled(QStringLiteral("Speichern2"), true);
  SetDocControlEnabled(QStringLiteral("Reload_AdvGlowButton"), true);
  img_save = true;
  exif_image = false;
  // The buttons for EXIF and related data start disabled for each file. ShowExifButtons(true) is
  // called later if the reading finds EXIF data.
  for (const char* n : {"NoExif_AdvGlowButton", "NoIPTC_AdvGlowButton", "ExifStamp_AdvGlowButton", "GMaps_AdvGlowButton"})
    SetDocControlEnabled(QString::fromLatin1(n), false);

  if (opening::IsVideoFile(LoadFileName)) {
    ShowVideoPlayer(this, LoadFileName);
    return;
  }

  // A ZIP file opens its first picture; its pictures, unpacked into temp/zip
  // by their base names only, fill the page strip.
  QStringList zipPictures;
  // From here on path is the file that is read and LoadFileName the one the user chose. They
  // differ for a ZIP, where the archive goes into the recent files and into openfilename.
  QString path = LoadFileName;
  if (opening::IsZipFile(path)) {
    QString error;
    QStringList pictures;
    {
      TBusyCursor busy;
      pictures = opening::ExtractZipPictures(path, platform::ProgramFolder() + QStringLiteral("temp/zip/"), &error);
    }
    if (pictures.isEmpty()) {
      // No pictures and no error text means the archive could be read but holds none; otherwise
      // the error is shown with the archive's name.
      vcl::MessageDlg(error.isEmpty() ? QStringLiteral("Keine Bilder in ZIP-Datei vorhanden !") : path + QLatin1Char('\n') + error,
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return;
    }
    path = pictures.first();
    zipPictures = pictures;
  }

  TMDIChild* doc = nullptr;
  if (newWindow || !MultiPageChild) {
    doc = CreateMDIChild(path, false);
    if (!doc) return;
    doc->openfilename = LoadFileName;
    // Only a file that opened is offered again.
    QStringList recent = RecentFiles();
    if (newWindow && opening::AddRecentFile(recent, LoadFileName)) setRecentFiles(recent);
  } else {
    doc = MultiPageChild;
    QString error;
    bool ok;
    {
      TBusyCursor busy;
      // If this fails, the page shown so far stays in the window, and the caption and names below
      // are not changed.
      ok = readPictureInto(doc, path, &error);
    }
    if (!ok) {
      vcl::MessageDlg(path + QLatin1Char('\n') + error, vcl::TMsgDlgType::mtError, vcl::mbOK);
      return;
    }
    // The new-window route has done this inside showFileDocument; reusing a window has to do it
    // here.
    turnUpright(doc);
    if (MdiArea) MdiArea->setActiveSubWindow(doc);
    doc->openfilename = LoadFileName;
    doc->SetCaption(LoadFileName);
    doc->filename = (QFileInfo(LoadFileName).path() + QLatin1Char('/') + opening::BareName(LoadFileName)).left(255);
    ButtonEnabled();
    applyZoomFilterRule(doc);
    // Cutting the suffix to three letters lets "tiff" count as "TIF".
    const QString ext = fi.suffix().toUpper().left(3);
    if ((ext == QLatin1String("JPG") || ext == QLatin1String("TIF")) && DocumentIOParams(doc).EXIF_HasEXIFData)
      ShowExifButtons(true);
  }

  if (opening::IsDicomFile(LoadFileName) && doc->LayerCount() == 1) {
    doc->SetPicture(opening::DicomOverlay(doc->Layers()[0].Bitmap(), DocumentIOParams(doc).DICOM_Tags));
  }
  OfferDecryption(doc, LoadFileName);

  // The flag found while reading is kept over the call of Active_Child and joined with whatever
  // that leaves, so a true value cannot get lost in between.
  const bool exif = exif_image;
  Active_Child(false);
  exif_image = exif_image || exif;
  info(doc, doc->PixelFormat());
  doc->Layers()[0].Name = QString::fromLatin1(layerpalette::kBackground);

  if (opening::IsLayeredFile(LoadFileName) && doc->LayerCount() > 1) {
    Set_MouseInteractLayers(mlMoveLayers | mlResizeLayers | mlRotateLayers);
    // The search starts above the background at index 0 and stops at the first text layer.
    // Afterwards the background is made current again.
    for (int i = 1; i < doc->LayerCount(); ++i)
      if (doc->Layers()[i].Name.contains(QLatin1String("Simple Text"))) {
        SetTxtLyrToolbar(i);
        break;
      }
    doc->Layers().SetLayersCurrent(0);
  }
  // Multi-page TIFF and PDF files opened alone and ZIP files fill the page strip.
  if (!zipPictures.isEmpty()) FillZipSet(doc, zipPictures);
  else if (browserLines().size() < 2 && pageset::IsPageFileName(LoadFileName)) FillPageSet(doc);
  const TIOParams& params = DocumentIOParams(doc);
  if (StatusBar1)
    StatusBar1->SetPanelText(0, QStringLiteral("DPIx %1  DPIy %2").arg(params.DpiX).arg(params.DpiY));
  // Comes after the DPI text because both write to panel 0 of the status bar, and the warning has
  // to be the one that stays.
  tellIfPartial(this, params);
  ButtonEnabled();
}

// ---- commands ---------------------------------------------------------------------------------

void TForm1::New_ToolButtonClick() {
  MergeTemplayer(true);
  hhTopic = QStringLiteral("neu.htm");
  TNew_Image_Form* dialog = NewImageForm();
  if (vcl::ShowModal(dialog) != vcl::mrOk) return;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  QStringList captions;
  // The captions of the open windows are handed over so that the new name can be chosen with
  // regard to them.
  for (TMDIChild* c : MDIChildren()) captions << c->Caption();
  TMDIChild* doc = CreateMDIChild(opening::NewPictureName(german, captions), true);
  if (!doc) return;
  // Whatever picture the creation put in is replaced by a white one in the size just confirmed in
  // the dialog. The background look is likewise set again, over the values from startNewDocument.
  TIEBitmap pic(std::max(1, dialog->Width_AdvSpinEdit->Value()), std::max(1, dialog->Height_AdvSpinEdit->Value()));
  pic.Fill(TRGB{255, 255, 255});
  doc->SetPicture(pic);
  const TNewImageShared& look = NewImage;
  doc->ImageEnVect->SetBackgroundGradientEndColor(look.new_image_Gradient_color);
  doc->ImageEnVect->SetBackground(look.New_image_color);
  doc->ImageEnVect->SetBackgroundStyle(
      TIEBackgroundStyle(std::clamp(dialog->Style_ComboBox->ItemIndex(), 0, int(iebsStyleCount) - 1)));
  // createDocument has set Changed from madeByCommand, so this has to follow it; a blank picture
  // then counts as unchanged.
  doc->Changed = false;
  info(doc, doc->PixelFormat());
  if (Tiff_AdvToolBar) Tiff_AdvToolBar->hide();
  if (!tncollage) setBrowserLines({QStringLiteral("AVI")});
  ButtonEnabled();
}

void TForm1::Open2Click() { Load_AdvGlowButtonMouseDown(Qt::LeftButton); }

void TForm1::Load_AdvGlowButtonMouseDown(Qt::MouseButton button) {
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  hhTopic = QStringLiteral("öffnen.htm");
  if (button == Qt::RightButton) {
    Videosanzeigen1Click();
    return;
  }
  QString file;
  // A copy is passed to the dialog, so cancelling leaves the remembered filter as it was.
  int filter = open_filterindex;
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  const bool ok = vcl::PromptOpenFile(german ? QStringLiteral("Bild öffnen") : QStringLiteral("Open picture"),
                                      opening::OpenDialogFilter(german), file, &filter, load_dir);
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
  if (!ok || file.isEmpty()) return;
  const QString folder = QFileInfo(file).absolutePath();
  load_dir = folder.size() > 3 && !folder.endsWith(QLatin1Char('/')) ? folder + QLatin1Char('/') : folder;
  LoadFileName = file;
  open_filterindex = filter;
  // One line marks the file as opened alone, which lets loadfile fill the page strip from a
  // multi-page file. It has to be set before the load.
  setBrowserLines({file});
  if (opening::IsOpenDialogVideo(file)) {
    loadfile(false);
  } else {
    loadfile(true);
    ButtonEnabled();
  }
  if (Active_Child(true)) LoadFileName = opening::BareName(ActiveChild->Caption());
}

void TForm1::history1Click(QObject* sender) {
  auto* item = qobject_cast<QAction*>(sender);
  if (!item) return;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  const QString stored = item->data().toString();
  // Rows without data still work through the path derived from their caption. A file that has gone
  // since the menu was built is reported by loadfile.
  LoadFileName = stored.isEmpty() ? opening::RecentPathOfCaption(item->text()) : stored;
  setBrowserLines({LoadFileName});
  hhTopic = QStringLiteral("öffnen.htm");
  loadfile(true);
  if (Active_Child(true)) ActiveChild->filename = opening::BareName(ActiveChild->Caption()).left(255);
}

void TForm1::Reload_ToolButtonClick(QObject* sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(true);
  TMDIChild* doc = ActiveChild;
  // A page set's caption carries the page number; its file is the opened one.
  const QString path =
      doc->tiffmultiload && pageset::IsPageFileName(doc->openfilename) ? doc->openfilename : doc->Caption();
  // The caption doubles as the path, so a document whose caption is not the name of an existing
  // file cannot be reloaded and ends in the warning below.
  if (QFileInfo(path).isFile()) {
    // Coming from the EXIF button, the reload skips the question.
    const bool fromExif = sender && sender->objectName() == QLatin1String("Exif_AdvGlowButton");
    if (fromExif ||
        vcl::MessageDlg(path + QStringLiteral(", ") + text(183, german), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) ==
            vcl::mrYes) {
      // A page set is read again from its file; a single picture leaves the strip.
      const bool pages = doc->tiffmultiload && pageset::IsPageFileName(path) && PageCountOf(path) > 1;
      doc->tiffmultiload = false;
      HideTiff_AdvToolBar();
      if (!pages && browserLines().size() < 2) ResetPageCounter();
      doc->pagepos = 0;
      QString error;
      bool ok;
      {
        TBusyCursor busy;
        ok = readPictureInto(doc, path, &error);
      }
      if (ok) {
        turnUpright(doc);
        tellIfPartial(this, DocumentIOParams(doc));
        // The steps describe the picture just replaced, so they go once the reading has succeeded;
        // after a failure the old picture keeps its undo.
        doc->Proc().ClearAllUndo();
        doc->Proc().ClearAllRedo();
        doc->Changed = false;
        doc->pdfsave = false;
        if (pages) {
          LoadFileName = path;
          FillPageSet(doc);
        }
        Move_AdvGlowButtonClick(Move_AdvGlowButton);
      } else {
        vcl::MessageDlg(path + QLatin1Char('\n') + error, vcl::TMsgDlgType::mtError, vcl::mbOK);
      }
    }
  } else {
    vcl::MessageDlg(path + QStringLiteral(", ") + text(182, german), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  if (ActiveChild) info(ActiveChild, ActiveChild->PixelFormat());
  Set_Progressbar1(0);
  Active_Child(false);
}

void TForm1::BildausZwischenablage1Click() {
  if (!platform::HasClipboardPicture()) {
    vcl::MessageDlg(QStringLiteral("Kein Bild in der Zwischenablage !\nErst in Mervalo oder einem anderen Programm kopieren !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // The paste-into-new-picture command of the canvas tools makes this same
  // "Clipboard" document; until it is there the source is asked directly.
  CreateMDIChild(QStringLiteral("Clipboard"), true);
  ButtonEnabled();
}

void TForm1::Wallpaper_SpeedButtonClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(true);
  TMDIChild* doc = ActiveChild;
  if (!doc->Layers().CurrentLayer().IsImageLayer() || !SelPasteOK()) return;
  hhTopic = QStringLiteral("hintergrundbild.htm");
  // The file has to stay after the command: the desktop is given its address, not the pixels. A
  // later wallpaper overwrites it.
  const QString file = platform::ProgramFolder() + QStringLiteral("Mervalo_Picture.bmp");
  if (vcl::MessageDlg(text(176, german), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes) return;
  TIEBitmap picture;
  // All layers are rendered together, although the test above looks at the current one.
  doc->Layers().Render(picture);
  picture.RemoveAlphaChannel();
  TImageEnIO io(&picture);
  if (!io.SaveToFile(file, ioBMP)) {
    vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // GNOME's own setting is tried after the portal has failed; the first success ends the command
  // without a message.
  if (wallpaperThroughPortal(file) || wallpaperThroughGnome(file)) return;
  vcl::MessageDlg(german ? QStringLiteral("Das Hintergrundbild konnte nicht gesetzt werden: weder das Desktop-Portal noch "
                                          "GNOME haben geantwortet.\nDas Bild liegt in %1.").arg(file)
                         : QStringLiteral("The wallpaper could not be set: neither the desktop portal nor GNOME "
                                          "answered.\nThe picture is in %1.").arg(file),
                  vcl::TMsgDlgType::mtWarning, vcl::mbOK);
}

void TForm1::RGBChannelsxClick() {
  if (!Active_Child(true)) return;
  // makeChannelDocuments cuts three letters off this name and puts the colour in their place, so
  // prefix and cut have to be changed together.
  CreateMDIChild(QStringLiteral("RGB_Channel") + ActiveChild->Caption(), true);
  Set_Progressbar1(0);
  Active_Child(false);
  ButtonEnabled();
}

void TForm1::SeparateObjectsClick() {
  if (!Active_Child(true)) return;
  TMDIChild* source = ActiveChild;
  TBusyCursor busy;
  try {
    // The source is rendered once before any new window is made, so every piece is cut from the
    // same pixels.
    TIEBitmap picture;
    source->Layers().Render(picture);
    picture.RemoveAlphaChannel();
    const std::vector<QRect> boxes = objsep::SeparateObjects(picture, 4);
    int k = 0;
    for (const QRect& box : boxes) {
      // Counted before the box is tested, so the names follow the box numbers: if the second of
      // three boxes is refused, the documents are Pic_1 and Pic_3.
      ++k;
      if (!objsep::IsObjectBox(box)) continue;
      TMDIChild* doc = CreateMDIChild(QStringLiteral("Pic_%1").arg(k), true);
      if (!doc) continue;
      const TIEBitmap piece = IECrop(picture, box);
      const double angle = objsep::DetectSkew(piece, 30.0, 0.1, false);
      // The piece is in no file yet: the document stays changed, as made.
      doc->SetPicture(objsep::Deskew(piece, angle));
      // The window is sized from the box in the scan, not from the straightened piece, whose size
      // can differ.
      setClientSize(doc, box.width(), box.height() + 20);
    }
  } catch (...) {
    // The controls come back before the error is reported.
    ButtonEnabled();
    throw;
  }
  ButtonEnabled();
}

// The null test is needed for a clear answer: without it the question would go to the shared
// scratch record.
bool TForm1::DocumentHasExif(TMDIChild* doc) { return doc && DocumentIOParams(doc).EXIF_HasEXIFData; }

// The result is at least 1: other file types, unreadable files and a reported count of 0 all give
// 1. Callers can therefore test for more than one page without handling errors.
int TForm1::PageCountOf(const QString& fileName) {
  // Only page-set files can have more than one page; the others are not opened.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext != QLatin1String("tif") && ext != QLatin1String("tiff") && ext != QLatin1String("pdf")) return 1;
  TImageEnIO io;
  if (!io.ParamsFromFile(fileName)) return 1;
  return std::max(1, io.Params().ImageCount);
}
