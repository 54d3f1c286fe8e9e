// The video converter's window: its controls and [Converter], the list of
// videos, the option texts, the runs of ffmpeg and their end.
#include "video/Converter_Unit.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "vcl/Timers.h"
#include "video/EncoderRunner.h"
#include "vcl/ControlMakers.h"

using namespace video;

namespace {

const QString kCaption = QStringLiteral("MV VideoConverter");
const QString kOpenFilter = QStringLiteral(
    "Video/Audio Files|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;"
    "*.VOB;*.WMV;");
constexpr int kThumbColour = 7301738;  // packed, red in the low byte
const QString kFinished = QStringLiteral("Konvertierung abgeschlossen, die Videos befinden sich\n"
                                         "im gleichen Verzeichnis wie die Originalvideos.");

QColor Packed(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Column "Dateiname" shows the path over the stream text; column "Progress" a bar.
class TListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kInfoRole = Qt::UserRole + 1;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == 1) {
      QStyleOptionProgressBar bar;
      bar.rect = option.rect.adjusted(2, 4, -2, -4);
      bar.minimum = 0;
      bar.maximum = 100;
      bar.progress = std::clamp(index.data(Qt::DisplayRole).toInt(), 0, 100);
      bar.text = QString::number(bar.progress) + QLatin1Char('%');
      bar.textVisible = true;
      QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, p);
      return;
    }
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString info = index.data(kInfoRole).toString();
    o.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    const int line = option.fontMetrics.height();
    p->save();
    p->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(QRect(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, r.width()));
    QFont small = option.font;
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    p->setFont(small);
    p->setPen(option.palette.color(QPalette::PlaceholderText));
    p->drawText(QRect(r.left(), r.top() + line, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(info, Qt::ElideRight, r.width()));
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(option.fontMetrics.height() * 2 + 6);
    return s;
  }
};

forms::TBinding BindText(QString& v) { return forms::Bind(v); }

}  // namespace

