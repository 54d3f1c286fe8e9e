/*
 * Shows the GPS position of one JPEG on a slippy map beside its picture and EXIF lines, and lets
 * the user move the position and write it back. loadPicture fills IO.Params(), refresh takes pin
 * and map centre from it, and GetEXIFInfo turns it into the memo and the edit fields. The way back
 * runs through the text fields: SetPinAt writes the clicked coordinates there, AdvDataButtonClick
 * parses them into IO.Params(), and Save_AdvGlowButtonClick injects the block into the file. So
 * changes stay in memory until that save. BuildProvider has to run before anything touches map_,
 * which is why the constructor ends with it.
 */
#include "browser/GM_Unit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "browser/Exif_Unit.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"

// The last pin that was not 0/0, shared by all windows of this class. refresh falls back on it for
// a picture whose EXIF block holds no position, so a series taken at one place can be tagged
// without searching the map again.
double TGM_Form::LastPinLatitude = 0;
double TGM_Form::LastPinLongitude = 0;

namespace {

// Written into the software field each time AdvDataButtonClick applies data, and shown in the memo
// for a picture without an EXIF block.
const QString kSoftware = QStringLiteral("Mervalo v7.09.00");

// Gives the fewest digits that still read back as the same double, with a decimal point whatever
// the locale: 48.1 becomes "48.1", not a long binary tail. The coordinates pass through the edit
// fields as text, so a fixed number of decimals would move the pin.
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString dmsText(const QString& ref, double deg, double min, double sec) {
  return ref + QLatin1Char(' ') + shortest(deg) + QStringLiteral("°") + shortest(min) + QLatin1Char('\'') +
         QString::number(sec, 'f', 2) + QLatin1Char('"');
}

}  // namespace

