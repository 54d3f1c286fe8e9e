// The three quick-correction panels of the right dock, built from one table
// of their sliders: "SchnellKorrektur" (tone and colour), "Schärfe/Rauschen"
// (sharpening and noise reduction) and "Kontrast Kurve" (the contrast curve,
// its presets and the four region sliders). Each panel slides out from its
// tab and can be pinned open; what the controls do is in
// MainWindow_quickcorr.cpp.
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjust/IntensityCurveControl.h"
#include "app/MainWindow.h"
#include "tools/ToolPicks.h"
#include "vcl/EventHook.h"

namespace {

// The kind picks the handlers for press and release when buildQuickPanels wires a slider.
enum TSliderKind {
  skQuick,   // quick-correction and sharpness panels: open the correction with two snapshots
  skRegion,  // the region sliders: one snapshot, the work view filled
};

struct TSliderRow {
  // A pointer to the form's member that receives the slider. The handlers compare senders with
  // these members, so a row with the wrong slot would make one slider act as another.
  vcl::TAdvTrackBar* TForm1::*slot;
  const char* name;
  int panel;  // 1 quick correction, 2 sharpness, 3 contrast curve
  // The tag is not unique: the three radius rows share 851, and threshold and strength rows repeat
  // in the same way. The object name is what identifies a slider. The starting value should agree
  // with what the reset code sets, as with 255 for white.
  int tag, min, max, value;
  const char* format;  // the label's text; %d is the position
  const char* hint;
  TSliderKind kind;
  bool clicks;   // a second click resets it
  bool enabled;  // the noise rows' threshold and strength wait for the smoothing filter
};

// The order of the rows is the order on screen. Two rows also serve as anchors: after
// "Dynamik_AdvTrackBar" the builder adds the quick reset and the curve with its split buttons, and
// after "SoftFStaerke_AdvTrackBar" the noise filter and the sharpness reset. Rows may not be
// renamed or moved past these without changing the builder.
constexpr TSliderRow kSliders[] = {
    {&TForm1::LabB_AdvTrackBar, "LabB_AdvTrackBar", 1, 837, -128, 128, 0, "Temperatur: %d",
     "Änderung der Farbtemperatur", skQuick, true, true},
    {&TForm1::LabA_AdvTrackBar, "LabA_AdvTrackBar", 1, 838, -128, 128, 0, "Farbton: %d", "Änderung des Farbtons",
     skQuick, true, true},
    {&TForm1::Blende_AdvTrackBar, "Blende_AdvTrackBar", 1, 839, -150, 150, 0, "Belichtung: %d",
     "Änderung der Belichtung", skQuick, true, true},
    {&TForm1::Reparatur_AdvTrackBar, "Reparatur_AdvTrackBar", 1, 840, 0, 100, 0, "Lichter: %d",
     "Absenkung der Helligkeit in den Lichtern", skQuick, true, true},
    {&TForm1::Fuellicht_AdvTrackBar, "Fuellicht_AdvTrackBar", 1, 841, 0, 100, 0, "Tiefen: %d",
     "Aufhellen der dunklen Farbtöne", skQuick, true, true},
    {&TForm1::Schwarzwert_AdvTrackBar, "Schwarzwert_AdvTrackBar", 1, 842, 0, 254, 0, "Schwarz: %d", "", skQuick,
     true, true},
    {&TForm1::Weiss_AdvTrackBar, "Weiss_AdvTrackBar", 1, 1062, 1, 255, 255, "Weiss: %d", "Weißwert anpassen",
     skQuick, true, true},
    {&TForm1::Helligkeit_AdvTrackBar, "Helligkeit_AdvTrackBar", 1, 843, -100, 100, 0, "Helligkeit: %d",
     "Helligkeit ändern ohne Bescheidung der Lichter", skQuick, true, true},
    {&TForm1::Kontrast_AdvTrackBar, "Kontrast_AdvTrackBar", 1, 844, -100, 100, 0, "Kontrast: %d",
     "Erhöhung oder Absenkung des Mittelton Kontrastes", skQuick, true, true},
    {&TForm1::Klarheit_AdvTrackBar, "Klarheit_AdvTrackBar", 1, 847, -100, 100, 0, "Klarheit: %d",
     "Klarheit schwächt oder schärft die mittleren Kontraste", skQuick, true, true},
    {&TForm1::Sat_AdvTrackBar, "Sat_AdvTrackBar", 1, 846, -100, 100, 0, "Sättigung: %d",
     "Sättigung/Entsättigung der Farben", skQuick, true, true},
    {&TForm1::Dynamik_AdvTrackBar, "Dynamik_AdvTrackBar", 1, 845, -100, 100, 0, "Dynamik: %d",
     "Anhebung/Absenkung der Dynamik", skQuick, true, true},
    {&TForm1::SharpRadius_AdvTrackBar, "SharpRadius_AdvTrackBar", 2, 851, 0, 100, 0, "Radius: %dPx", "", skQuick,
     true, true},
    {&TForm1::SharpSchwelle_AdvTrackBar, "SharpSchwelle_AdvTrackBar", 2, 852, 0, 255, 10, "Schwelle: %d", "",
     skQuick, false, true},
    {&TForm1::SharpStaerke_AdvTrackBar, "SharpStaerke_AdvTrackBar", 2, 853, 1, 250, 100, "Stärke: %d%%", "",
     skQuick, false, true},
    {&TForm1::SoftLRadius_AdvTrackBar, "SoftLRadius_AdvTrackBar", 2, 851, 0, 100, 0, "Radius: %dPx", "", skQuick,
     true, true},
    {&TForm1::SoftLSchwelle_AdvTrackBar, "SoftLSchwelle_AdvTrackBar", 2, 852, 0, 255, 20, "Schwelle: %d", "",
     skQuick, false, false},
    {&TForm1::SoftLStaerke_AdvTrackBar, "SoftLStaerke_AdvTrackBar", 2, 853, 1, 250, 100, "Stärke: %d%%", "",
     skQuick, false, false},
    {&TForm1::SoftFRadius_AdvTrackBar, "SoftFRadius_AdvTrackBar", 2, 851, 0, 100, 0, "Radius: %dPx", "", skQuick,
     true, true},
    {&TForm1::SoftFSchwelle_AdvTrackBar, "SoftFSchwelle_AdvTrackBar", 2, 852, 0, 255, 20, "Schwelle: %d", "",
     skQuick, false, false},
    {&TForm1::SoftFStaerke_AdvTrackBar, "SoftFStaerke_AdvTrackBar", 2, 853, 1, 250, 100, "Stärke: %d%%", "",
     skQuick, false, false},
    {&TForm1::Lichter_AdvTrackBar, "Lichter_AdvTrackBar", 3, 931, -100, 100, 0, "Lichter: %d",
     "Reset rechter Mousebutton", skRegion, true, true},
    {&TForm1::HelleBereiche_AdvTrackBar, "HelleBereiche_AdvTrackBar", 3, 932, -100, 100, 0, "Helle Bereiche: %d",
     "Reset rechter Mousebutton", skRegion, true, true},
    {&TForm1::DunkleBereiche_AdvTrackBar, "DunkleBereiche_AdvTrackBar", 3, 933, -100, 100, 0,
     "Dunkle Bereiche: %d", "Reset rechter Mousebutton", skRegion, true, true},
    {&TForm1::Tiefen_AdvTrackBar, "Tiefen_AdvTrackBar", 3, 934, -100, 100, 0, "Tiefen: %d",
     "Reset rechter Mousebutton", skRegion, true, true},
};

// Where a row's group label goes before it (the sharpness panel's three groups).
const char* groupBefore(const char* name, int* tag) {
  // A group is tied to the name of its first slider, so a new row put in front of that one would
  // land above the group's label.
  struct G {
    const char* first;
    const char* caption;
    int tag;
  } groups[] = {{"SharpRadius_AdvTrackBar", "Schärfen", 850},
                {"SoftLRadius_AdvTrackBar", "Luminanz-Rauschreduzierung", 854},
                {"SoftFRadius_AdvTrackBar", "Farb-Rauschreduzierung", 855}};
  for (const G& g : groups)
    if (qstrcmp(g.first, name) == 0) {
      *tag = g.tag;
      return g.caption;
    }
  // On a miss the tag is left as the caller set it, so the result must be tested before the tag is
  // used.
  return nullptr;
}

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. The names matter beyond this function, since pins and menu actions are looked up
// with findChild. The text is copied, so a temporary byte array may be passed.
template <class C>
C* named(C* c, const char* name) {
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// A tag of 0 and a null hint mean "do not set"; -1 is passed on as a real tag. Texts are read as
// UTF-8 because of the umlauts, names as Latin-1.
vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const char* caption, int tag, const char* hint) {
  auto* b = named(new vcl::TAdvGlowButton(parent, QString::fromUtf8(caption)), name);
  if (tag) b->SetTag(tag);
  if (hint) b->SetHint(QString::fromUtf8(hint));
  return b;
}

}  // namespace

