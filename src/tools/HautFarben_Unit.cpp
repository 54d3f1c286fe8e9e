/*
 * Shows one of five colour charts and passes the colour under a click to its owner through
 * target_. The first show checks for the charts, offers a download when a server is configured,
 * and then loads the chosen chart; after that a change of the radio group loads another. A click
 * is converted from view to bitmap coordinates, averaged by ChartPick and reported. Position, size
 * and chosen chart are read in the constructor and written on closing.
 */
#include "tools/HautFarben_Unit.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Download.h"
#include "platform/Paths.h"
#include "tools/PixelBlocks.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"
#include "vcl/IniFiles.h"

namespace {

// Parallel to kItems: the same index names the file and its radio button, so both must be
// reordered together.
const char* const kCharts[] = {"hf.jpg", "FT1.jpg", "FT2.jpg", "FT3.jpg", "FT4.jpg"};
const char* const kItems[] = {"Hautfarben", "Farbtafel1", "Farbtafel2", "Farbtafel3", "Farbtafel4"};
constexpr qint64 kMaxChartBytes = 20 * 1024 * 1024;
const QString kSection = QStringLiteral("HautFarben");

}  // namespace

std::optional<uint32_t> ChartPick(const TIEBitmap& chart, QPoint p) {
  if (!chart.Rect().contains(p)) return std::nullopt;
  const tools::TBlockSum s = tools::BlockSum(chart, p.x(), p.y(), 1, true);
  if (s.count == 0) return std::nullopt;
  const uint32_t c = s.Mean();
  // All three must exceed 250: a mean of 251, 251, 250 is still picked, while 251, 251, 251 counts
  // as paper.
  if ((c & 0xFF) > 250 && ((c >> 8) & 0xFF) > 250 && ((c >> 16) & 0xFF) > 250) return std::nullopt;
  return c;
}

THautFarben_Form::THautFarben_Form(QWidget* parent, THautFarbenTarget target)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), target_(std::move(target)) {
  setObjectName(QStringLiteral("HautFarben_Form"));
  setWindowTitle(QStringLiteral("Spezialfarben"));
  // Qt deletes the window once it has closed, so whatever must outlive it is saved or reported in
  // closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  Farb_RadioGroup = new vcl::TRadioGroup(this, QStringLiteral(" Farbauswahl "));
  Farb_RadioGroup->setObjectName(QStringLiteral("Farb_RadioGroup"));
  QStringList items;
  for (const char* s : kItems) items << QString::fromLatin1(s);
  Farb_RadioGroup->SetItems(items);
  Farb_RadioGroup->SetColumns(5);
  Farb_RadioGroup->SetItemIndex(0);
  column->addWidget(Farb_RadioGroup);
  Missing_Label = new vcl::TLabel(this, QString());
  Missing_Label->setObjectName(QStringLiteral("Missing_Label"));
  Missing_Label->setWordWrap(true);
  Missing_Label->hide();
  column->addWidget(Missing_Label);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetBackground(0xF0F0F0);
  column->addWidget(ImageEnView1, 1);
  connect(Farb_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Farb_RadioGroupClick(); });
  new vcl::TEventHook(ImageEnView1->viewport(), [this](QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress) return false;
    ImageEnView1MouseDown(static_cast<QMouseEvent*>(e)->position().toPoint());
    return true;
  });
  // Comes last because it sets the radio group built above.
  rwIni(true);
}

QString THautFarben_Form::ChartFile(int index) {
  // An index of -1 gives the first chart and 7 the last, so the array is not read out of range.
  return platform::ProgramFolder() + QStringLiteral("cfg/") + QString::fromLatin1(kCharts[std::clamp(index, 0, 4)]);
}

