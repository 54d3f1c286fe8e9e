// The language template and the component list: window creation, the walk
// by component kind, and the file texts.
#include "app/LanguageTemplate.h"

#include <QDialog>
#include <QHash>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>

#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "vcl/Controls.h"

namespace langtemplate {

namespace {

using app::TControlKind;

// Built on first use, so a class can register at any time, even before main() runs. Only the
// classes registered by hand live here; dispatcher dialogs are looked up in factoryOf.
QHash<QString, TWindowFactory>& classFactories() {
  static QHash<QString, TWindowFactory> f;
  return f;
}

// The factory of a class: registered here, or the dialog of a dispatcher key.
const TWindowFactory* factoryOf(const QString& className) {
  // A factory registered by hand is found first, so it takes precedence over a dispatcher dialog
  // of the same class name.
  auto it = classFactories().constFind(className);
  if (it != classFactories().constEnd()) return &*it;
  // One shared slot holds the wrapper for dispatcher dialogs, and the next dispatcher hit
  // overwrites it. The returned pointer must therefore be used before factoryOf is called again,
  // as CreateMissingWindows does.
  static TWindowFactory viaKey;
  for (const dispatch::TDialogKey& k : dispatch::DialogKeys()) {
    // Keys without a dialog class cannot match. When several keys name the same class, the first
    // one that has a factory is taken.
    if (!k.dialogClass || className != QLatin1String(k.dialogClass)) continue;
    if (const dispatch::TDialogFactory* d = dispatch::FactoryOf(QString::fromLatin1(k.key))) {
      viaKey = [d](QWidget* owner) -> QWidget* { return (*d)(owner); };
      return &viaKey;
    }
  }
  return nullptr;
}

// The run-time class from Qt's meta object, whatever the static type of the pointer. The name
// includes a namespace if the class has one, and the entries of the class lists must match it
// exactly, including case.
QString className(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); }

// What a component kind adds to the template: its caption, its hint.
struct TTemplateKind {
  bool caption, hint;
};

// Decides which of the lines "<Tag>c" and "<Tag>h" a kind can give. An Edit or ComboBox gives only
// its hint, because its text is content rather than a caption. Kinds that are not named here, such
// as Memo, TrackBar and PageControl, give no line even with a Tag above 0.
TTemplateKind templateKind(TControlKind kind) {
  switch (kind) {
    case TControlKind::Panel:
    case TControlKind::ToolPanel:
    case TControlKind::MenuItem:
    case TControlKind::Menu:
    case TControlKind::OfficeRadioGroup:
    case TControlKind::GroupBox:
    case TControlKind::AdvGroupBox:
    case TControlKind::RadioGroup:
    case TControlKind::TabSheet:
    case TControlKind::Label:
    case TControlKind::StaticText:
      return {true, false};
    case TControlKind::Shape:
    case TControlKind::OfficeCheckBox:
    case TControlKind::GlowButton:
    case TControlKind::ComboBox:
    case TControlKind::Edit:
      return {false, true};
    case TControlKind::GlowMenuButton:
    case TControlKind::SpinEdit:
    case TControlKind::AdvEdit:
    case TControlKind::ColorSelector:
    case TControlKind::Button:
    case TControlKind::RadioButton:
    case TControlKind::CheckBox:
    case TControlKind::SpeedButton:
      return {true, true};
    default:
      return {false, false};
  }
}

// The speed buttons of this one window are left out of both the template and the component list;
// its other components are walked as usual.
bool isCursorWindow(const QWidget* w) { return w && w->objectName() == QLatin1String("Cursor_Form"); }

// The part up to and including the first '=', so "70c = a=b" gives "70c =". Caption and hint of
// one Tag keep different keys through their letter. Text without '=' gives an empty key.
QString keyOf(const QString& line) { return line.left(line.indexOf(QLatin1Char('=')) + 1); }

// Keeps a value on a single line, since both files hold one entry per line. Each character is
// replaced on its own, so a CR LF pair becomes "++" and a lone LF becomes "+".
QString oneLine(QString s) {
  s.replace(QLatin1Char('\r'), QLatin1Char('+'));
  s.replace(QLatin1Char('\n'), QLatin1Char('+'));
  return s;
}

// The radio group's choices as comma text, a choice with blanks in quotes.
QString commaText(const QStringList& items) {
  // For example, the choices Rot and Hell Blau become: Rot,"Hell Blau".
  QStringList out;
  for (const QString& i : items) out << (i.contains(QLatin1Char(' ')) ? QLatin1Char('"') + i + QLatin1Char('"') : i);
  return out.join(QLatin1Char(','));
}

// The component list's tail of one component (after "Tag; n ; ").
QString listTail(QObject* o, TControlKind kind) {
  // The kind must be the one KindOf gave for this object, because two branches cast the object to
  // a concrete class on the strength of it.
  const QString S = QStringLiteral(" | ");
  const QString c = vcl::CaptionOf(o), h = vcl::HintOf(o);
  switch (kind) {
    case TControlKind::Panel:
    case TControlKind::ToolPanel:
    case TControlKind::GlowButton:
    case TControlKind::OfficeCheckBox:
    case TControlKind::GlowMenuButton:
    case TControlKind::ColorSelector:
    case TControlKind::MenuItem:
    case TControlKind::Menu:
    case TControlKind::Button:
    case TControlKind::RadioButton:
    case TControlKind::CheckBox:
    case TControlKind::Label:
    case TControlKind::StaticText:
    case TControlKind::SpinEdit:
    case TControlKind::AdvEdit:
    case TControlKind::TrackBar:
    case TControlKind::SpeedButton:
      return c + S + h;
    // A page control has no caption of its own here, so the caption of its current page stands in.
    // Without a current page that column stays empty.
    case TControlKind::PageControl: {
      auto* pc = static_cast<vcl::TPageControl*>(o);
      QWidget* page = pc->currentWidget();
      return (page ? vcl::CaptionOf(page) : QString()) + S + h;
    }
    // These kinds show no caption, but the separator stays, so that the hint remains in its
    // column.
    case TControlKind::Shape:
    case TControlKind::Edit:
    case TControlKind::ComboBox:
      return S + h;
    case TControlKind::OfficeRadioGroup:
      return c + S + commaText(static_cast<vcl::TRadioGroup*>(o)->Items());
    case TControlKind::AdvGroupBox:
    case TControlKind::GroupBox:
    case TControlKind::RadioGroup:
    case TControlKind::TabSheet:
      return c;
    default:
      return QStringLiteral(" - ??? | ???");
  }
}

}  // namespace