void TForm1::buildQuickPanels(QWidget* parent) {
  // The parent must already have a vertical box layout: the cast is not checked, and the panels
  // are appended to that layout.
  auto* dockLayout = static_cast<QVBoxLayout*>(parent->layout());
  struct P {
    vcl::TAdvToolPanel* TForm1::*slot;
    const char* name;
    const char* caption;
    int tag, width;
    void (TForm1::*lock)(bool);
  } panels[] = {
      {&TForm1::Korrektur_AdvToolPanel, "Korrektur_AdvToolPanel", "SchnellKorrektur", 865, 160,
       &TForm1::Korrektur_AdvToolPanelLock},
      {&TForm1::Sharp_AdvToolPanel, "Sharp_AdvToolPanel", "Schärfe/Rauschen", 866, 160, &TForm1::Sharp_AdvToolPanelLock},
      {&TForm1::Kurve_AdvToolPanel, "Kurve_AdvToolPanel", "Kontrast Kurve", 867, 278, &TForm1::Kurve_AdvToolPanelLock},
  };
  // Indexed by the panel number of the slider rows, 1 to 3, so entry 0 stays unused.
  QVBoxLayout* bodies[4] = {};
  for (int i = 0; i < 3; ++i) {
    const P& p = panels[i];
    // The tab that slides the panel out and in, and the pin that locks it open.
    auto* head = new QWidget(parent);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    // Tab and pin are named after their panel. ParamMove_AdvGlowButtonClick and
    // Right_AdvToolPanelTabSlideOutDone find the pin by this name, so the ending "Pin" must stay.
    auto* tab = named(new QToolButton(head), (QByteArray(p.name) + "Tab").constData());
    tab->setText(QString::fromUtf8(p.caption));
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* pin = named(new QToolButton(head), (QByteArray(p.name) + "Pin").constData());
    pin->setText(QStringLiteral("📌"));
    pin->setToolTip(QStringLiteral("Fixieren"));
    pin->setCheckable(true);
    pin->setAutoRaise(true);
    h->addWidget(tab);
    h->addWidget(pin);
    auto* panel = new vcl::TAdvToolPanel(parent, QString::fromUtf8(p.caption));
    panel->setObjectName(QString::fromLatin1(p.name));
    panel->SetTag(p.tag);
    panel->setMinimumWidth(p.width);
    // The panel starts slid in, which matches its unchecked tab.
    panel->hide();
    // Stored in the form's member here because the slider loop below takes its parent widgets from
    // these members.
    this->*p.slot = panel;
    bodies[i + 1] = new QVBoxLayout(panel);
    bodies[i + 1]->setContentsMargins(4, 2, 4, 2);
    bodies[i + 1]->setSpacing(1);
    dockLayout->addWidget(head);
    dockLayout->addWidget(panel);
    // The local table is gone by the time the signal fires, so the lambda gets its own copy of the
    // member pointer.
    const auto lock = p.lock;
    connect(pin, &QToolButton::toggled, this, [this, lock, i](bool on) {
      (this->*lock)(on);
      // Unpinning gives the room back through the slide-in handler. The curve panel, i = 2, is
      // left out while the brightness drag is on, as that mode moves the pin by code.
      if (!on && !(i == 2 && ParamMoveMode)) Right_AdvToolPanelTabSlideInDone();
    });
    // Unlocked, a panel slides in when the pointer leaves it.
    new vcl::TEventHook(panel, [this, tab, i](QEvent* e) {
      // The lock of panel i is PanelLocks[i + 2], so the quick-correction panel uses 2 and the
      // curve panel 4. Unchecking the tab does the hiding through the toggled signal below, which
      // keeps the tab and the panel in step.
      if (e->type() == QEvent::Leave && !PanelLocks[i + 2]) tab->setChecked(false);
      return false;
    });
    // The tab's checked state is the single switch for the panel. The slide-out index is i + 1
    // because index 0 belongs to the colour panel.
    connect(tab, &QToolButton::toggled, this, [this, panel, i](bool out) {
      panel->setVisible(out);
      if (out) Right_AdvToolPanelTabSlideOutDone(i + 1);
      else Right_AdvToolPanelTabSlideInDone();
    });
  }

  // The quick-correction panel's head: white balance and its messages.
  RawAuto_AdvGlowButton = glow(Korrektur_AdvToolPanel, "RawAuto_AdvGlowButton", "Weißabgleich", 836, nullptr);
  // Starts checked. The white balance and the brightness drag ask it before they show their
  // explaining message.
  Message_CheckBox = named(new vcl::TCheckBox(Korrektur_AdvToolPanel, QStringLiteral("Info")), "Message_CheckBox");
  Message_CheckBox->SetTag(892);
  Message_CheckBox->SetHint(QStringLiteral("Info Anzeigen"));
  Message_CheckBox->SetChecked(true);
  auto* top = new QHBoxLayout;
  top->addWidget(RawAuto_AdvGlowButton);
  top->addWidget(Message_CheckBox);
  bodies[1]->addLayout(top);

  // The sliders, each under its label.
  for (const TSliderRow& r : kSliders) {
    // The three panel members were filled by the loop above, so this loop cannot be moved in front
    // of it.
    QWidget* owner = r.panel == 1 ? Korrektur_AdvToolPanel : r.panel == 2 ? Sharp_AdvToolPanel : Kurve_AdvToolPanel;
    // Set to 0 first, as groupBefore writes the tag just for a row that opens a group.
    int groupTag = 0;
    if (const char* group = groupBefore(r.name, &groupTag)) {
      auto* g = new vcl::TLabel(owner, QString::fromUtf8(group));
      g->SetTag(groupTag);
      bodies[r.panel]->addWidget(g);
    }
    // The starting value is given to the constructor, before valueChanged is connected, so
    // building the panel does not run the change handler.
    auto* bar = named(new vcl::TAdvTrackBar(owner, r.min, r.max, r.value), r.name);
    bar->SetTag(r.tag);
    bar->SetCaption(QString::fromUtf8(r.format));
    if (*r.hint) bar->SetHint(QString::fromUtf8(r.hint));
    bar->setEnabled(r.enabled);
    // With tracking on, moves arrive without a pressed button too, so the read-out in
    // AdvTrackBarMouseMove is also refreshed while the pointer passes over the slider.
    bar->setMouseTracking(true);
    // The press handlers below do the right button's reset themselves (in their order).
    bar->ResetOnRightClick = false;
    auto* label = named(new vcl::TLabel(owner), (QByteArray(r.name) + "Label").constData());
    // The label must be registered before showQuickLabel runs further down, since that finds it
    // through this map and would otherwise leave it without text.
    sliderLabels_.insert(bar, label);
    // The member is set before any handler is connected, because the handlers recognise a slider
    // by comparing it with these members.
    this->*r.slot = bar;
    bodies[r.panel]->addWidget(label);
    bodies[r.panel]->addWidget(bar);
    showQuickLabel(bar);
    const TSliderKind kind = r.kind;
    const bool clicks = r.clicks;
    connect(bar, &QSlider::valueChanged, this, [this, bar] { Lichter_AdvTrackBarChange(bar); });
    // The hook sees the slider's mouse events and forwards them to the form's handlers. The row's
    // kind chooses between the quick and the region version, and false lets an event go on to the
    // slider.
    new vcl::TEventHook(bar, [this, bar, kind, clicks](QEvent* e) {
      switch (e->type()) {
        case QEvent::MouseButtonPress: {
          const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
          Guarded("Blende_AdvTrackBarMouseDown", [this, bar, b, kind] {
            if (kind == skRegion) Lichter_AdvTrackBarMouseDown(bar, b);
            else Blende_AdvTrackBarMouseDown(bar, b);
          });
          return b != Qt::LeftButton;  // the right button only resets
        }
        case QEvent::MouseButtonRelease: {
          // A left release is the click (the second click resets), then the mouse up.
          const bool click = clicks && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
          // The click comes before the mouse up. If it resets the slider, the tick started by the
          // mouse up already works with the default value.
          Guarded("Blende_AdvTrackBarMouseUp", [this, bar, kind, click] {
            if (click) Blende_AdvTrackBarClick(bar);
            if (kind == skRegion) Lichter_AdvTrackBarMouseUp();
            else Blende_AdvTrackBarMouseUp(bar);
          });
          return false;
        }
        case QEvent::MouseMove:
          AdvTrackBarMouseMove(bar);
          return false;
        default:
          return false;
      }
    });
    // This sits inside the loop because the layout is filled from top to bottom: right after the
    // last row of panel 2 is the place below the noise sliders.
    if (qstrcmp(r.name, "SoftFStaerke_AdvTrackBar") == 0) {
      // The noise filter and the sharpness panel's reset follow the three groups.
      Filter_RadioGroup = named(new vcl::TRadioGroup(Sharp_AdvToolPanel, QStringLiteral(" Rauschfilter ")),
                                "Filter_RadioGroup");
      Filter_RadioGroup->SetTag(1063);
      Filter_RadioGroup->SetItems({QStringLiteral("Weichzeichner"), QStringLiteral("Glättenfilter")});
      // Selected before the signal is connected. Filter_RadioGroupClick starts Raw_Timer without
      // testing it, and that timer is created at the very end of this method. The disabled noise
      // sliders in the table already match index 0.
      Filter_RadioGroup->SetItemIndex(0);
      connect(Filter_RadioGroup, &vcl::TRadioGroup::Changed, this,
              [this] { Guarded("Filter_RadioGroupClick", [this] { Filter_RadioGroupClick(); }); });
      SharpReset_AdvGlowButton = glow(Sharp_AdvToolPanel, "SharpReset_AdvGlowButton", "Reset", -1, nullptr);
      bodies[2]->addWidget(Filter_RadioGroup);
      bodies[2]->addWidget(SharpReset_AdvGlowButton);
    }
    // The last row of panel 1 is also the last moment before the rows of panel 3 that can hold the
    // curve above the region sliders; they follow later in the table.
    if (qstrcmp(r.name, "Dynamik_AdvTrackBar") == 0) {
      RawReset_AdvGlowButton = glow(Korrektur_AdvToolPanel, "RawReset_AdvGlowButton", "Reset", -1, nullptr);
      bodies[1]->addWidget(RawReset_AdvGlowButton);
      // The contrast-curve panel: the curve with its split buttons, then the region sliders.
      Kurve_IntensityCurve = named(new TIntensityCurve(Kurve_AdvToolPanel), "Kurve_IntensityCurve");
      Kurve_IntensityCurve->LabColor = true;
      // Channel 1 is the one the tick writes its nodes to and the resets select, so control and
      // tick must agree on it.
      Kurve_IntensityCurve->SetChannel(1);
      // Hidden until HandKurve_AdvGlowButtonClick turns curve mode on.
      Kurve_IntensityCurve->hide();
      bodies[3]->addWidget(Kurve_IntensityCurve);
      auto* splits = named(new QWidget(Kurve_AdvToolPanel), "Split_Panel");
      // The strip has a fixed size and no layout, so the buttons stay where move() puts them.
      splits->setFixedSize(274, 18);
      struct S {
        vcl::TAdvGlowButton* TForm1::*slot;
        const char* name;
      } split[] = {{&TForm1::Tiefen_AdvGlowButton, "Tiefen_AdvGlowButton"},
                   {&TForm1::Mitten_AdvGlowButton, "Mitten_AdvGlowButton"},
                   {&TForm1::Lichter_AdvGlowButton, "Lichter_AdvGlowButton"}};
      for (const S& s : split) {
        auto* b = glow(splits, s.name, "", 0, nullptr);
        // The code that converts between a button's left edge and its split value relies on this
        // width: it adds or subtracts 5, half of 10.
        b->setFixedSize(10, 16);
        this->*s.slot = b;
        new vcl::TEventHook(b, [this, b](QEvent* e) {
          // The cast is made for any event, but the pointer is used just for press, move and
          // release, where the event really is a mouse event.
          auto* m = static_cast<QMouseEvent*>(e);
          // Screen coordinates are needed because the button moves along with the pointer. Its own
          // coordinates would shift with each step and make the drag jitter.
          const int x = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                                e->type() == QEvent::MouseButtonRelease
                            ? int(m->globalPosition().x())
                            : 0;
          // A press sets the base of the drag, or sends the button home with the right mouse
          // button. Moves count while the left button is held, and a release schedules the tick.
          // These events end here, so the widget does not also act as an ordinary push button.
          if (e->type() == QEvent::MouseButtonPress)
            Guarded("Tiefen_AdvGlowButtonMouseDown", [this, b, m, x] { Tiefen_AdvGlowButtonMouseDown(b, m->button(), x); });
          else if (e->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton))
            Guarded("Tiefen_AdvGlowButtonMouseMove", [this, b, x] { SplitButtonMouseMove(b, x); });
          else if (e->type() == QEvent::MouseButtonRelease)
            Guarded("Lichter_AdvTrackBarMouseUp", [this] { Lichter_AdvTrackBarMouseUp(); });
          else
            return false;
          return true;
        });
      }
      // Needs the three buttons, so it follows the loop that creates them.
      setSplitHome();
      bodies[3]->addWidget(splits);
    }
  }

  // The contrast-curve panel's foot: reset, curve mode, brightness drag and the preset row.
  KurveReset_AdvGlowButton = glow(Kurve_AdvToolPanel, "KurveReset_AdvGlowButton", "Reset", -1, nullptr);
  // The caption matches curve mode being off, which is the state HandKurve_AdvGlowButtonClick
  // switches from when it is first used.
  HandKurve_AdvGlowButton = glow(Kurve_AdvToolPanel, "HandKurve_AdvGlowButton", "Punkt", 863,
                                 "Punkt = Kurve wird mit der Mouse erzeugt, rechte Maustaste erzeugt neue Punkte.");
  ParamMove_AdvGlowButton =
      glow(Kurve_AdvToolPanel, "ParamMove_AdvGlowButton", "Maus", 1064, "Helligkeit im Bild mit Maus verändern");
  // ParamMove_AdvGlowButtonClick reads the mode from this button's state, so it must be checkable.
  ParamMove_AdvGlowButton->setCheckable(true);
  auto* foot = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(KurveReset_AdvGlowButton), static_cast<QWidget*>(HandKurve_AdvGlowButton),
                     static_cast<QWidget*>(ParamMove_AdvGlowButton)})
    foot->addWidget(w);
  bodies[3]->addLayout(foot);
  // Holds the preset menu and the save button. It is shown and hidden together with the curve.
  Kurve_Panel = named(new QWidget(Kurve_AdvToolPanel), "Kurve_Panel");
  auto* kv = new QGridLayout(Kurve_Panel);
  kv->setContentsMargins(0, 0, 0, 0);
  auto* title = named(new vcl::TLabel(Kurve_Panel, QStringLiteral("Kontrastkurven")), "Kontrastkurven_Label");
  title->SetTag(860);
  Kontrast_AdvGlowButton = glow(Kurve_Panel, "Kontrast_AdvGlowButton", "Benutzerdefiniert", 861, "Kontrastkurve laden");
  // The menu is handed over by pointer, so it must have been created before the panels are built.
  Kontrast_AdvGlowButton->SetDropDownMenu(Kontrast_AdvPopupMenu);
  KontrastKurveSpeichern_AdvGlowButton = glow(Kurve_Panel, "KontrastKurveSpeichern_AdvGlowButton", "Kurve speichern",
                                              862, "Kontrastkurve speichern");
  kv->addWidget(title, 0, 0, 1, 2);
  kv->addWidget(new vcl::TLabel(Kurve_Panel, QStringLiteral("Rechte Maustaste erzeugt neuen Punkt.")), 1, 0, 1, 2);
  kv->addWidget(Kontrast_AdvGlowButton, 2, 0);
  kv->addWidget(KontrastKurveSpeichern_AdvGlowButton, 2, 1);
  Kurve_Panel->hide();
  bodies[3]->addWidget(Kurve_Panel);

  // The reset handler tells its senders apart by pointer, so the button itself is passed on. The
  // white-balance button is not in this list; its own handler calls the reset after opening the
  // correction.
  for (vcl::TAdvGlowButton* b : {RawReset_AdvGlowButton, SharpReset_AdvGlowButton, KurveReset_AdvGlowButton})
    connect(b, &QToolButton::clicked, this,
            [this, b] { Guarded("RawReset_AdvGlowButtonClick", [this, b] { RawReset_AdvGlowButtonClick(b); }); });
  connect(RawAuto_AdvGlowButton, &QToolButton::clicked, this,
          [this] { Guarded("RawAuto_AdvGlowButtonClick", [this] { RawAuto_AdvGlowButtonClick(); }); });
  connect(ParamMove_AdvGlowButton, &QToolButton::clicked, this,
          [this] { Guarded("ParamMove_AdvGlowButtonClick", [this] { ParamMove_AdvGlowButtonClick(); }); });
  connect(HandKurve_AdvGlowButton, &QToolButton::clicked, this, [this] {
    // The two steps run in this order in one guarded call: the first switches the mode and picks a
    // preset, the second reads that preset to decide whether the curve is reset and a tick
    // started.
    Guarded("HandKurve_AdvGlowButtonClick", [this] {
      HandKurve_AdvGlowButtonClick();
      HandKurve_AdvGlowButtonMouseUp();
    });
  });
  connect(KontrastKurveSpeichern_AdvGlowButton, &QToolButton::clicked, this, [this] {
    Guarded("KontrastKurveSpeichern_AdvGlowButtonClick", [this] { KontrastKurveSpeichern_AdvGlowButtonClick(); });
  });
  // A press or a drag on the curve passes by unnoticed; the release turns the curve into the
  // user's own. The event goes on to the control, which still needs it for its own handling.
  new vcl::TEventHook(Kurve_IntensityCurve, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
      Guarded("Kurve_IntensityCurveMouseUp", [this] { Kurve_IntensityCurveMouseUp(); });
    return false;
  });

  // The canvas's picks while the white balance or the brightness drag is on.
  tools::TPickHooks& picks = tools::PickHooks();
  // The sliders get the opposite of the picked colour values, doubled: a = 6 and b = -4 set tint
  // to -12 and temperature to 8. Values beyond 64 either way ask for more than the sliders' range
  // of 128. The hooks hold this form's pointer, so they must not be called after it is gone.
  picks.GreyPointPick = [this](int, int a, int b) {
    LabA_AdvTrackBar->SetPosition(-2 * a);
    LabB_AdvTrackBar->SetPosition(-2 * b);
    Raw_Timer->SetEnabled(true);
  };
  // Keeps the lightness of the pressed pixel. It has to come before the drag steps, which choose
  // their slider by it; the choice then stays the same for the whole drag, even as the picture
  // changes.
  picks.ParamMovePick = [this](QPoint, int L, int, int) { ParamMoveL = L; };
  picks.BrightnessDrag = [this](int step) {
    // The region of the pressed pixel's lightness follows the drag.
    Raw_Timer->SetEnabled(false);
    // The bounds belong to the darker region: 205 moves HelleBereiche_AdvTrackBar and 206
    // Lichter_AdvTrackBar, 128 falls to DunkleBereiche_AdvTrackBar and 50 to Tiefen_AdvTrackBar.
    vcl::TAdvTrackBar* bar = ParamMoveL > 205   ? Lichter_AdvTrackBar
                             : ParamMoveL > 128 ? HelleBereiche_AdvTrackBar
                             : ParamMoveL > 50  ? DunkleBereiche_AdvTrackBar
                                                : Tiefen_AdvTrackBar;
    bar->SetPosition(bar->Position() + step);
    // Switching the timer off above and on here starts its 200 ms again at each step, so the
    // picture is computed once the pointer rests and not in the middle of a quick drag.
    Raw_Timer->SetEnabled(true);
  };

  // Created last and switched off. Handlers that use it without a test must not run before this
  // line.
  Raw_Timer = new vcl::TTimer(this, 200, false);
  Raw_Timer->OnTimer = [this] { Guarded("Raw_TimerTimer", [this] { Raw_TimerTimer(); }); };
}