TfrmConverter::TfrmConverter(QWidget* owner, TConverterTarget target)
    : TDialogForm(owner, QStringLiteral("frmConverter"), QStringLiteral("Converter")), Target(std::move(target)) {
  setWindowTitle(kCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("video.htm");
  FFEncoder = new TEncoderRunner(this);
  FFEncoder->OnProgress = [this](int task, long long done, long long total) { onProgress(task, done, total); };
  FFEncoder->OnTaskEnd = [this](int task, const TTaskResult& r) { onTaskEnd(task, r.output, r.ok, r.error); };
  FFEncoder->OnFinished = [this] { onRunEnd(); };
  FFEncoder->OnLog = [this](const QString& line) { log(line); };
  Fin_Timer = new vcl::TTimer(this, 60, false);
  Fin_Timer->OnTimer = [this] {
    Fin_Timer->SetEnabled(false);
    log(QStringLiteral("Converting finished !"));
  };
  OpenDlgFile = platform::ProgramFolder();
  buildControls();
  buildSettings();
  Init();
  // The watermark of the settings counts only while the picture is there.
  if (EditDefaults.watermark != QLatin1String("?") && !QFileInfo(EditDefaults.watermark).isFile())
    EditDefaults.watermark = QStringLiteral("?");
  blankThumbnail();
  PageControl1->SetActivePageIndex(0);
  enableCommands();
}

TfrmConverter::~TfrmConverter() {
  FFEncoder->OnProgress = nullptr;
  FFEncoder->OnTaskEnd = nullptr;
  FFEncoder->OnFinished = nullptr;
  FFEncoder->OnLog = nullptr;
}

void TfrmConverter::buildControls() {
  PageControl1 = vcl::Named(new vcl::TPageControl(this), "PageControl1");
  QWidget* list = PageControl1->AddPage(QStringLiteral("Video Auswahl"));
  QWidget* edit = PageControl1->AddPage(QStringLiteral("Ansicht bearbeiten"));
  QWidget* logPage = PageControl1->AddPage(QStringLiteral("LogFile"));
  edit->setEnabled(false);  // opened for a video by "Video Bearbeiten"

  Video_AdvListView = vcl::Named(new QTreeWidget(list), "Video_AdvListView");
  Video_AdvListView->setColumnCount(2);
  Video_AdvListView->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Progress")});
  Video_AdvListView->setRootIsDecorated(false);
  Video_AdvListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Video_AdvListView->setItemDelegate(new TListDelegate(Video_AdvListView));
  Video_AdvListView->header()->setStretchLastSection(false);
  Video_AdvListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  Video_AdvListView->header()->resizeSection(1, 140);
  Video_AdvListView->viewport()->installEventFilter(this);
  Show_ImageEnView = vcl::Named(new QLabel(list), "Show_ImageEnView");
  Show_ImageEnView->setFixedSize(240, 135);
  Show_ImageEnView->setAlignment(Qt::AlignCenter);

  btnOpen = vcl::NewButton(list, "btnOpen", "Video hinzufügen");
  Work_AdvGlowButton = vcl::NewButton(list, "Work_AdvGlowButton", "Video Bearbeiten");
  Top_AdvGlowButton = vcl::NewButton(list, "Top_AdvGlowButton", "v", "zum sortieren, selektiertes Video nach oben verschieben");
  Down_AdvGlowButton = vcl::NewButton(list, "Down_AdvGlowButton", " ^", "zum sortieren, selektiertes Video nach unten verschieben");
  Del_AdvGlowButton = vcl::NewButton(list, "Del_AdvGlowButton", "Löschen", "Shift + Klick: alle Videos aus der Liste löschen");
  btnStart_AdvGlowButton = vcl::NewButton(list, "btnStart_AdvGlowButton", "konvertieren");
  btnStop = vcl::NewButton(list, "btnStop", "Stop");
  chkPreview = vcl::NewCheck(list, "chkPreview", "Anzeigen");
  chkPreview->SetHint(QStringLiteral("ffmpeg zeigt beim Konvertieren keine Vorschau"));
  concat_CheckBox = vcl::NewCheck(list, "concat_CheckBox", "Videos nur verbinden");
  ClearCutOut_CheckBox = vcl::NewCheck(list, "ClearCutOut_CheckBox", "tmp. Schnitte löschen");
  ProgressBar1 = vcl::Named(new vcl::TProgressBar(list), "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->SetPosition(0);
  auto* ok = MakeOkButton();
  ok->SetCaption(QStringLiteral("OK"));
  auto* cancel = MakeCancelButton();
  cancel->SetCaption(QStringLiteral("Beenden"));
  // ffmpeg shows no frames while it encodes: the box keeps its setting.
  chkPreview->setEnabled(false);

  VideoParam_Page = vcl::Named(new vcl::TGroupBox(list, QStringLiteral("Video Parameter")), "VideoParam_Page");
  QStringList formats;
  for (const TVideoFormatRow& f : VideoFormats()) formats << QString::fromLatin1(f.item);
  VideoFormat_AdvRadioGroup = vcl::NewRadio(VideoParam_Page, "VideoFormat_AdvRadioGroup", "Neues Video Format", formats, 0);
  VideoFormat_AdvRadioGroup->SetColumns(3);
  Quali_RadioGroup = vcl::NewRadio(VideoParam_Page, "Quali_RadioGroup", "Qualität", {"Einfach", "Gut", "Top"}, 1);
  Audio_RadioGroup = vcl::NewRadio(VideoParam_Page, "Audio_RadioGroup", "Audio", {"kein Ton", "Quelle", "AAC"}, 2);
  Codec_RadioGroup = vcl::NewRadio(VideoParam_Page, "Codec_RadioGroup", " Video Codec ", {"wie Quelle", "Autom."}, 1);
  Codec_RadioGroup->setEnabled(false);  // set by the program
  VSize_ComboBox = vcl::Named(new vcl::TComboBox(VideoParam_Page), "VSize_ComboBox");
  VSize_ComboBox->SetItems(FrameSizeItems());
  VSize_ComboBox->SetItemIndex(0);
  VSize_ComboBox->SetHint(QStringLiteral("Video Size"));
  FrRate_ComboBox = vcl::Named(new vcl::TComboBox(VideoParam_Page), "FrRate_ComboBox");
  FrRate_ComboBox->setEditable(true);
  FrRate_ComboBox->SetItems(FrameRateItems());
  FrRate_ComboBox->SetItemIndex(0);
  FrRate_ComboBox->SetHint(QStringLiteral("Frame Rate"));
  // Only digits can be typed (the items keep their text).
  FrRate_ComboBox->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("wie Quelle|\\d{0,4}")), FrRate_ComboBox));
  auto* vp = new QGridLayout(VideoParam_Page);
  vp->addWidget(VideoFormat_AdvRadioGroup, 0, 0, 2, 1);
  vp->addWidget(new QLabel(QStringLiteral("Video Size"), VideoParam_Page), 0, 1);
  vp->addWidget(VSize_ComboBox, 0, 2);
  vp->addWidget(new QLabel(QStringLiteral("Frame Rate"), VideoParam_Page), 1, 1);
  vp->addWidget(FrRate_ComboBox, 1, 2);
  vp->addWidget(Quali_RadioGroup, 0, 3, 2, 1);
  vp->addWidget(Audio_RadioGroup, 0, 4, 2, 1);
  vp->addWidget(Codec_RadioGroup, 0, 5, 2, 1);

  auto* listButtons = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Show_ImageEnView, btnOpen, Work_AdvGlowButton, Top_AdvGlowButton,
                                                    Down_AdvGlowButton, Del_AdvGlowButton, concat_CheckBox,
                                                    ClearCutOut_CheckBox, chkPreview})
    listButtons->addWidget(w);
  listButtons->addStretch(1);
  auto* runRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnStart_AdvGlowButton, btnStop})
    runRow->addWidget(w);
  runRow->addWidget(ProgressBar1, 1);
  runRow->addWidget(ok);
  runRow->addWidget(cancel);
  auto* p0 = new QGridLayout(list);
  p0->addWidget(Video_AdvListView, 0, 0);
  p0->addLayout(listButtons, 0, 1);
  p0->addWidget(VideoParam_Page, 1, 0, 1, 2);
  p0->addLayout(runRow, 2, 0, 1, 2);
  p0->setRowStretch(0, 1);

  mmoLog = vcl::Named(new vcl::TMemo(logPage), "mmoLog");
  mmoLog->setReadOnly(true);
  (new QVBoxLayout(logPage))->addWidget(mmoLog);
  (new QVBoxLayout(this))->addWidget(PageControl1);

  connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(true); });
  connect(btnStart_AdvGlowButton, &QToolButton::clicked, this, [this] { btnStartClick(); });
  connect(btnStop, &QToolButton::clicked, this, [this] { btnStopClick(); });
  connect(Top_AdvGlowButton, &QToolButton::clicked, this, [this] { MoveCurrentRow(+1); });
  connect(Down_AdvGlowButton, &QToolButton::clicked, this, [this] { MoveCurrentRow(-1); });
  connect(Del_AdvGlowButton, &QToolButton::clicked, this,
          [this] { Del_AdvGlowButtonClick(QApplication::keyboardModifiers()); });
  connect(concat_CheckBox, &QCheckBox::clicked, this, [this] { concat_CheckBoxClick(); });
  for (vcl::TRadioGroup* g : {VideoFormat_AdvRadioGroup, Quali_RadioGroup, Audio_RadioGroup})
    connect(g, &vcl::TRadioGroup::Changed, this, [this] { VideoFormat_AdvRadioGroupRadioButtonClick(); });
  connect(VSize_ComboBox, &QComboBox::activated, this, [this] { VideoFormat_AdvRadioGroupRadioButtonClick(); });
  connect(FrRate_ComboBox, &QComboBox::activated, this, [this] { VideoFormat_AdvRadioGroupRadioButtonClick(); });
  connect(FrRate_ComboBox->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { VideoFormat_AdvRadioGroupRadioButtonClick(); });
  connect(Video_AdvListView, &QTreeWidget::itemSelectionChanged, this, [this] { enableCommands(); });
  buildEditPage(edit);
  resize(1100, 750);
}