const QStringList& BothToolsClasses() {
  static const QStringList l = {
      "TAboutForm", "TAVICreator_Form", "TBelichtKorr_Form", "TBewUnsharp_Form", "TBildBerechnung_Form",
      "TBlack_Form", "TBleachBypass_Form", "TBlende_Form", "TBorder_Form", "TClip_Form", "TColor_Form",
      "TColorChange_Form", "TContur_Form", "TConvolve_Form", "TCopyright_Form", "TCurves_Form", "TCustom_Form",
      "TCustomizer_Form", "TDeNoise_Form", "TDistortion_Form", "TDitherForm", "TExif_Form",
      "TExif_MarkerNote_Form", "TExifDateKorr_Form", "TFancyText_Form", "TFarbKorr_Form", "TfConvBW",
      "TFilterForm", "TFotoFilter_Form", "TfRotate", "TFXForm", "TGlowText_Form", "TGM_Form", "THautFarben_Form",
      "THiddenPic_Form", "THistogramm_Form", "THochpass_Form", "TIptc_Form", "TKanal_Mixer_Form",
      "TKanalBerechnung_Form", "TKontrast_Form", "TKontur_Form", "TLabKontrast_Form", "TLabTab_Form",
      "TLocalKontrast_Form", "TMask_Form", "TMedian_Form", "TMitten_Form", "TMoBlur_Form", "TMosaic_Form",
      "TMosaikeffekt_Form", "TPanorama_Form", "TPDF_Form", "TPenBrushColor_Form", "TPictureEffects_Form",
      "TPictureFrame_Form", "TPicturePaint_Form", "TReflexion_Form", "TRelief_Form", "TRename_Form",
      "TRGBChange_Form", "TRotate_Form", "TSepia_Form", "TSetLayer_Form", "TSharp_Form", "TSharpProc_Form",
      "TShowJPG_Form", "TSoftshadowFrame_Form", "TSW_Form", "TTextLayer_Form", "TTint_Form", "TTL_Form",
      "TTNcopyright_Form", "TTransform_Form", "TTwStufen_Form", "TUSM_Form", "TUSM_Soft_Form", "TVersatz_Form",
      "TVignette_Form", "TVintage_Form"};
  return l;
}

const QStringList& TemplateOnlyClasses() {
  static const QStringList l = {"TAntialiasTxt_Form", "TCopyForm", "TSharpenPlus_Form"};
  return l;
}

const QStringList& ListerOnlyClasses() {
  static const QStringList l = {"TBanner_Form", "TBlur_Form", "TCollage_Form", "TColorHSL_Form",
                                "TColorSaturation_Form", "TTransparentBorder_Form", "TTW_Form", "TUSMPlus_Form",
                                "TUSM_TS_Soft_Form", "TVollTonFarbeForm", "TWB_Form"};
  return l;
}

// Registering a class name a second time replaces its earlier factory.
void RegisterWindowClass(const QString& className, TWindowFactory factory) {
  classFactories().insert(className, std::move(factory));
}

// Empties only the registrations made by hand; classes reached through dispatcher keys can still
// be created.
void ClearWindowClasses() { classFactories().clear(); }

// Destroying the vector deletes the windows. If a factory made the main window their Qt parent,
// this object has to go before the main window does, or both would delete them.
TCreatedWindows::~TCreatedWindows() = default;