// Used when the panel is built and by the curve reset. It moves the buttons without scheduling a
// tick; that is left to the caller.
void TForm1::setSplitHome() {
  const char* hints[] = {"25", "50", "75"};
  vcl::TAdvGlowButton* buttons[] = {Tiefen_AdvGlowButton, Mitten_AdvGlowButton, Lichter_AdvGlowButton};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->move(QuickSplitHome[i] - 5, 0);
    // The round figures are written out, since the computed percentage is cut and could show one
    // less.
    buttons[i]->SetHint(QString::fromLatin1(hints[i]));
  }
}

// Adds a curve file to the preset menu and returns its item, or null if a file preset of that name
// is already there. Numbers below 9 are not compared, so a file may bear the name of a built-in
// entry.
QAction* TForm1::AddCurvePreset(const QString& name) {
  const QString caption = name.left(255);
  for (QAction* a : Kontrast_AdvPopupMenu->actions())
    if (auto* item = qobject_cast<vcl::TMenuItem*>(a); item && item->ImageIndex >= 9 && item->text() == caption)
      return nullptr;
  auto* item = new vcl::TMenuItem(this, caption);
  item->setCheckable(true);
  // The number must come out at 9 or higher, because QuickParams looks for a file from there on.
  // QuickPresetCount must therefore stand at 8 or more before the first call.
  item->ImageIndex = ++QuickPresetCount;
  // Joining the group of the first entry lets the check mark move from one preset to another. An
  // empty menu has no group to join, and the item is then added without one.
  if (QActionGroup* g = Kontrast_AdvPopupMenu->actions().isEmpty() ? nullptr
                                                                   : Kontrast_AdvPopupMenu->actions().first()->actionGroup())
    g->addAction(item);
  Kontrast_AdvPopupMenu->addAction(item);
  // Choosing the entry takes the same path as the built-in presets, so caption, preset number and
  // tick are handled in one place.
  connect(item, &QAction::triggered, this,
          [this, item] { Guarded("BenutzerdefiniertClick", [this, item] { BenutzerdefiniertClick(item); }); });
  return item;
}
