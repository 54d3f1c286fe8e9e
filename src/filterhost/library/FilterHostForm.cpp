/*
 * Lists filter plug-ins and runs one of them on the picture in the clipboard store, through a
 * dialog that closes itself. Showing it leads from showEvent through FormActivate to Read_Plugins
 * or RunFromClipboard, picked by the sign of FilterPlugin, and then to the timer that ends it;
 * both methods also work on a form never shown. A run takes the picture from the store into
 * ImageEnView1, from there into a temporary working bitmap for PSFilterHost, and back the same
 * way. Filter indices refer to FPluginList, so the list has to be read first.
 */
#include "filterhost/library/FilterHostForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "filterhost/HandleTable.h"
#include "filterhost/HostFiles.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

Q_LOGGING_CATEGORY(lcFilterHost, "mervalo.filterhost")

namespace filterhost {

namespace {

std::filesystem::path pathOf(const QString& s) { return PathFromUtf8(s.toStdString()); }

// The picture as the host's working bitmap: blue, green, red, alpha bytes.
TBitmap32 toBitmap32(const TIEBitmap& pic) {
  // ARGB32 makes each scan line an array of QRgb with colours not multiplied by alpha, which the
  // cast and the four reads below depend on.
  const QImage img = pic.ToQImage().convertToFormat(QImage::Format_ARGB32);
  TBitmap32 out(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      uint8_t* d = out.Pixel(x, y);
      d[0] = uint8_t(qBlue(s[x]));
      d[1] = uint8_t(qGreen(s[x]));
      d[2] = uint8_t(qRed(s[x]));
      d[3] = uint8_t(qAlpha(s[x]));
    }
  }
  return out;
}

// Back into a picture; an alpha plane only when the source had one.
TIEBitmap fromBitmap32(const TBitmap32& b, bool alpha) {
  QImage img(b.width, b.height, QImage::Format_ARGB32);
  for (int y = 0; y < b.height; ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* s = b.Pixel(x, y);
      // The bytes come in blue, green, red order, so 10, 20, 30 become red 30, green 20, blue 10.
      // Without a source alpha the fourth byte is ignored and the pixel made opaque.
      d[x] = qRgba(s[2], s[1], s[0], alpha ? s[3] : 255);
    }
  }
  return TIEBitmap::FromQImage(alpha ? img : img.convertToFormat(QImage::Format_RGB888));
}

}  // namespace

TFilterHostForm::TFilterHostForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Plugin Progress"));
  // A tool window without a caption bar or border icons: the user never closes it.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  move(2, 320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  // The strip is thinner than a progress bar likes to be.
  ProgressBar1->setMinimumSize(0, 0);
  ProgressBar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // Without a constraint the layout does not force its own minimum size on the window, so
  // placeStrip can make it 16 pixels high.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(ProgressBar1);
  FilterMenu = new QMenu(QStringLiteral("Progress Plugin"), this);
  FilterMenu->setObjectName(QStringLiteral("FilterMenu"));
  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  Progdir = platform::ProgramFolder();
  FPluginList.SetDataRelease(ReleasePluginData);
  PSFilterHost.DisplayOutput = false;
  PSFilterHost.ForeColor = PSFilterHost.BackColor = 0;
  PSFilterHost.ExecuteLastFilter = false;
  PSFilterHost.FilterCase = 3;
  PSFilterHost.OnProgress = [this](int32_t done, int32_t total) { PSFilterHostProgress(done, total); };
  SetLogSink([](const std::string& line) { qCInfo(lcFilterHost).noquote() << QString::fromStdString(line); });
}

TFilterHostForm::~TFilterHostForm() = default;

void TFilterHostForm::Read_Plugins() {
  // Replaces whatever Plugindir a caller set. The folder name is appended without a separator, so
  // Progdir has to end in one.
  Plugindir = Progdir + QStringLiteral("Plug-Ins");
  std::string error;
  ListWritten =
      filterhost::Read_Plugins(FPluginList, pathOf(Plugindir), pathOf(Progdir + QStringLiteral("MVPlugins.mvf")), &error);
  if (!ListWritten) qCWarning(lcFilterHost).noquote() << QString::fromStdString(error);
  FilterMenu->clear();
  Memo1.clear();
  QMenu* category = nullptr;
  int categories = 0;
  for (int i = 0; i < FPluginList.Count(); ++i) {
    const QString line = QString::fromStdString(ListLine(FPluginList.Items(i)));
    // Splits at the first bar: "Blur|Soft" gives category Blur and filter Soft. A line without a
    // bar would serve whole as both.
    const int bar = line.indexOf(QLatin1Char('|'));
    const QString cat = line.left(bar), name = line.mid(bar + 1);
    // The previous category, else one of that caption, else a new one.
    if (!category || category->title() != cat) {
      category = nullptr;
      for (QAction* a : FilterMenu->actions())
        if (a->menu() && a->text() == cat) category = a->menu();
    }
    if (!category) {
      category = FilterMenu->addMenu(cat);
      category->setObjectName(QStringLiteral("CategoryItem%1").arg(categories++));
    }
    auto* item = new vcl::TMenuItem(category, name, i);
    item->setObjectName(QStringLiteral("FilterItem%1").arg(i));
    category->addAction(item);
    // Captured by value: i is the filter's position in FPluginList, the same index GoPlugin takes,
    // and holds until the list is read again.
    connect(item, &QAction::triggered, this, [this, i] { ExecFilter(i); });
    Memo1 << line;
  }
}