void TfrmConverter::buildSettings() {
  using forms::TKeyType;
  const QString progdir = platform::ProgramFolder();
  // The open dialog's file is kept only while it exists.
  const forms::TBinding openDlg{[this, progdir] { return QVariant(QFileInfo(OpenDlgFile).isFile() ? OpenDlgFile : progdir); },
                                [this](const QVariant& v) { OpenDlgFile = v.toString(); }};
  // Read as date and time ("01.01.2001 00:00:01"), only the time counts; written as time text.
  const forms::TBinding textTime{[this] { return QVariant(EditDefaults.textTime); },
                                 [this](const QVariant& v) {
                                   const QString t = v.toString().trimmed();
                                   QTime time = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss")).time();
                                   if (!time.isValid()) time = QTime::fromString(t.right(8), QStringLiteral("hh:mm:ss"));
                                   EditDefaults.textTime = (time.isValid() ? time : QTime(0, 0, 1)).toString(QStringLiteral("hh:mm:ss"));
                                 }};
  Settings().Add({
      {"Top", TKeyType::Int, 10, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 10, {}, forms::FormLeft(this)},
      {"Width", TKeyType::Int, 1100, forms::AtLeast(400), forms::FormWidth(this)},
      {"Height", TKeyType::Int, 750, forms::AtLeast(300), forms::FormHeight(this)},
      {"OpenDlg", TKeyType::Text, progdir, {}, openDlg},
      {"Preview", TKeyType::Bool, false, {}, forms::Bind(chkPreview)},
      {"NewFormat", TKeyType::Int, 0, forms::WithinOrDefault(0, int(VideoFormats().size()) - 1), forms::Bind(VideoFormat_AdvRadioGroup)},
      {"FrRate", TKeyType::Int, 0, forms::WithinOrDefault(0, int(FrameRateItems().size()) - 1), forms::Bind(FrRate_ComboBox)},
      {"VSize", TKeyType::Int, 0, forms::WithinOrDefault(0, int(FrameSizeItems().size()) - 1), forms::Bind(VSize_ComboBox)},
      {"Quali", TKeyType::Int, 1, forms::Clamped(0, 2), forms::Bind(Quali_RadioGroup)},
      // The group has two items: 2 (the old "Vorgabe") is its last, "Autom.".
      {"Codec", TKeyType::Int, 2, forms::Clamped(0, 1), forms::Bind(Codec_RadioGroup)},
      {"Audio", TKeyType::Int, 2, forms::Clamped(0, 2), forms::Bind(Audio_RadioGroup)},
      {"Audiofile", TKeyType::Text, QString(), {}, BindText(EditDefaults.audioFile)},
      {"Concat", TKeyType::Bool, false, {}, forms::Bind(concat_CheckBox)},
      {"ClearCurOut", TKeyType::Bool, false, {}, forms::Bind(ClearCutOut_CheckBox)},
      {"OwnTextPos", TKeyType::Int, 0, {}, forms::Bind(EditDefaults.ownTextPos), forms::kWriteOnly},
      {"PosX", TKeyType::Int, 350, {}, forms::Bind(EditDefaults.posX)},
      {"PosY", TKeyType::Int, 350, {}, forms::Bind(EditDefaults.posY)},
      {"TextFont", TKeyType::Text, QStringLiteral("Arial"), {}, BindText(EditDefaults.font)},
      {"TextFontSize", TKeyType::Int, 35, forms::Clamped(5, 100), forms::Bind(EditDefaults.fontSize)},
      {"Bold", TKeyType::Bool, false, {}, forms::Bind(EditDefaults.bold)},
      {"Italic", TKeyType::Bool, false, {}, forms::Bind(EditDefaults.italic)},
      {"Underline", TKeyType::Bool, false, {}, forms::Bind(EditDefaults.underline)},
      {"WaterMark", TKeyType::Text, progdir + QStringLiteral("watermark.png"), {}, BindText(EditDefaults.watermark)},
      {"OwnText", TKeyType::Text, QStringLiteral("Beispiel Text"), {}, BindText(EditDefaults.ownText)},
      {"OwnTextColor", TKeyType::Color, 65535, {}, forms::Bind(EditDefaults.color)},
      {"OwnTextTime", TKeyType::Text, QStringLiteral("01.01.2001 00:00:01"), {}, textTime},
      {"Play", TKeyType::Bool, false, {}, forms::Bind(EditDefaults.play)},
  });
}