// The map view: paints the map and the pin, pans with the left button,
// sets the pin with the right one, zooms on a double click.
class TGMMapView : public QWidget {
public:
  explicit TGMMapView(TGM_Form* form) : QWidget(form), form_(form) {
    setObjectName(QStringLiteral("GPS_ImageEnView"));
    // Without tracking, Qt reports moves only while a button is held, and the coordinates in the
    // status line would not follow a hovering mouse.
    setMouseTracking(true);
    setMinimumSize(512, 512);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The form paints, because map, pin and parameters belong to it; this widget supplies the
    // surface and the mouse input.
    form_->paintMap(p);
  }
  void resizeEvent(QResizeEvent*) override {
    // The view is created before the constructor builds the first map, so a null map is possible
    // here. BuildProvider hands over the size itself.
    if (form_->map_) form_->map_->SetViewSize(size());
  }
  // Records the starting point of a possible drag: mouse position and map centre at the press.
  // mouseMoveEvent measures from these two.
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = e->position();
    pressLat_ = form_->map_->Latitude();
    pressLon_ = form_->map_->Longitude();
    // Qt sends a double click in place of the second press, so the direction mouseDoubleClickEvent
    // uses is the Shift state of the first click: without Shift it zooms in, with Shift out.
    shiftUp_ = !(e->modifiers() & Qt::ShiftModifier);
    if (e->button() == Qt::RightButton) form_->SetPinAt(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    double lat, lon;
    form_->map_->ViewToLatLon(e->position(), lat, lon);
    form_->StatusPanel0->setText(QString::asprintf("Latitude: %3.8f, Longitude: %3.8f", lat, lon));
    if (e->buttons() & Qt::LeftButton) {
      // Each move goes back to the centre of the press and then pans by the whole distance since,
      // so the steps of a long drag add up no error. With a press at x = 300 and the mouse now at
      // x = 260, the pan is +40, the direction of the ScrollRight button.
      form_->map_->SetCentre(pressLat_, pressLon_);
      const QPointF d = pressed_ - e->position();
      form_->map_->Pan(d.x(), d.y());
      update();
    }
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { form_->ZoomBy(shiftUp_ ? 1 : -1); }

private:
  TGM_Form* form_;
  QPointF pressed_;
  double pressLat_ = 0, pressLon_ = 0;
  bool shiftUp_ = true;
};

TGM_Form::TGM_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("GM_Form"), QStringLiteral("GM")) {
  setWindowTitle(QStringLiteral("GPS_Form"));
  setMinimumSize(1010, 760);
  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setToolTip(QStringLiteral("Mit Doppelklick neues Bild laden !"));
  ImageEnView1->setFixedSize(320, 240);
  GPS_ImageEnView = new TGMMapView(this);
  Memo = vcl::Named(new QPlainTextEdit(this), "Memo");
  Memo->setReadOnly(true);
  auto edit = [this](const char* name, const char* hint = "") {
    auto* e = vcl::Named(new vcl::TEdit(this), name);
    e->setToolTip(QString::fromUtf8(hint));
    return e;
  };
  Camera_Name = edit("Camera_Name");
  Image_Description = edit("Image_Description", "Eigene Bild Beschreibung");
  User_Comment = edit("User_Comment", "Zusätzlicher Kommentar");
  leLat = edit("leLat");
  leLng = edit("leLng");
  leEle = edit("leEle", "Höhe in Meter");
  // The altitude is display only: GetEXIFInfo fills it, and AdvDataButtonClick does not read it
  // back.
  leEle->setReadOnly(true);
  Start_TimeEdit = edit("Start_TimeEdit");
  Start_TimeEdit->setReadOnly(true);
  auto button = [this](const char* name, const char* caption, const char* hint) {
    auto* b = vcl::Named(new vcl::TAdvGlowButton(this, QString::fromUtf8(caption)), name);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
  };
  AdvDataButton = button("AdvDataButton", "Daten übernehmen", "Manuell geänderte Daten aus obigen Feldern übernehmen");
  AdvCenterButton = button("AdvCenterButton", "Karte zentrieren", "Karte mit Pin zentrieren");
  Save_AdvGlowButton = button("Save_AdvGlowButton", "Speichern", "Bild mit neuen GPS-Daten speichern !");
  Back_Button = button("Back_Button", "<", "1 Bild zurück");
  Next_Button = button("Next_Button", ">", "1 Bild vor");
  ScrollUp = button("ScrollUp", "↑", "Scroll Up");
  ScrollLeft = button("ScrollLeft", "←", "Scroll Left");
  ScrollDown = button("ScrollDown", "↓", "Scroll Down");
  ScrollRight = button("ScrollRight", "→", "Scroll Right");
  ZoomOut = button("ZoomOut", "−", "Zoom Out");
  ZoomIn = button("ZoomIn", "+", "Zoom In");
  // Save stays off until AdvDataButtonClick has put data into the block; the two step buttons wait
  // for FormActivate to find a selection list.
  for (QWidget* w : {static_cast<QWidget*>(Save_AdvGlowButton), static_cast<QWidget*>(Back_Button),
                     static_cast<QWidget*>(Next_Button)})
    w->setEnabled(false);
  Info_AdvCheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("Info")), "Info_AdvCheckBox");
  AutoNext_CheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("auto next")), "AutoNext_CheckBox");
  edtProvider = vcl::Named(new vcl::TComboBox(this), "edtProvider");
  // The position in this list is also the index into Tiles, the stored "Provider" value and the
  // name of the cache subfolder. Reordering the entries would pair saved settings and cached tiles
  // with the wrong map type.
  edtProvider->SetItems({QStringLiteral("Straßenkarte"), QStringLiteral("Gelände"), QStringLiteral("Radkarte"),
                         QStringLiteral("Nahverkehrskarte")});
  StatusPanel0 = new vcl::TLabel(this);
  StatusPanel0->setFixedWidth(400);
  StatusPanel1 = new vcl::TLabel(this);

  auto* fields = new QGridLayout;
  int r = 0;
  // r is captured by reference and moves on after the field is placed, so label and field share a
  // grid row and the order of the calls below is the order on screen.
  auto row = [&](const char* label, QWidget* w) {
    fields->addWidget(new vcl::TLabel(this, QString::fromUtf8(label)), r, 0);
    fields->addWidget(w, r++, 1);
  };
  row("Kamera Name", Camera_Name);
  row("Bild Beschreibung", Image_Description);
  row("Kommentar", User_Comment);
  row("Latitude", leLat);
  row("Longitude", leLng);
  row("Attitude", leEle);
  row("GPS Time", Start_TimeEdit);
  row("KartenTyp", edtProvider);
  auto* left = new QVBoxLayout;
  left->addWidget(ImageEnView1);
  left->addWidget(Memo, 1);
  left->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Back_Button, Next_Button, AdvDataButton, AdvCenterButton,
                                                    Save_AdvGlowButton, Info_AdvCheckBox, AutoNext_CheckBox})
    buttons->addWidget(w);
  left->addLayout(buttons);
  auto* mapButtons = new QHBoxLayout;
  for (QWidget* w : {ScrollUp, ScrollLeft, ScrollDown, ScrollRight, ZoomOut, ZoomIn}) mapButtons->addWidget(w);
  mapButtons->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addLayout(mapButtons);
  right->addWidget(GPS_ImageEnView, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addLayout(right, 1);
  auto* status = new QHBoxLayout;
  status->addWidget(StatusPanel0);
  status->addWidget(StatusPanel1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(status);

  // Lets eventFilter see the picture's double clicks without a view class of its own.
  ImageEnView1->installEventFilter(this);
  connect(AdvDataButton, &QToolButton::clicked, this, [this] { AdvDataButtonClick(); });
  connect(AdvCenterButton, &QToolButton::clicked, this, [this] { AdvCenterButtonClick(); });
  connect(Save_AdvGlowButton, &QToolButton::clicked, this, [this] { Save_AdvGlowButtonClick(); });
  connect(Back_Button, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(Next_Button, &QToolButton::clicked, this, [this] { Step(1); });
  connect(ZoomIn, &QToolButton::clicked, this, [this] { ZoomBy(1); });
  connect(ZoomOut, &QToolButton::clicked, this, [this] { ZoomBy(-1); });
  const std::pair<vcl::TAdvGlowButton*, QPointF> scrolls[] = {
      {ScrollUp, {0, -64}}, {ScrollDown, {0, 64}}, {ScrollLeft, {-64, 0}}, {ScrollRight, {64, 0}}};
  // The offset is copied into each lambda by an init capture, since the array is gone once the
  // constructor returns. Offsets are in view pixels, with y growing downwards.
  for (const auto& [b, d] : scrolls)
    connect(b, &QToolButton::clicked, this, [this, d = d] {
      // map_ is looked up at the click: BuildProvider replaces the map object, so a pointer
      // captured at connect time would dangle.
      map_->Pan(d.x(), d.y());
      GPS_ImageEnView->update();
    });
  // activated fires for a choice by the user, not when code sets the index, so restoring the
  // stored provider does not rebuild the map through this connection.
  connect(edtProvider, &QComboBox::activated, this, [this] { BuildProvider(true); });

  using forms::TKeyType;
  // The setter of "MapZoom" touches MapZoomLevel alone, because the map may not exist yet;
  // BuildProvider passes the level on. The getter prefers the zoom of the living map.
  Settings().Add({
      {"Top", TKeyType::Int, 20, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 10, {}, forms::FormLeft(this)},
      {"height", TKeyType::Int, 710, forms::AtLeast(760), forms::FormHeight(this)},
      {"width", TKeyType::Int, 1010, forms::AtLeast(1010), forms::FormWidth(this)},
      {"MapZoom", TKeyType::Int, 10, forms::Clamped(slippy::kMinZoom, slippy::kMaxZoom),
       forms::TBinding{[this] { return QVariant(map_ ? map_->Zoom() : MapZoomLevel); },
                       [this](const QVariant& v) { MapZoomLevel = v.toInt(); }}},
      {"Provider", TKeyType::Int, 0, forms::Clamped(0, 3), forms::Bind(edtProvider)},
      {"Info", TKeyType::Bool, true, {}, forms::Bind(Info_AdvCheckBox)},
      {"AutoNext", TKeyType::Bool, false, {}, forms::Bind(AutoNext_CheckBox)},
      {"Tiles0", TKeyType::Text, QString(), {}, forms::Bind(Tiles[0])},
      {"Tiles1", TKeyType::Text, QString(), {}, forms::Bind(Tiles[1])},
      {"Tiles2", TKeyType::Text, QString(), {}, forms::Bind(Tiles[2])},
      {"Tiles3", TKeyType::Text, QString(), {}, forms::Bind(Tiles[3])},
  });
  Init();
  cacheFolder_ = platform::ProgramFolder() + QStringLiteral("cache_gps");
  // Has to come last: it reads the provider index, the tile addresses, MapZoomLevel and
  // cacheFolder_. No picture is loaded yet, so there is no position to centre on.
  BuildProvider(false);
}

TGM_Form::~TGM_Form() = default;

bool TGM_Form::eventFilter(QObject* o, QEvent* e) {
  // A double click on the picture opens another one (the browser's list steps instead).
  if (o == ImageEnView1 && e->type() == QEvent::MouseButtonDblClick && !TN) {
    // Starts from the current file name, and the prompt's answer comes back in the same variable.
    QString name = FileName;
    if (vcl::PromptOpenFile(QStringLiteral("Bild laden"), QStringLiteral("JPG Dateien|*.jpg;*.jpeg"), name))
      loadPicture(name, true);
    return true;
  }
  return TDialogForm::eventFilter(o, e);
}

// Draws the pin on a transparent 64 x 64 picture with its tip at (31.5, 63). paintMap relies on
// that point, so a change of the shape has to keep the tip or adjust the offset there.
QImage TGM_Form::PinPicture() {
  QImage pin(64, 64, QImage::Format_ARGB32_Premultiplied);
  pin.fill(Qt::transparent);
  QPainter p(&pin);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath drop;
  drop.moveTo(31.5, 63);
  drop.cubicTo(20, 44, 12, 34, 12, 22);
  // Starts at the left end and sweeps clockwise over the top to the right end, x = 12 to x = 51,
  // which closes the head between the two flanks.
  drop.arcTo(12, 3, 39, 39, 180, -180);
  drop.cubicTo(51, 34, 43, 44, 31.5, 63);
  p.setPen(QPen(QColor(120, 0, 0), 2));
  p.setBrush(QColor(220, 30, 30));
  p.drawPath(drop);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(31.5, 22), 7, 7);
  return pin;
}

// Replaces the map object by one for the chosen provider. Zoom and view size are carried over, the
// old centre is not: with centre set, the new map goes to the coordinates in IO.Params().
void TGM_Form::BuildProvider(bool centre) {
  // Keeps the index inside Tiles, also when the box has no selection.
  providerIndex_ = std::clamp(edtProvider->ItemIndex(), 0, 3);
  const QString address = Tiles[providerIndex_].trimmed();
  std::unique_ptr<slippy::TTileSource> source;
  // An empty address leaves the source null; paintMap then writes a notice over the map area.
  if (!address.isEmpty()) source = std::make_unique<slippy::TNetworkTileSource>(address);
  // Each provider gets its own cache subfolder, such as cache_gps/2, so tiles of different map
  // types do not mix.
  map_ = std::make_unique<slippy::TIESlippyMap>(std::move(source),
                                                cacheFolder_ + QLatin1Char('/') + QString::number(providerIndex_));
  // Tiles come in after the paint that needed them, so each arrival asks for a repaint. The
  // connection ends with the map object, and a rebuild leaves no stale one behind.
  connect(map_.get(), &slippy::TIESlippyMap::TileArrived, GPS_ImageEnView, qOverload<>(&QWidget::update));
  map_->SetZoom(MapZoomLevel);
  map_->SetViewSize(GPS_ImageEnView->size());
  if (centre) map_->SetCentre(IO.Params().GPSLatitude(), IO.Params().GPSLongitude());
  GPS_ImageEnView->update();
}

void TGM_Form::paintMap(QPainter& p) {
  p.fillRect(GPS_ImageEnView->rect(), QColor(230, 230, 230));
  if (!map_) return;
  // Keeps the view at least 1 x 1 pixel, even when the layout has squeezed the widget to nothing.
  map_->SetViewSize(GPS_ImageEnView->size().expandedTo(QSize(1, 1)));
  map_->Paint(p);
  if (!map_->HasSource())
    p.drawText(GPS_ImageEnView->rect(), Qt::AlignCenter, QStringLiteral("Kein Kartenserver eingestellt"));
  // The pin marks a picture with GPS data, also on the equator or the zero meridian.
  if (!IO.Params().GPSVersionID.isEmpty()) {
    // GetEXIFInfo empties GPSVersionID when a hemisphere reference is missing, which hides the pin
    // too. The offset puts the tip on the coordinate: for a point at (400, 300) the picture starts
    // at (369, 237).
    const QPointF at = map_->LatLonToView(PinLatitude, PinLongitude);
    p.drawImage(QPointF(at.x() - 31, at.y() - 63), PinPicture());
  }
}

void TGM_Form::FormActivate() {
  if (Target.Language) Target.Language(this);
  AutoNext_CheckBox->setEnabled(TN);
  Start_TimeEdit->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  const QStringList list = Target.Selection ? Target.Selection() : QStringList();
  // With TN set the window works on the selection list and starts at its first entry; otherwise it
  // shows the document's file. An empty list loads nothing and leaves the step buttons off.
  if (TN && !list.isEmpty()) {
    LoadPicture(list.first());
    Back_Button->setEnabled(true);
    Next_Button->setEnabled(true);
  } else if (!TN && Target.DocumentFile) {
    LoadPicture(Target.DocumentFile());
  }
  // A latitude of 0 is taken as "no position", and the map shows a wide area to search in.
  // MapZoomLevel is left alone, so a change of provider returns to the stored level.
  if (IO.Params().GPSLatitude() == 0) map_->SetZoom(4);
  StatusPanel1->setText(QStringLiteral("Pin ver/setzen mit Klick rechte Maustaste !"));
}

void TGM_Form::LoadPicture(const QString& path) { loadPicture(path, false); }

// tell is set by Step and by the open dialog, where the user asked for a picture; FormActivate
// loads silently through LoadPicture.
void TGM_Form::loadPicture(const QString& path, bool tell) {
  TIEBitmap picture;
  TImageEnIO io(&picture);
  FileName = path;
  if (io.LoadFromFile(path)) {
    IO.Params() = io.Params();
    ImageEnView1->LayerList().Reset(picture);
  } else {
    // After a failed load parameters and view are emptied, so nothing of the previous picture
    // stands under the new file name.
    IO.Params() = TIOParams();
    ImageEnView1->LayerList().Reset(TIEBitmap());
  }
  ImageEnView1->Update();
  refresh();
  if (tell && !IO.Params().EXIF_HasEXIFData) vcl::ShowMessage(QStringLiteral("Keine GPS Daten vorhanden !"));
}

// Takes the window over to the parameters just loaded. Without an EXIF block pin and map centre
// stay where they were. Save goes off because nothing has been applied to this picture yet.
void TGM_Form::refresh() {
  Save_AdvGlowButton->setEnabled(false);
  const TIOParams& p = IO.Params();
  if (p.EXIF_HasEXIFData) {
    PinLatitude = p.GPSLatitude();
    PinLongitude = p.GPSLongitude();
    // 0/0 counts as missing. After a picture at 48.1/11.5, one with EXIF but no coordinates opens
    // the map at 48.1/11.5 again.
    if (PinLatitude == 0 && PinLongitude == 0) {
      PinLatitude = LastPinLatitude;
      PinLongitude = LastPinLongitude;
    }
    map_->SetCentre(PinLatitude, PinLongitude);
    if (PinLatitude != 0 || PinLongitude != 0) {
      LastPinLatitude = PinLatitude;
      LastPinLongitude = PinLongitude;
    }
  }
  GetEXIFInfo();
  GPS_ImageEnView->update();
}

// Rebuilds the memo and the edit fields from IO.Params(). It also changes the parameters, see the
// check of the references below, so it has to run before the map is repainted.
void TGM_Form::GetEXIFInfo() {
  TIOParams& p = IO.Params();
  QStringList m;
  if (!p.EXIF_HasEXIFData) {
    m = QStringList{"Kamera Model : ", "Dateiname : ", "Aufnahme Datum : ", "Copyright : ", "Bild Beschreibung : ",
                    "Kommentar : ", "Software : " + kSoftware,
                    ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", "GPS-Version :", "GPS-Koord :",
                    "GPS-Koord :", "GPS-High :", "GPS-DateTime :"};
    // Only the two coordinates are reset. Camera name, description and comment keep their text,
    // and AdvDataButtonClick copies that text into the block it creates.
    leLat->setText(QStringLiteral("0"));
    leLng->setText(QStringLiteral("0"));
    Memo->setPlainText(m.join(QLatin1Char('\n')));
    return;
  }
  // Without N/S and E/W the sign of the position is unknown, so the data counts as having no GPS
  // part. This happens in memory; the file is not touched.
  if (p.GPSLatitudeRef.isEmpty() || p.GPSLongitudeRef.isEmpty()) p.GPSVersionID.clear();
  m << "Kamera Model : " + p.EXIF_Model;
  Camera_Name->setText(p.EXIF_Model);
  m << "Dateiname : " + QFileInfo(FileName).fileName();
  m << "Aufnahme Datum : " + p.EXIF_DateTimeOriginal;
  m << "Copyright : " + p.EXIF_Copyright;
  m << "Bild Beschreibung : " + p.EXIF_ImageDescription;
  Image_Description->setText(p.EXIF_ImageDescription);
  m << "Kommentar : " + p.EXIF_UserComment;
  User_Comment->setText(p.EXIF_UserComment);
  m << "Software : " + p.EXIF_Software;
  m << "GPS-Version : " + p.GPSVersionID;
  m << "GPS-Latitude   : " + dmsText(p.GPSLatitudeRef, p.GPSLatitudeDegrees, p.GPSLatitudeMinutes, p.GPSLatitudeSeconds);
  m << "GPS-Longitude: " + dmsText(p.GPSLongitudeRef, p.GPSLongitudeDegrees, p.GPSLongitudeMinutes, p.GPSLongitudeSeconds);
  m << "GPS-High : " + shortest(p.GPSAltitude) + "m";
  // The parts are not padded: 9 h 5 min 7 s reads 9:5:7.
  const QString time = shortest(p.GPSTimeStampHour) + ":" + shortest(p.GPSTimeStampMinute) + ":" + shortest(p.GPSTimeStampSecond);
  if (!p.GPSVersionID.isEmpty()) {
    // Also runs after AdvDataButtonClick, so typed coordinates are replaced by the values read
    // back from the parameters.
    leLat->setText(shortest(p.GPSLatitude()));
    leLng->setText(shortest(p.GPSLongitude()));
    leEle->setText(shortest(p.GPSAltitude));
    m << "GPS-MapDate : " + p.GPSMapDatum;
    m << "GPS-DateTime : " + p.GPSDateStamp + " " + time;
  } else {
    m << "GPS-DateTime : " + p.GPSDateStamp + time;
  }
  Memo->setPlainText(m.join(QLatin1Char('\n')));
}

void TGM_Form::Step(int delta) {
  Save_AdvGlowButton->setEnabled(false);
  const QStringList list = Target.Selection ? Target.Selection() : QStringList();
  if (!TN || list.isEmpty()) return;
  const int n = int(list.size());
  // Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added n:
  // with 5 entries, one step back from 0 gives (-1 + 5) % 5 = 4. As the list is fetched anew for
  // each step, the index also stays valid when the list has shrunk.
  tn_counter = ((tn_counter + delta) % n + n) % n;
  loadPicture(list[tn_counter], true);
}

void TGM_Form::ZoomBy(int delta) {
  map_->SetZoom(map_->Zoom() + delta);
  // Reads the level back from the map rather than adding delta, so MapZoomLevel holds what the map
  // really uses.
  MapZoomLevel = map_->Zoom();
  GPS_ImageEnView->update();
}

void TGM_Form::AdvCenterButtonClick() {
  map_->SetViewSize(GPS_ImageEnView->size());
  map_->SetCentre(IO.Params().GPSLatitude(), IO.Params().GPSLongitude());
  GPS_ImageEnView->update();
}

// Puts the pin at a point of the view and applies it at once. The point is converted first,
// because SetCentre changes the mapping that ViewToLatLon depends on.
void TGM_Form::SetPinAt(QPoint viewPoint) {
  GpsPinChanged = true;
  double lat, lon;
  map_->ViewToLatLon(viewPoint, lat, lon);
  map_->SetCentre(lat, lon);
  map_->SetCentrePoint(viewPoint);  // the map stays where it is
  PinLatitude = lat;
  PinLongitude = lon;
  // The fields have to be filled before AdvDataButtonClick, which takes the coordinates from their
  // text and not from PinLatitude and PinLongitude.
  leLat->setText(shortest(lat));
  leLng->setText(shortest(lon));
  GPS_ImageEnView->update();
  AdvDataButtonClick();
}

// Carries the edit fields into IO.Params(), creating the EXIF block if there is none, and then
// enables Save; no other place does. The file itself stays unchanged.
void TGM_Form::AdvDataButtonClick() {
  // Both fields are checked before anything changes.
  double lat = 0, lon = 0;
  if (!slippy::ParseCoordinate(leLat->text(), true, lat)) {
    vcl::ShowMessage(QStringLiteral("Latitude \"%1\" ist keine gültige Angabe (-90 bis 90) !").arg(leLat->text()));
    return;
  }
  if (!slippy::ParseCoordinate(leLng->text(), false, lon)) {
    vcl::ShowMessage(QStringLiteral("Longitude \"%1\" ist keine gültige Angabe (-180 bis 180) !").arg(leLng->text()));
    return;
  }
  TIOParams& p = IO.Params();
  if (!p.EXIF_HasEXIFData) {
    TImageEnIO templ;
    // The cast limits the copy to the EXIF fields, so the picture's other parameters survive. If
    // the template cannot be read, the block starts from the fields already there.
    if (templ.ParamsFromFile(TExif_Form::TemplateFile()))
      static_cast<TIEExifFields&>(p) = static_cast<const TIEExifFields&>(templ.Params());
    p.EXIF_HasEXIFData = true;
    p.EXIF_Model = QStringLiteral("unknown");
    if (Camera_Name->text().isEmpty()) Camera_Name->setText(p.EXIF_Model);  // so the copy below keeps it
    p.EXIF_ExifImageWidth = ImageEnView1->IEBitmap().Width();
    p.EXIF_ExifImageHeight = ImageEnView1->IEBitmap().Height();
    const QFileInfo fi(FileName);
    if (fi.isFile()) {
      // Not every file system records a creation time; the time of the last change stands in for
      // it.
      const QDateTime born = fi.birthTime().isValid() ? fi.birthTime() : fi.lastModified();
      p.EXIF_DateTimeOriginal = born.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    }
  }
  if (Image_Description->text() != p.EXIF_ImageDescription || User_Comment->text() != p.EXIF_UserComment ||
      Camera_Name->text() != p.EXIF_Model) {
    p.EXIF_ImageDescription = Image_Description->text();
    p.EXIF_UserComment = User_Comment->text();
    p.EXIF_Model = Camera_Name->text();
  }
  // An existing version is kept. An empty one has to be filled, since paintMap and GetEXIFInfo
  // read it as "no GPS data".
  if (p.GPSVersionID.isEmpty()) p.GPSVersionID = QStringLiteral("2.2.0.0");
  p.EXIF_Software = kSoftware;
  int d, m;
  double s;
  // The sign moves into the reference and the angle is stored positive: -33.8675 becomes S 33° 52'
  // 3". Zero counts as N and E. Both references have to be set before GetEXIFInfo runs, or it
  // would clear the version again.
  p.GPSLatitudeRef = lat >= 0 ? QStringLiteral("N") : QStringLiteral("S");
  slippy::DegreesToDms(std::fabs(lat), d, m, s);
  p.GPSLatitudeDegrees = d, p.GPSLatitudeMinutes = m, p.GPSLatitudeSeconds = s;
  p.GPSLongitudeRef = lon >= 0 ? QStringLiteral("E") : QStringLiteral("W");
  slippy::DegreesToDms(std::fabs(lon), d, m, s);
  p.GPSLongitudeDegrees = d, p.GPSLongitudeMinutes = m, p.GPSLongitudeSeconds = s;
  // EXIF keeps the GPS time in UTC.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The stamp is the moment the position was applied, not the time of the picture.
  p.GPSDateStamp = now.toString(QStringLiteral("yyyy:MM:dd"));
  p.GPSTimeStampHour = now.time().hour();
  p.GPSTimeStampMinute = now.time().minute();
  p.GPSTimeStampSecond = now.time().second();
  map_->SetCentre(PinLatitude, PinLongitude);
  if (PinLatitude != 0 || PinLongitude != 0) {
    LastPinLatitude = PinLatitude;
    LastPinLongitude = PinLongitude;
  }
  GetEXIFInfo();
  Save_AdvGlowButton->setEnabled(true);
  GPS_ImageEnView->update();
}

void TGM_Form::Save_AdvGlowButtonClick() {
  // FormClosing calls this directly, so the disabled button alone does not keep a picture without
  // a block out.
  if (!IO.Params().EXIF_HasEXIFData) return;
  // On failure the method ends here with GpsPinChanged still set and no step to the next picture,
  // so the data in memory can be saved again.
  if (!IO.InjectJpegEXIF(FileName)) {
    vcl::ShowMessage(QStringLiteral("Fehler bei speichern der GPS Daten, Error Injecting GPS data..."));
    return;
  }
  GpsPinChanged = false;
  // Has to come before the automatic step, which changes FileName.
  if (Target.Saved) Target.Saved(FileName);
  if (Info_AdvCheckBox->isChecked()) vcl::ShowMessage(QStringLiteral("GPS Daten gespeichert !"));
  if (AutoNext_CheckBox->isChecked() && TN) Step(1);
}

// Offers to save a pin set by mouse: SetPinAt raises the flag and a successful save lowers it. It
// is cleared here whatever the answer, so the next use of the window starts without an old
// question.
void TGM_Form::FormClosing() {
  if (GpsPinChanged &&
      vcl::MessageDlg(QStringLiteral("GPS Daten wurden geändert !\rSollen diese jetzt ins aktuelle Bild übernommen werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
    Save_AdvGlowButtonClick();
  GpsPinChanged = false;
}