void THautFarben_Form::rwIni(bool read) {
  if (read) {
    const vcl::TIniFile ini(platform::SettingsFile());
    move(ini.ReadInteger(kSection, QStringLiteral("Left"), 80), ini.ReadInteger(kSection, QStringLiteral("Top"), 80));
    resize(std::max(200, ini.ReadInteger(kSection, QStringLiteral("Width"), 600)),
           std::max(150, ini.ReadInteger(kSection, QStringLiteral("Hight"), 500)));
    Farb_RadioGroup->SetItemIndex(std::clamp(ini.ReadInteger(kSection, QStringLiteral("Farbtafel"), 0), 0, 4));
    return;
  }
  vcl::TIniFile ini(platform::SettingsFile());
  ini.WriteInteger(kSection, QStringLiteral("Top"), y());
  ini.WriteInteger(kSection, QStringLiteral("Left"), x());
  ini.WriteInteger(kSection, QStringLiteral("Hight"), height());
  ini.WriteInteger(kSection, QStringLiteral("Width"), width());
  ini.WriteInteger(kSection, QStringLiteral("Farbtafel"), Farb_RadioGroup->ItemIndex());
  QString error;
  if (!ini.UpdateFile(&error)) vcl::ShowMessage(error);
}

void THautFarben_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

void THautFarben_Form::closeEvent(QCloseEvent* e) {
  notLoaded_ = true;
  rwIni(false);
  // Called after the settings are written; an unset callback is skipped.
  if (target_.Closed) target_.Closed();
  QWidget::closeEvent(e);
}

void THautFarben_Form::FormActivate() {
  // showEvent calls this on every show; the flag lets only the first one ask and load.
  if (!notLoaded_) return;
  // The skin tones are the sign that the charts are there; without them a
  // configured server may send them, else the window says they are missing.
  if (!QFileInfo(ChartFile(0)).isFile()) {
    // An unset callback counts as no server, and without a server the question is not asked.
    const QString server = target_.DownloadServer ? target_.DownloadServer() : QString();
    if (!server.isEmpty() &&
        vcl::MessageDlg(QStringLiteral("Spezialfarben jetzt von Mervalo Homepage kopieren ?"),
                        vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
      DownloadCharts(server);
  }
  // Cleared whether or not the charts arrived, so showing the window again doesn't repeat the
  // question; the call below then shows the chart or the missing notice.
  notLoaded_ = false;
  Farb_RadioGroupClick();
}

bool THautFarben_Form::DownloadCharts(const QString& server) {
  bool all = true;
  for (int i = 0; i < 5; ++i) {
    const QUrl url(server + QStringLiteral("/MV_DLLs/cfg/") + QString::fromLatin1(kCharts[i]));
    // One failure only clears the result; the remaining charts are still fetched.
    const platform::TDownload d = platform::Download(url, kMaxChartBytes);
    // Only a picture that decodes as JPEG is kept, written whole or not at all.
    if (!d.ok || QImage::fromData(d.data, "JPG").isNull() || !vcl::WriteFileAtomic(ChartFile(i), d.data)) all = false;
  }
  return all;
}

void THautFarben_Form::Farb_RadioGroupClick() {
  const QString file = ChartFile(Farb_RadioGroup->ItemIndex());
  const bool there = QFileInfo(file).isFile();
  if (there) {
    // Loaded into a local bitmap first, so a file that can't be read leaves the previous chart on
    // view.
    TIEBitmap chart;
    TImageEnIO io(&chart);
    if (io.LoadFromFile(file)) {
      ImageEnView1->IEBitmap() = chart;
      ImageEnView1->FitWidth();
    }
  }
  Missing_Label->setText(there ? QString()
                               : QStringLiteral("Die Farbtafel \"%1\" fehlt im Ordner cfg des Programmordners.")
                                     .arg(QString::fromLatin1(kCharts[std::clamp(Farb_RadioGroup->ItemIndex(), 0, 4)])));
  Missing_Label->setVisible(!there);
  ImageEnView1->Update();
}

void THautFarben_Form::ImageEnView1MouseDown(QPoint viewPoint) {
  // Floor, not a plain cast: -0.4 must become -1, which ChartPick rejects, while a cast would give
  // 0 and pick from the edge.
  const QPoint p(int(std::floor(ImageEnView1->XScr2Bmp(viewPoint.x()))),
                 int(std::floor(ImageEnView1->YScr2Bmp(viewPoint.y()))));
  if (const std::optional<uint32_t> c = ChartPick(ImageEnView1->IEBitmap(), p); c && target_.ColorPicked)
    target_.ColorPicked(*c);
}