// ---- the list ---------------------------------------------------------------------------

void TfrmConverter::log(const QString& line) { mmoLog->Add(line); }

bool TfrmConverter::askYes(const QString& text) const {
  return vcl::MessageDlg(text, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}

QString TfrmConverter::questionTail() const {
  return QStringLiteral("\nAchtung, für alle Videos gelten die gleichen Parameter !\n"
                        "Die Videos befinden sich im Verzeichnis des Originalvideos !");
}

void TfrmConverter::refreshList() {
  Video_AdvListView->clear();
  for (const TRow& r : Rows) {
    auto* item = new QTreeWidgetItem(Video_AdvListView);
    item->setText(0, r.path);
    item->setData(0, TListDelegate::kInfoRole, r.info);
    item->setToolTip(0, r.path + QLatin1Char('\n') + r.info);
    item->setData(1, Qt::DisplayRole, r.progress);
  }
  if (CurrentRow >= int(Rows.size())) CurrentRow = int(Rows.size()) - 1;
  if (CurrentRow >= 0) Video_AdvListView->setCurrentItem(Video_AdvListView->topLevelItem(CurrentRow));
}

void TfrmConverter::setRowProgress(int row, int value) {
  if (row < 0 || row >= int(Rows.size())) return;
  Rows[size_t(row)].progress = value;
  if (QTreeWidgetItem* item = Video_AdvListView->topLevelItem(row)) item->setData(1, Qt::DisplayRole, value);
}

void TfrmConverter::selectRow(int row) {
  CurrentRow = row;
  if (QTreeWidgetItem* item = Video_AdvListView->topLevelItem(row)) {
    Video_AdvListView->clearSelection();
    Video_AdvListView->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TfrmConverter::blankThumbnail() {
  QPixmap pm(Show_ImageEnView->size());
  pm.fill(Packed(kThumbColour));
  Show_ImageEnView->setPixmap(pm);
}

void TfrmConverter::showThumbnail(int row) {
  if (row < 0 || row >= int(Rows.size())) return;
  QString error;
  const QImage frame = FirstFrameAfterStart(Rows[size_t(row)].path, Show_ImageEnView->size(), &error);
  if (frame.isNull()) {
    blankThumbnail();
    log(QStringLiteral("***") + error);
    return;
  }
  Show_ImageEnView->setPixmap(QPixmap::fromImage(frame));
}

void TfrmConverter::enableCommands() {
  const bool any = !Rows.empty(), running = Running();
  btnOpen->setEnabled(!running);
  btnStart_AdvGlowButton->setEnabled(any && !running);
  OK_AdvGlowButton->setEnabled(!running);
  btnStop->setEnabled(running);
  for (QWidget* w : std::initializer_list<QWidget*>{Top_AdvGlowButton, Down_AdvGlowButton, Del_AdvGlowButton, Work_AdvGlowButton})
    w->setEnabled(any && !running);
  concat_CheckBox->setEnabled(Rows.size() >= 2 && !running);
  VideoParam_Page->setEnabled(!running);
}

bool TfrmConverter::Running() const { return FFEncoder->Running(); }

void TfrmConverter::FormActivate() {
  if (activated_) return;
  activated_ = true;
  PageControl1->SetActivePageIndex(0);
  // Over the browser its selection is listed at once.
  if (Target.BrowserSelection) btnOpenClick(false);
}

void TfrmConverter::btnOpenClick(bool byButton) {
  mmoLog->clear();
  QStringList files;
  if (Target.BrowserSelection) {
    files = Target.BrowserSelection();
  } else {
    if (!byButton) return;
    const QString dir = QFileInfo(OpenDlgFile).isFile() ? QFileInfo(OpenDlgFile).path() : OpenDlgFile;
    if (!vcl::PromptOpenFiles(QStringLiteral("Video hinzufügen"), kOpenFilter, files, dir)) return;
  }
  files.removeAll(QString());
  if (files.isEmpty()) return;
  OpenDlgFile = files.first();
  ProgressBar1->SetPosition(0);
  for (int i = 0; i < int(Rows.size()); ++i) setRowProgress(i, 0);
  setWindowTitle(kCaption + QStringLiteral("   ") + OpenDlgFile);
  Tasks.clear();
  SetNew_ParamList(files);
  enableCommands();
}

void TfrmConverter::SetNew_ParamList(const QStringList& files, bool askDuplicates) {
  for (const QString& file : files) {
    const bool listed = std::any_of(Rows.begin(), Rows.end(), [&](const TRow& r) { return r.path == file; });
    if (listed && (!askDuplicates || !askYes(QStringLiteral("Achtung das Video ") + file +
                                             QStringLiteral(" ist schon in der Liste !!!\n"
                                                            "Soll es jetzt trotzdem mit eingefügt werden ?"))))
      continue;
    TVideoInfo probe = ProbeVideo(file);
    if (probe.error.isEmpty() && !probe.HasVideo()) probe.error = file + QStringLiteral(": no video in it");
    if (!probe.error.isEmpty()) {
      log(QString());
      log(QStringLiteral("***File load error: ") + probe.error);
      log(QString());
      continue;
    }
    if (probe.firstAudioStream >= 0) log(QStringLiteral("Stream #%1: Audio").arg(probe.firstAudioStream));
    // The rate comes from the stream itself, never from the video before.
    State.SourceFrameRate = std::max(1, probe.FrameRate());
    State.FDuration = probe.lengthUs;
    Fin_Timer->SetInterval(std::max(1, int(1500 / State.SourceFrameRate)));
    TRow row;
    row.path = file;
    row.info = probe.Text();
    row.probe = probe;
    row.param = TParamRow::New(probe.lengthUs, State.SourceFrameRate, EditDefaults.audioFile, EditDefaults.watermark);
    const TEditDefaults& d = EditDefaults;
    row.param.values[pcText] = d.ownText;
    row.param.values[pcTextTime] = d.textTime;
    row.param.values[pcFont] = d.font;
    row.param.values[pcFontSize] = QString::number(d.fontSize);
    row.param.values[pcBold] = d.bold ? QStringLiteral("1") : QStringLiteral("0");
    row.param.values[pcItalic] = d.italic ? QStringLiteral("1") : QStringLiteral("0");
    row.param.values[pcUnderline] = d.underline ? QStringLiteral("1") : QStringLiteral("0");
    row.param.values[pcColor] = QString::number(d.color);
    Rows.push_back(row);
    if (CurrentRow < 0) CurrentRow = 0;
  }
  refreshList();
  if (CurrentRow >= 0) selectRow(CurrentRow);
  enableCommands();
  if (!Rows.empty()) BuildTasks();
}

TVideoParameters TfrmConverter::Parameters() const {
  TVideoParameters p;
  p.format = VideoFormat_AdvRadioGroup->ItemIndex();
  p.frameSize = VSize_ComboBox->ItemIndex();
  p.frameRate = FrRate_ComboBox->currentText().trimmed();
  if (p.frameRate.isEmpty()) p.frameRate = QStringLiteral("wie Quelle");
  p.quality = Quali_RadioGroup->ItemIndex();
  p.audio = Audio_RadioGroup->ItemIndex();
  p.codecMode = Codec_RadioGroup->ItemIndex();
  p.join = concat_CheckBox->Checked();
  return p;
}

bool TfrmConverter::BuildTasks() {
  Tasks.clear();
  const TVideoParameters p = Parameters();
  const QString aac = Get_AACEncoder();
  // Names handed to an earlier row of this building count as taken.
  QSet<QString> handedOut;
  const TNameTaken taken = [&](const QString& n) { return handedOut.contains(n) || QFileInfo::exists(n); };
  auto take = [&](const TBuildResult& r) {
    for (const QString& l : r.log) log(l);
    for (const QString& m : r.messages) vcl::MessageDlg(m, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    if (r.codecModeToAuto) Codec_RadioGroup->SetItemIndex(cmAuto);
    if (r.frameChoicesToSource) {
      VSize_ComboBox->SetItemIndex(0);
      FrRate_ComboBox->SetItemIndex(0);
    }
    for (const TEncoderTask& t : r.tasks) {
      handedOut.insert(t.outputName);
      Tasks.push_back(t);
    }
    return r.complete;
  };
  if (p.join) {
    std::vector<TJoinInput> inputs;
    for (const TRow& r : Rows)
      inputs.push_back({r.path, r.probe.firstAudioStream >= 0, r.probe.videoLengthUs > 0 ? r.probe.videoLengthUs : r.probe.lengthUs,
                        r.probe.width, r.probe.height, r.probe.FrameRate()});
    return take(GetJoin_Params(inputs, p, State, aac, taken));
  }
  bool complete = true;
  State.TextPosX = EditDefaults.posX;
  State.TextPosY = EditDefaults.posY;
  for (int z = 0; z < int(Rows.size()); ++z) {
    const TRow& row = Rows[size_t(z)];
    // The own text goes to ffmpeg as a picture drawn here, once per row.
    State.OwnTextPicture.clear();
    if (row.param.Number(pcTextPos) > 0) {
      if (!textDir_) textDir_ = std::make_unique<QTemporaryDir>();
      const QImage text = RenderOwnText(ownText(row.param));
      const QString file = textDir_->filePath(QStringLiteral("text%1.png").arg(z));
      if (textDir_->isValid() && !text.isNull() && text.save(file, "PNG")) State.OwnTextPicture = file;
      else log(QStringLiteral("***The own text cannot be drawn: ") + file);
    }
    const size_t before = Tasks.size();
    State.FDuration = row.probe.lengthUs;
    State.SourceFrameRate = int(std::max(1LL, row.param.Number(pcOrgFrame)));
    State.MaxFrameSide = std::max(row.probe.width, row.probe.height);
    State.FirstAudioStream = row.probe.firstAudioStream;
    State.CutStart = row.param.mode == QLatin1String("4") ? row.param.Number(pcStart) : 0;
    complete = take(GetEncoder_Params(row.path, row.param, z, p, State, aac, taken)) && complete;
    if (row.param.mode == QLatin1String("3") && Tasks.size() == before + 2)
      cutPieces_[z] = QStringList{Tasks[before].outputName, Tasks[before + 1].outputName};
  }
  return complete;
}

void TfrmConverter::VideoFormat_AdvRadioGroupRadioButtonClick() {
  if (CurrentRow < 0) return;
  bool typed = false;
  const int rate = FrRate_ComboBox->currentText().toInt(&typed);
  if (typed && rate > 60) FrRate_ComboBox->setCurrentText(QStringLiteral("60"));
  if (VSize_ComboBox->ItemIndex() != 0 || FrRate_ComboBox->currentText() != QLatin1String("wie Quelle"))
    Codec_RadioGroup->SetItemIndex(cmAuto);
  mmoLog->clear();
  if (!Rows.empty()) {
    BuildTasks();
    enableCommands();
  }
  Video_AdvListView->setFocus();
}

void TfrmConverter::concat_CheckBoxClick() {
  if (concat_CheckBox->Checked() && !concatAllowed()) concat_CheckBox->SetChecked(false);
  concatChanged();
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

// ---- moving and deleting rows -------------------------------------------------------------

void TfrmConverter::MoveCurrentRow(int step) {
  const int from = CurrentRow, to = CurrentRow + step;
  if (from < 0 || to < 0 || to >= int(Rows.size()) || Running()) return;
  std::swap(Rows[size_t(from)], Rows[size_t(to)]);
  CurrentRow = to;
  refreshList();
  selectRow(to);
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

void TfrmConverter::ListMouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (row < 0 || row >= int(Rows.size())) return;
  CurrentRow = row;
  Del_AdvGlowButton->setEnabled(!Running());
  if (button != Qt::RightButton) {
    OpenDlgFile = Rows[size_t(row)].path;
    showThumbnail(row);
    return;
  }
  MoveCurrentRow(mods & Qt::ShiftModifier ? +1 : -1);
}

bool TfrmConverter::eventFilter(QObject* o, QEvent* e) {
  if (o == Video_AdvListView->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    const QModelIndex at = Video_AdvListView->indexAt(me->position().toPoint());
    if (at.isValid()) {
      ListMouseDown(at.row(), me->button(), me->modifiers());
      if (me->button() == Qt::RightButton) return true;
    }
  }
  if (o == ImageEnView1 && e->type() == QEvent::MouseButtonPress && TextPos_RadioGroup->ItemIndex() > 0 &&
      PageControl1->Page(1)->isEnabled() && !ShownFrame.isNull()) {
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint() -
                      QPoint((ImageEnView1->width() - ShownFrame.width()) / 2, (ImageEnView1->height() - ShownFrame.height()) / 2);
    EditDefaults.posX = std::max(0, at.x());
    EditDefaults.posY = std::max(0, at.y());
    TextPos_RadioGroup->SetItemIndex(6);  // "variabel"
    return true;
  }
  return TDialogForm::eventFilter(o, e);
}

void TfrmConverter::clearList() {
  Rows.clear();
  Tasks.clear();
  CurrentRow = -1;
  Video_AdvListView->clear();
  blankThumbnail();
}

void TfrmConverter::Del_AdvGlowButtonClick(Qt::KeyboardModifiers mods) {
  if (Rows.empty() || Running()) return;
  if (mods & Qt::ShiftModifier) {
    if (!askYes(QStringLiteral("Alle Videos aus der Liste löschen ?"))) return;
    clearList();
  } else {
    if (!askYes(QStringLiteral("Alle selektierten Videos jetzt aus der Liste löschen ?"))) return;
    QList<int> selected;
    for (QTreeWidgetItem* item : Video_AdvListView->selectedItems()) selected << Video_AdvListView->indexOfTopLevelItem(item);
    if (selected.isEmpty() && CurrentRow >= 0) selected << CurrentRow;
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    for (int i : selected)
      if (i >= 0 && i < int(Rows.size())) Rows.erase(Rows.begin() + i);
  }
  concat_CheckBox->SetChecked(false);
  Video_AdvListView->setStyleSheet(QString());
  if (Rows.empty()) {
    clearList();
    OpenDlgFile.clear();
  } else {
    CurrentRow = 0;
    refreshList();
    selectRow(0);
    showThumbnail(0);
    BuildTasks();
  }
  enableCommands();
}

// ---- the run -----------------------------------------------------------------------------

void TfrmConverter::btnStartClick() {
  if (Rows.empty() && !Target.BrowserSelection) return;
  joinConfirmed_ = false;
  Tasks.clear();
  PageControl1->SetActivePageIndex(0);
  QString caption;
  if (concat_CheckBox->Checked()) {
    if (!askYes(QStringLiteral("Sollen jetzt alle Videos der Liste miteinander verbunden werden ?") + questionTail())) return;
    caption = QStringLiteral("MV Concat -> ") + Rows.front().path;
  } else if (Target.BrowserSelection) {
    if (!askYes(QStringLiteral("Sollen jetzt alle gewählten Videos konvertiert werden ?") + questionTail())) return;
    // Every selected video is listed once; those listed already stay as they are.
    SetNew_ParamList(Target.BrowserSelection(), false);
    caption = kCaption + QStringLiteral(" -> ") + Target.BrowserSelection().value(0);
  } else {
    if (!askYes(QStringLiteral("Sollen jetzt alle Videos der Liste konvertiert werden ?") + questionTail())) return;
    caption = windowTitle();
    // Cut-out pieces are joined after the run.
    CutOutJoinPending = std::any_of(Rows.begin(), Rows.end(), [](const TRow& r) { return r.param.mode == QLatin1String("3"); });
    JoinResumeRow = 0;
    cutPieces_.clear();
  }
  mmoLog->clear();
  for (int i = 0; i < int(Rows.size()); ++i) setRowProgress(i, 0);
  if (!BuildTasks() && Tasks.empty()) return;
  runTasks(caption);
}

void TfrmConverter::runTasks(const QString& caption) {
  if (Tasks.empty()) return;
  setWindowTitle(caption);
  failures_.clear();
  stopped_ = false;
  RemainingTasks = int(Tasks.size());
  ProgressBar1->SetPosition(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FFEncoder->Start(Tasks);
  enableCommands();
  if (btnStop->isEnabled()) btnStop->setFocus();
}

void TfrmConverter::onProgress(int task, long long doneUs, long long totalUs) {
  if (task < 0 || task >= int(Tasks.size())) return;
  if (totalUs > 0) ProgressBar1->SetPosition(int(std::clamp(doneUs * 100 / totalUs, 0LL, 100LL)));
  const int row = Tasks[size_t(task)].row;
  if (concat_CheckBox->Checked()) {
    // A join is one task for every row.
    for (int i = 0; i < int(Rows.size()); ++i) setRowProgress(i, ProgressBar1->Position());
  } else {
    setRowProgress(row, ProgressBar1->Position());
  }
}

void TfrmConverter::onTaskEnd(int task, const QString& output, bool ok, const QString& error) {
  ProgressBar1->SetPosition(0);
  --RemainingTasks;
  if (ok && task >= 0 && task < int(Tasks.size())) {
    const int row = Tasks[size_t(task)].row;
    if (concat_CheckBox->Checked())
      for (int i = 0; i < int(Rows.size()); ++i) setRowProgress(i, 100);
    else
      setRowProgress(row, 100);
  }
  if (!ok && !stopped_) failures_ << QFileInfo(output).fileName() + QStringLiteral(": ") + error;
  if (RemainingTasks <= 0) {
    const QStringList selection = Target.BrowserSelection ? Target.BrowserSelection() : QStringList();
    setWindowTitle(kCaption + QStringLiteral(" -> ") + selection.value(int(Tasks.size())));
    Fin_Timer->SetEnabled(true);
  }
}

void TfrmConverter::onRunEnd() {
  QApplication::restoreOverrideCursor();
  Tasks.clear();
  enableCommands();
  if (stopped_) {  // Stop has said so
    CutOutJoinPending = false;
    return;
  }
  if (CutOutJoinPending && failures_.isEmpty()) {
    addcutout_Timer->SetEnabled(true);
    return;
  }
  // A run that stopped short (the program missing) counts its tasks left as failed.
  if (RemainingTasks > 0 && failures_.isEmpty()) failures_ << QStringLiteral("%1 Aufgaben nicht ausgeführt").arg(RemainingTasks);
  if (failures_.isEmpty()) {
    vcl::MessageDlg(kFinished, vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  } else {
    vcl::MessageDlg(QStringLiteral("Die Konvertierung ist fehlgeschlagen:\n") + failures_.join(QLatin1Char('\n')),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  // Over the browser the window closes after the run (its caller searches again).
  if (Target.BrowserSelection)
    QTimer::singleShot(0, this, [this] { done(vcl::mrOk); });
}

void TfrmConverter::btnStopClick() {
  if (!Running()) return;
  btnStop->setEnabled(false);
  stopped_ = true;
  stopAndWait();
  VideoParam_Page->setEnabled(true);
  log(QString());
  log(QStringLiteral("***converting has stopped !"));
  enableCommands();
}

void TfrmConverter::stopAndWait() {
  if (!Running()) return;
  QEventLoop loop;
  const auto finished = FFEncoder->OnFinished;
  FFEncoder->OnFinished = [&loop, finished] {
    if (finished) finished();
    loop.quit();
  };
  FFEncoder->Stop();
  if (Running()) loop.exec();
  FFEncoder->OnFinished = finished;
}

// ---- closing ---------------------------------------------------------------------------

void TfrmConverter::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (btnStop->isEnabled()) {
      btnStopClick();
    } else if (askYes(QStringLiteral("Soll die Videokonvertierung, jetzt beendet werden ?"))) {
      closeConfirmed_ = true;
      done(vcl::mrCancel);
    }
    return;
  }
  TDialogForm::keyPressEvent(e);
}

void TfrmConverter::done(int r) {
  if (!closeConfirmed_ && !Rows.empty() && !askYes(QStringLiteral("Soll die Videokonvertierung, jetzt beendet werden ?")))
    return;
  closeConfirmed_ = false;
  stopped_ = true;
  stopAndWait();
  TDialogForm::done(r);
}

void TfrmConverter::FormClosing() {
  for (vcl::TTimer* t : {Fin_Timer, DrawCurFrame_Timer, PosTrackbar_Timer, Play_Timer, SetCut_Timer, addcutout_Timer})
    t->SetEnabled(false);
}