void TFilterHostForm::placeStrip() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // QRect::bottom() is top + height - 1, hence the + 1. On a 1920 x 1080 screen at 0, 0 the strip
  // gets x 2, y 1080 - 30 - 16 = 1034 and width 1916.
  setGeometry(s.left() + 2, s.bottom() + 1 - kStripAboveBottom - kStripHeight, std::max(100, s.width() - 4), kStripHeight);
}

void TFilterHostForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The work starts once the window is up, as on its activation.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TFilterHostForm::FormActivate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (FilterPlugin < 0) Read_Plugins();
  else RunFromClipboard();
  QApplication::restoreOverrideCursor();
  // Started after the work, so the 100 ms count from its end, however long the filter took.
  Timer1->SetEnabled(true);
}

void TFilterHostForm::Timer1Timer() {
  Timer1->SetEnabled(false);
  done(kDoneResult);
}

void TFilterHostForm::RunFromClipboard() {
  if (isVisible()) placeStrip();
  ImageEnView1 = TIEBitmap::FromQImage(platform::GetStorePicture());
  LastResult = TRunResult::Failed;
  if (ImageEnView1.IsEmpty()) LastError = QStringLiteral("no picture in the store");
  // The emptiness test comes first because ExecFilter clears LastError and would replace the
  // message just set.
  const bool ok = !ImageEnView1.IsEmpty() && ExecFilter(FilterPlugin);
  // A cancel or an error leaves no picture: the caller takes that as "nothing done".
  if (ok && !platform::PutStorePicture(ImageEnView1.ToQImage())) {
    LastResult = TRunResult::Failed;
    LastError = QStringLiteral("the result could not be written to the store");
  }
  if (LastResult != TRunResult::Done) platform::ClearStorePicture();
  ProgressBar1->setValue(0);
}

bool TFilterHostForm::ExecFilter(int index) {
  LastError.clear();
  if (index < 0 || index >= FPluginList.Count() || ImageEnView1.IsEmpty()) {
    LastError = QStringLiteral("no filter %1 or no picture").arg(index);
    LastResult = TRunResult::Failed;
    return false;
  }
  TBitmap32 work = toBitmap32(ImageEnView1);
  // The host reaches this local bitmap through a pointer, so Buffer has to go back to nullptr
  // before work leaves its scope.
  PSFilterHost.Buffer = &work;
  PSFilterHost.InBuffer = work;
  PSFilterHost.Mask = nullptr;
  TPIPLManager& filter = FPluginList.Items(index);
  PSFilterHost.LoadPlugin(filter);
  FilterMenu->setTitle(FilterMenu->title() + QLatin1Char(' ') + QString::fromStdString(filter.Name()));
  if (isVisible()) placeStrip();
  bool ok = false;
  // Preset for the two catch branches, which record just the message; a normal return replaces it
  // with Done or Cancelled.
  LastResult = TRunResult::Failed;
  try {
    ok = PSFilterHost.ExecuteFilter();
    if (!ok) LastError = QStringLiteral("cancelled");
    LastResult = ok ? TRunResult::Done : TRunResult::Cancelled;
  } catch (const std::exception& e) {
    LastError = QString::fromStdString(e.what());
  } catch (...) {
    LastError = QStringLiteral("unknown failure");
  }
  // Exceptions from ExecuteFilter end in the catches above, so the unloading follows on success,
  // cancel and failure alike.
  PSFilterHost.UnloadPlugin();
  PSFilterHost.Buffer = nullptr;
  if (ok) ImageEnView1 = fromBitmap32(work, ImageEnView1.HasAlphaChannel());
  else {
    qCInfo(lcFilterHost).noquote() << "filter" << index << "failed:" << LastError;
    platform::ClearStorePicture();
  }
  ProgressBar1->setValue(0);
  return ok;
}

void TFilterHostForm::PSFilterHostProgress(int done, int total) {
  // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1. The value is
  // clamped because QProgressBar ignores one out of range: 120 of 100 shows as 100.
  ProgressBar1->setMaximum(std::max(total, 1));
  ProgressBar1->setValue(std::clamp(done, 0, std::max(total, 1)));
}

}  // namespace filterhost