// Only `existing` is checked, not the windows made during this call, so a class named twice in
// `classes` would be created twice. A class without a factory and a factory that returns null are
// both reported in `missing`, and the loop goes on with the next class.
TCreatedWindows CreateMissingWindows(const QStringList& classes, const QWidgetList& existing, QWidget* owner) {
  TCreatedWindows made;
  for (const QString& cls : classes) {
    const bool exists = std::any_of(existing.begin(), existing.end(),
                                    [&](const QWidget* w) { return w && className(w) == cls; });
    if (exists) continue;
    const TWindowFactory* f = factoryOf(cls);
    QWidget* w = f ? (*f)(owner) : nullptr;
    if (!w) {
      made.missing << cls;
      continue;
    }
    // From here the result owns the window, and moving the result out on return moves that
    // ownership along.
    made.windows.emplace_back(w);
  }
  if (!made.missing.isEmpty())
    qWarning("language template: no window of the classes %s", qPrintable(made.missing.join(QStringLiteral(", "))));
  return made;
}

// Works in a fixed order: collect, sort, drop placeholders, drop repeated keys. The last step
// compares neighbours only and so relies on the sort.
QStringList TemplateLines(const QWidgetList& windows) {
  QStringList lines;
  // Tag 70 with the caption "Datei" gives "70c = Datei". An empty value adds no line at all.
  auto add = [&](int tag, char letter, const QString& value) {
    if (!value.isEmpty()) lines << QString::number(tag) + QLatin1Char(letter) + QStringLiteral(" = ") + oneLine(value);
  };
  for (QWidget* w : windows) {
    if (!w) continue;
    // A window contributes its title only, never a hint.
    if (vcl::TagOf(w) > 0) add(vcl::TagOf(w), 'c', w->windowTitle());
    for (QObject* o : app::OwnedComponents(w)) {
      const int tag = vcl::TagOf(o);
      if (tag <= 0) continue;
      const TControlKind kind = app::KindOf(o);
      if (kind == TControlKind::SpeedButton && isCursorWindow(w)) continue;
      const TTemplateKind k = templateKind(kind);
      if (k.caption) add(tag, 'c', vcl::CaptionOf(o));
      if (k.hint) add(tag, 'h', vcl::HintOf(o));
    }
  }
  // As text, without regard to case: "1000c" comes before "100c".
  std::stable_sort(lines.begin(), lines.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // This has to run before repeated keys are dropped. Of "70c = string1" and "70c = Text" the
  // first sorts ahead, and would otherwise survive as the key's only line and then be lost as a
  // placeholder.
  lines.removeIf([](const QString& l) {
    return l.contains(QLatin1String("= x")) || l.contains(QLatin1String("= string")) || l.endsWith(QLatin1String("= "));
  });
  // Running backwards keeps the indexes still to be visited valid after a removal. The later
  // neighbour goes, so of three lines with one key the first remains. With no lines or one the
  // loop does not start.
  for (qsizetype i = lines.size() - 1; i >= 1; --i)
    if (keyOf(lines[i]) == keyOf(lines[i - 1])) lines.removeAt(i);
  return lines;
}

// Lines stay in the order of the walk, grouped under their window, and are not sorted or stripped
// of repeats. Every non-null window gets its heading, whatever its Tag.
QStringList ComponentLines(const QWidgetList& windows) {
  const QString dashes(48, QLatin1Char('-'));
  QStringList lines{QStringLiteral("FormObj.Name; Tag; Caption | Hint")};
  for (QWidget* w : windows) {
    if (!w) continue;
    lines << dashes
          << oneLine(QStringLiteral("Form.") + w->objectName() + QStringLiteral("  ;") +
                     QString::number(vcl::TagOf(w)) + QStringLiteral("; Caption: ") + w->windowTitle())
          << dashes;
    for (QObject* o : app::OwnedComponents(w)) {
      // Unlike the template, the list keeps components with Tag 0, which shows the translator what
      // is not bound to a text; only negative Tags are left out. Names starting with "qt_" belong
      // to Qt's own internal children.
      const int tag = vcl::TagOf(o);
      // Only the window's named components: what a translator can find again.
      if (tag < 0 || o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_"))) continue;
      const TControlKind kind = app::KindOf(o);
      if (kind == TControlKind::SpeedButton && isCursorWindow(w)) continue;
      lines << oneLine(w->objectName() + QLatin1Char('.') + o->objectName() + QStringLiteral(".Tag; ") +
                       QString::number(tag) + QStringLiteral(" ; ") + listTail(o, kind));
    }
  }
  return lines;
}

// The section line comes first, because the keys of a user language file are read from that
// section.
QByteArray TemplateFile(const QStringList& lines) {
  return ListFile(QStringList{QStringLiteral("[Mervalo_Sprache]")} + lines);
}

// The last line also ends in CR LF, and no byte order mark is written. An empty list gives an
// empty result.
QByteArray ListFile(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toUtf8() + "\r\n";
  return out;
}

}  // namespace langtemplate
