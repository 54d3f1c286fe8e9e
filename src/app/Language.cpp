#include "app/Language.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStringDecoder>
#include <QTextDocument>
#include <QtGlobal>
#include <exception>

#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "platform/Help.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"

bool HideShortCuts = false;
app::TStyleColors StyleColors;

namespace app {

namespace {

const QString kLangSection = QStringLiteral("Mervalo_Sprache");
constexpr int kMaxText = 255;

bool IsText(const QString& t) { return !t.isEmpty() && t != QLatin1String("string"); }

QString WindowName(const QWidget* w) { return w ? w->objectName() : QString(); }

// Windows whose controls the walk treats in a way of their own, by window name.
enum TWindowRule : unsigned {
  wrCaptionsShowValues = 1u << 0,    // every glow button's caption shows a value: texts give only the hint
  wrPlainTrackBars = 1u << 1,        // horizontal track bars keep their own thumb
  wrSpeedButtonsOwnTexts = 1u << 2,  // speed buttons keep caption and hint
};
struct TWindowRules {
  const char* window;
  unsigned rules;
};
constexpr TWindowRules kWindowRules[] = {
    {"Thumbnail_form", wrCaptionsShowValues},
    {"frmConverter", wrPlainTrackBars},
    {"Cursor_Form", wrSpeedButtonsOwnTexts},
};

bool HasRule(const QWidget* window, TWindowRule rule) {
  const QString name = WindowName(window);
  for (const TWindowRules& w : kWindowRules)
    if (name == QLatin1String(w.window)) return w.rules & rule;
  return false;
}

// Glow buttons whose caption shows a value: their texts give only the hint.
bool CaptionShowsValue(int tag, const QWidget* window) {
  return (tag >= 436 && tag <= 439) || tag == 821 || HasRule(window, wrCaptionsShowValues);
}

// Captions are plain text wherever they come from: a label never turns a
// translated text into markup.
void SetCaption(QObject* o, const QString& c) {
  if (auto* l = qobject_cast<QLabel*>(o)) l->setTextFormat(Qt::PlainText);
  vcl::SetCaptionOf(o, c);
}

// Tool tips guess rich text from the text itself; a hint that looks like
// markup is escaped so that it shows as typed.
void SetHint(QObject* o, const QString& h) {
  vcl::SetHintOf(o, h);
  if (!Qt::mightBeRichText(h)) return;
  QString shown = QStringLiteral("<p style='white-space:pre'>") + h.toHtmlEscaped() + QStringLiteral("</p>");
  if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(shown);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(shown);
}

// The text a menu item is given: with HideShortCuts its marks are gone, and
// a literal '&' is doubled again so that Qt shows it instead of taking it as
// a mark.
QString MenuText(const QString& c) {
  if (!HideShortCuts) return c;
  QString shown = StripShortCuts(c);
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return shown;
}

void SetMenuCaption(QObject* o, const QString& c) { vcl::SetCaptionOf(o, MenuText(c)); }

// Choices in comma text: separated by commas or blanks; a choice holding
// blanks is enclosed in double quotes ("" inside stands for one quote).
QStringList ParseCommaText(const QString& text) {
  QStringList out;
  int i = 0;
  const int n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i].isSpace()) ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] != QLatin1Char(',') && !text[i].isSpace()) item += text[i++];
    }
    out << item;
    skipBlanks();
    if (i < n && text[i] == QLatin1Char(',')) {
      ++i;
      skipBlanks();
      if (i >= n) out << QString();
    }
  }
  return out;
}

void SetCurrentPageCaption(vcl::TPageControl* pc, const QString& c) {
  if (pc->currentIndex() < 0) return;
  if (auto* page = pc->Page(pc->currentIndex())) page->SetCaption(c);
  else pc->setTabText(pc->currentIndex(), c);
}

// ---- colours ---------------------------------------------------------------

QColor Q(vcl::TColor c) { return vcl::ToQColor(c); }

void SetRoles(QWidget* w, std::initializer_list<std::pair<QPalette::ColorRole, vcl::TColor>> roles,
              bool fillBackground = false) {
  QPalette p = w->palette();
  for (const auto& [role, colour] : roles) p.setColor(role, Q(colour));
  w->setPalette(p);
  if (fillBackground) w->setAutoFillBackground(true);
}

void SetFontColour(QWidget* w, vcl::TColor c) {
  SetRoles(w, {{QPalette::WindowText, c}, {QPalette::ButtonText, c}, {QPalette::Text, c}});
}

void SetFieldColour(QWidget* w, vcl::TColor c) { SetRoles(w, {{QPalette::Base, c}}); }

void SetBackground(QWidget* w, vcl::TColor c) { SetRoles(w, {{QPalette::Window, c}}, true); }

// 18 parts of the hot colour and 7 parts of white; the top byte (a system
// colour's flag) plays no part in the mix.
vcl::TColor HotTo(vcl::TColor hot) { return mytools::BlendColors(vcl::clWhite, hot & 0xFFFFFFu, 18, 25); }

QString Css(vcl::TColor c) { return Q(c).name(); }

void ColourGlowButton(vcl::TAdvGlowButton* b, bool withHotTo, const TLanguageEnv& env) {
  const TStyleColors& s = StyleColors;
  vcl::TColor face = s.ButtonNormalColor, hot = s.ButtonFocusedColor, down = s.ButtonHotColor;
  bool faces = true;
  if (vcl::TStyleManager::IsPlain(env.StyleName)) {
    faces = env.ToolBarGlow.valid;
    face = env.ToolBarGlow.Color;
    hot = env.ToolBarGlow.ColorHot;
    down = env.ToolBarGlow.ColorDown;
    withHotTo = false;
  }
  b->setProperty("BorderColor", s.ButtonBorderColor);
  b->setProperty("BorderDownColor", s.ButtonBorderDownColor);
  QString css = QStringLiteral("QToolButton{color:%1;border:1px solid %2;border-radius:2px;")
                    .arg(Css(s.TextColor), Css(s.ButtonBorderColor));
  if (faces) {
    b->setProperty("Color", face);
    b->setProperty("ColorHot", hot);
    b->setProperty("ColorDown", down);
    css += QStringLiteral("background:%1;}").arg(Css(face));
    const vcl::TColor hotTo = HotTo(s.ButtonHotColor);
    const QString hotFill = withHotTo ? QStringLiteral("qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 %1,stop:1 %2)")
                                            .arg(Css(hot), Css(hotTo))
                                      : Css(hot);
    if (withHotTo) b->setProperty("ColorHotTo", hotTo);
    css += QStringLiteral("QToolButton:hover{background:%1;}QToolButton:pressed{background:%2;}"
                          "QToolButton:checked{background:%2;border-color:%3;}")
               .arg(hotFill, Css(down), Css(s.ButtonBorderDownColor));
  } else {
    css += QStringLiteral("}QToolButton:checked{border-color:%1;}").arg(Css(s.ButtonBorderDownColor));
  }
  SetFontColour(b, s.TextColor);
  if (b->styleSheet() != css) b->setStyleSheet(css);
}

QString ThumbPicturePath(const TLanguageEnv& env) {
  QString dir = env.ProgDir.isEmpty() ? platform::ProgramFolder() : env.ProgDir;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir + QStringLiteral("cfg/slblbig.mvb");
}

void ApplyColours(QObject* o, TControlKind kind, QWidget* window, const TLanguageEnv& env) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return;
  const TStyleColors& s = StyleColors;
  switch (kind) {
    case TControlKind::GlowMenuButton:
      ColourGlowButton(static_cast<vcl::TAdvGlowButton*>(w), false, env);
      break;
    case TControlKind::GlowButton:
      ColourGlowButton(static_cast<vcl::TAdvGlowButton*>(w), true, env);
      break;
    case TControlKind::OfficeCheckBox:
    case TControlKind::Button:
    case TControlKind::SpeedButton:
    case TControlKind::RadioButton:
    case TControlKind::CheckBox:
    case TControlKind::StaticText:
    case TControlKind::AdvGroupBox:
    case TControlKind::RadioGroup:
    case TControlKind::ToolPanel:
      SetFontColour(w, s.TextColor);
      break;
    case TControlKind::AdvEdit: {
      auto* e = static_cast<vcl::TAdvEdit*>(w);
      SetFontColour(e, s.TextColor);
      SetFieldColour(e, s.FieldColor);
      e->setProperty("BorderColor", s.ButtonBorderColor);
      if (e->EditLabel()) SetFontColour(e->EditLabel(), s.TextColor);
      e->deselect();
      break;
    }
    case TControlKind::TrackBar: {
      SetFontColour(w, s.TextColor);
      auto* t = static_cast<vcl::TAdvTrackBar*>(w);
      if (t->orientation() == Qt::Horizontal && !HasRule(window, wrPlainTrackBars)) {
        const QString thumb = ThumbPicturePath(env);
        if (QFileInfo::exists(thumb)) t->setProperty("ThumbPicture", thumb);
      }
      break;
    }
    case TControlKind::SpinEdit:
      SetFontColour(w, s.TextColor);
      SetFieldColour(w, s.FieldColor);
      w->setProperty("BorderColor", s.ButtonBorderColor);
      break;
    case TControlKind::PageControl: {
      auto* pc = static_cast<vcl::TPageControl*>(w);
      SetRoles(pc, {{QPalette::Window, s.WindowColor}, {QPalette::WindowText, s.TextColor},
                    {QPalette::ButtonText, s.TextColor}, {QPalette::Text, s.TextColor}});
      if (QWidget* page = pc->currentWidget()) {
        SetFontColour(page, s.TextColor);
        SetBackground(page, s.WindowColor);
        page->setProperty("ColorTo", s.PageColor);
      }
      break;
    }
    case TControlKind::TabSheet:
      SetFontColour(w, s.TextColor);
      SetBackground(w, s.WindowColor);
      w->setProperty("ColorTo", s.WindowColor);
      break;
    case TControlKind::ColorSelector:
      if (env.ToolBarGlow.valid) SetRoles(w, {{QPalette::Button, env.ToolBarGlow.Color}});
      break;
    case TControlKind::FontSelector: {
      auto* f = static_cast<vcl::TFontSelector*>(w);
      SetFontColour(f, s.TextColor);
      SetFieldColour(f, s.FieldColor);
      f->setProperty("BorderColor", s.ButtonBorderColor);
      if (s.TextColor != vcl::clSilver && f->view()) SetFieldColour(f->view(), vcl::clSilver);
      break;
    }
    case TControlKind::ComboBox: {
      auto* c = static_cast<QComboBox*>(w);
      SetFontColour(c, s.TextColor);
      SetFieldColour(c, s.FieldColor);
      if (c->lineEdit()) c->lineEdit()->deselect();
      break;
    }
    case TControlKind::Panel:
      SetFontColour(w, s.TextColor);
      if (env.DockColor != vcl::clNone) SetBackground(w, env.DockColor);
      break;
    case TControlKind::Edit:
    case TControlKind::Memo:
      SetFontColour(w, s.TextColor);
      SetFieldColour(w, s.FieldColor);
      break;
    case TControlKind::Label:
      if (w->objectName() != QLatin1String("CloneLabel")) SetFontColour(w, s.TextColor);
      break;
    case TControlKind::OfficeRadioGroup:
    case TControlKind::GroupBox:
      SetFontColour(w, s.TextColor);
      SetBackground(w, s.WindowColor);
      break;
    default:
      break;
  }
}

// ---- texts from the string table ------------------------------------------

void ApplyTableText(QObject* o, TControlKind kind, QWidget* window, int tag) {
  const QString t = mytools::LoadResText(tag + LangOffset);
  if (!IsText(t)) return;
  QString c, h;
  SplitText(t, c, h);
  auto caption = [&](bool onlyNonEmpty) {
    if (!onlyNonEmpty || !c.isEmpty()) SetCaption(o, c);
  };
  auto hint = [&](bool onlyNonEmpty) {
    if (!onlyNonEmpty || !h.isEmpty()) SetHint(o, h);
  };
  switch (kind) {
    case TControlKind::Panel:
    case TControlKind::ToolPanel:
    case TControlKind::OfficeCheckBox:
    case TControlKind::GlowMenuButton:
    case TControlKind::ColorSelector:
      hint(true);
      caption(true);
      break;
    case TControlKind::Shape:
      hint(true);
      break;
    case TControlKind::MenuItem:
    case TControlKind::Menu:
      if (!c.isEmpty()) SetMenuCaption(o, c);
      break;
    case TControlKind::GlowButton:
      if (h.isEmpty()) break;
      SetHint(o, h);
      if (!CaptionShowsValue(tag, window)) caption(true);
      break;
    case TControlKind::TrackBar:
    case TControlKind::AdvEdit:
      hint(false);
      caption(false);
      break;
    case TControlKind::SpinEdit:
      hint(false);
      caption(true);
      break;
    case TControlKind::PageControl:
      hint(false);
      SetCurrentPageCaption(static_cast<vcl::TPageControl*>(o), c);
      break;
    case TControlKind::Edit:
    case TControlKind::ComboBox:
      hint(false);
      break;
    case TControlKind::SpeedButton:
      if (HasRule(window, wrSpeedButtonsOwnTexts)) break;
      [[fallthrough]];
    case TControlKind::Button:
    case TControlKind::RadioButton:
    case TControlKind::CheckBox:
    case TControlKind::Label:
      hint(false);
      caption(false);
      break;
    case TControlKind::StaticText:
      caption(false);
      SetFontColour(static_cast<QWidget*>(o), StyleColors.TextColor);
      break;
    case TControlKind::OfficeRadioGroup:
      caption(true);
      if (!h.isEmpty()) static_cast<vcl::TRadioGroup*>(o)->SetItems(ParseCommaText(h));
      break;
    case TControlKind::GroupBox:
    case TControlKind::AdvGroupBox:
    case TControlKind::RadioGroup:
    case TControlKind::TabSheet:
      caption(false);
      break;
    default:
      break;
  }
}

// ---- texts from a user language file ----------------------------------------

// A language file holds a few thousand short texts: far below this.
constexpr qint64 kMaxLanguageFile = 4ll * 1024 * 1024;

class TUserTexts {
public:
  // A missing file gives no texts and no word; one that is there but no
  // regular file (a FIFO would hang the start, /dev/zero would fill memory)
  // or too large is never read, and *problem says why.
  TUserTexts(const QString& fname, QString* problem) : ini_{QString()} {
    if (fname.isEmpty() || !QFileInfo::exists(fname)) return;
    QByteArray data;
    if (vcl::ReadRegularFile(fname, kMaxLanguageFile, &data, problem)) ini_.SetText(DecodeLanguageFile(data));
  }
  QString Caption(int tag) const { return value(tag, u'c'); }
  QString Hint(int tag) const { return value(tag, u'h'); }

private:
  QString value(int tag, char16_t letter) const {
    return ini_.ReadString(kLangSection, QString::number(tag) + QChar(letter), QString()).left(kMaxText);
  }
  vcl::TIniFile ini_;
};

void ApplyUserText(QObject* o, TControlKind kind, QWidget* window, int tag, const TUserTexts& texts) {
  const QString c = texts.Caption(tag), h = texts.Hint(tag);
  if (c.isEmpty() && h.isEmpty()) return;
  auto caption = [&] {
    if (!c.isEmpty()) SetCaption(o, c);
  };
  auto hint = [&] {
    if (!h.isEmpty()) SetHint(o, h);
  };
  switch (kind) {
    case TControlKind::Label:
    case TControlKind::CheckBox:
    case TControlKind::OfficeRadioGroup:
    case TControlKind::AdvGroupBox:
    case TControlKind::GroupBox:
    case TControlKind::RadioGroup:
    case TControlKind::TabSheet:
      caption();
      break;
    case TControlKind::MenuItem:
    case TControlKind::Menu:
      if (!c.isEmpty()) SetMenuCaption(o, c);
      break;
    case TControlKind::Shape:
      hint();
      break;
    case TControlKind::SpeedButton:
      if (HasRule(window, wrSpeedButtonsOwnTexts)) break;
      [[fallthrough]];
    case TControlKind::Panel:
    case TControlKind::ToolPanel:
    case TControlKind::OfficeCheckBox:
    case TControlKind::GlowMenuButton:
    case TControlKind::Button:
    case TControlKind::ColorSelector:
    case TControlKind::TrackBar:
    case TControlKind::AdvEdit:
    case TControlKind::SpinEdit:
      hint();
      caption();
      break;
    case TControlKind::GlowButton:
      hint();
      if (!CaptionShowsValue(tag, window)) caption();
      break;
    case TControlKind::PageControl:
      if (!c.isEmpty()) SetCurrentPageCaption(static_cast<vcl::TPageControl*>(o), c);
      hint();
      break;
    default:
      break;
  }
}

// The blend-mode menus: captions by Tag, in the menu and its sub-menus; a
// mirror menu takes every caption set at the same position.
void CaptionBlendMenu(QMenu* menu, QMenu* mirror, const TUserTexts& texts) {
  if (!menu) return;
  const QList<QAction*> items = menu->actions();
  const QList<QAction*> twins = mirror ? mirror->actions() : QList<QAction*>();
  for (int i = 0; i < items.size(); ++i) {
    QAction* a = items[i];
    QAction* twin = i < twins.size() ? twins[i] : nullptr;
    QMenu* sub = a->menu();
    int tag = vcl::TagOf(a);
    if (tag <= 0 && sub) tag = vcl::TagOf(sub);
    if (tag > 0) {
      const QString c = texts.Caption(tag);
      if (!c.isEmpty()) {
        SetMenuCaption(a, c);
        if (twin) SetMenuCaption(twin, c);
      }
    }
    if (sub) CaptionBlendMenu(sub, twin ? twin->menu() : nullptr, texts);
  }
}

QWidgetList WindowsOf(const TLanguageEnv& env) {
  return env.Windows ? env.Windows() : ApplicationWindows(env.Form1);
}

template <typename Fn>
void Guarded(QObject* o, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    qWarning("language: %s of %s failed: %s", what, qPrintable(o ? o->objectName() : QString()), e.what());
  } catch (...) {
    qWarning("language: %s of %s failed", what, qPrintable(o ? o->objectName() : QString()));
  }
}

// Visits every component of a window, each only while it still exists: a
// component may replace others while it takes its text (a radio group renews
// its choices). A failure on one is logged and the visit goes on.
template <typename Fn>
void ForEachComponent(QWidget* window, Fn&& fn) {
  const QObjectList owned = OwnedComponents(window);
  const QList<QPointer<QObject>> components(owned.begin(), owned.end());
  for (const QPointer<QObject>& p : components)
    if (QObject* o = p.data()) Guarded(o, "text", [&] { fn(o); });
}

void WalkWindow(QWidget* window, const TLanguageEnv& env) {
  if (vcl::TStyleManager::IsPlain(env.StyleName))
    Guarded(window, "form colour", [&] { SetBackground(window, StyleColors.PageColor); });
  ForEachComponent(window, [&](QObject* o) {
    const int tag = vcl::TagOf(o);
    const TControlKind kind = KindOf(o);
    if (tag < kOwnColoursTag) ApplyColours(o, kind, window, env);
    if (tag > 0 && !vcl::KeepsOwnText(o)) ApplyTableText(o, kind, window, tag);
  });
}

bool IsPlainWindow(const QWidget* w) {
  if (!w || !w->isWindow() || qobject_cast<const QMenu*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen;
}

class TLanguageOnShow : public QObject {
public:
  std::function<void(QWidget*)> apply;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && apply && !busy_) {
      auto* w = qobject_cast<QWidget*>(o);
      if (IsPlainWindow(w)) {
        busy_ = true;  // a window shown while the texts are applied is captioned by its own show
        Guarded(w, "language on show", [&] { apply(w); });
        busy_ = false;
      }
    }
    return false;
  }

private:
  bool busy_ = false;
};

void SetChecked(QAction* a, bool on) {
  if (!a) return;
  a->setCheckable(true);
  a->setChecked(on);
}

void CheckOnly(const TLanguageEnv& env, QAction* on) {
  for (QAction* a : {env.Deutsch2, env.Englisch2, env.eigene2}) SetChecked(a, a == on);
}

// German or English from the string table, for the whole program.
void ChooseTableLanguage(const TLanguageEnv& env, bool german) {
  CheckOnly(env, german ? env.Deutsch2 : env.Englisch2);
  if (env.State) {
    env.State->german = german;
    env.State->english = !german;
  }
  if (env.SetPackLanguage) env.SetPackLanguage(german);
  SetAktSprache(env.Form1, env);
}


}  // namespace

TControlKind KindOf(const QObject* o) {
  using namespace vcl;
  if (!o) return TControlKind::Other;
  if (qobject_cast<const QMenu*>(o)) return TControlKind::Menu;
  if (qobject_cast<const QAction*>(o)) return TControlKind::MenuItem;
  if (!dynamic_cast<const TControlText*>(o)) {
    auto* w = qobject_cast<const QWidget*>(o);
    return w && w->isWindow() ? TControlKind::Window : TControlKind::Other;
  }
  if (dynamic_cast<const TAdvToolPanel*>(o)) return TControlKind::ToolPanel;
  if (dynamic_cast<const TPanel*>(o)) return TControlKind::Panel;
  if (dynamic_cast<const TAdvShape*>(o)) return TControlKind::Shape;
  if (dynamic_cast<const TAdvOfficeCheckBox*>(o)) return TControlKind::OfficeCheckBox;
  if (dynamic_cast<const TAdvGlowMenuButton*>(o)) return TControlKind::GlowMenuButton;
  if (dynamic_cast<const TAdvGlowButton*>(o)) return TControlKind::GlowButton;
  if (dynamic_cast<const TAdvTrackBar*>(o)) return TControlKind::TrackBar;
  if (dynamic_cast<const TAdvSpinEdit*>(o) || dynamic_cast<const TAdvFloatSpinEdit*>(o))
    return TControlKind::SpinEdit;
  if (dynamic_cast<const TAdvEdit*>(o)) return TControlKind::AdvEdit;
  if (dynamic_cast<const TEdit*>(o)) return TControlKind::Edit;
  if (dynamic_cast<const TMemo*>(o)) return TControlKind::Memo;
  if (dynamic_cast<const TComboBox*>(o)) return TControlKind::ComboBox;
  if (dynamic_cast<const TFontSelector*>(o)) return TControlKind::FontSelector;
  if (dynamic_cast<const TPageControl*>(o)) return TControlKind::PageControl;
  if (dynamic_cast<const TTabSheet*>(o)) return TControlKind::TabSheet;
  if (dynamic_cast<const TColorSelector*>(o)) return TControlKind::ColorSelector;
  if (dynamic_cast<const TButton*>(o)) return TControlKind::Button;
  if (dynamic_cast<const TSpeedButton*>(o)) return TControlKind::SpeedButton;
  if (dynamic_cast<const TRadioButton*>(o)) return TControlKind::RadioButton;
  if (dynamic_cast<const TCheckBox*>(o)) return TControlKind::CheckBox;
  if (dynamic_cast<const TStaticText*>(o)) return TControlKind::StaticText;
  if (dynamic_cast<const TLabel*>(o)) return TControlKind::Label;
  if (dynamic_cast<const TAdvOfficeRadioGroup*>(o)) return TControlKind::OfficeRadioGroup;
  if (dynamic_cast<const TRadioGroup*>(o)) return TControlKind::RadioGroup;
  if (dynamic_cast<const TAdvGroupBox*>(o)) return TControlKind::AdvGroupBox;
  if (dynamic_cast<const TGroupBox*>(o)) return TControlKind::GroupBox;
  return TControlKind::Other;
}

QWidgetList ApplicationWindows(QWidget* first) {
  QWidgetList out;
  if (first) out << first;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != first && IsPlainWindow(w)) out << w;
  return out;
}

void InstallLanguageOnShow(std::function<void(QWidget*)> apply) {
  static QPointer<TLanguageOnShow> hook;
  if (!hook) {
    if (!qApp) return;
    hook = new TLanguageOnShow;
    hook->setParent(qApp);
    qApp->installEventFilter(hook);
  }
  hook->apply = std::move(apply);
}

QObjectList OwnedComponents(QWidget* window) {
  QObjectList out;
  if (!window) return out;
  // Depth first in creation order, so components are visited as designed.
  std::vector<QObject*> stack;
  const QObjectList& top = window->children();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    QObject* o = stack.back();
    stack.pop_back();
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;  // another window: walked on its own
    out << o;
    const QObjectList& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void SplitText(const QString& text, QString& caption, QString& hint) {
  const qsizetype hash = text.indexOf(QLatin1Char('#'));
  if (hash < 0) {
    caption = text;
    hint = text.left(kMaxText);
    return;
  }
  caption = text.left(hash);
  hint = text.mid(hash + 1, kMaxText);
}

QString StripShortCuts(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');
      ++i;
    }
  }
  return out;
}

void SetAktSprache(QWidget* frm, const TLanguageEnv& env) {
  const bool english = env.Englisch2 ? env.Englisch2->isChecked() : (env.State && env.State->english);
  const bool german = env.Deutsch2 ? env.Deutsch2->isChecked() : (env.State && env.State->german);
  if (english) LangOffset = 0;
  if (german) LangOffset = kGermanOffset;
  // The help pages exist in the two table languages; a user language reads German.
  platform::SetHelpLanguage(english && !german ? QStringLiteral("en") : QStringLiteral("de"));

  const bool all = frm && frm == env.Form1;
  QWidgetList windows = WindowsOf(env);
  if (frm && !windows.contains(frm)) windows << frm;
  for (QWidget* w : windows) {
    Guarded(w, "window caption", [&] {
      const int tag = vcl::TagOf(w);
      if (tag <= 0) return;
      const QString t = mytools::LoadResText(tag + LangOffset);
      if (IsText(t)) w->setWindowTitle(t);
    });
    if (w == frm || all) WalkWindow(w, env);
  }
}

void ChangeLan(const QString& fname, const TLanguageEnv& env) {
  QString problem;
  const TUserTexts texts(fname, &problem);
  if (!problem.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Die Sprachdatei %1 kann nicht gelesen werden: %2").arg(fname, problem),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  Guarded(nullptr, "blend-mode menus", [&] {
    if (env.MainOperationMenu) CaptionBlendMenu(env.MainOperationMenu(), nullptr, texts);
    if (env.PaletteOperationMenu)
      CaptionBlendMenu(env.PaletteOperationMenu(), env.LayerNameOperationMenu ? env.LayerNameOperationMenu() : nullptr,
                       texts);
  });
  for (QWidget* w : WindowsOf(env)) {
    Guarded(w, "window caption", [&] {
      const int tag = vcl::TagOf(w);
      if (tag <= 0) return;
      const QString c = texts.Caption(tag);
      if (!c.isEmpty()) w->setWindowTitle(c);
    });
    ForEachComponent(w, [&](QObject* o) {
      const int tag = vcl::TagOf(o);
      if (tag > 0 && !vcl::KeepsOwnText(o)) ApplyUserText(o, KindOf(o), w, tag, texts);
    });
  }
}

void Deutsch1Click(const TLanguageEnv& env) { ChooseTableLanguage(env, true); }
void Englisch1Click(const TLanguageEnv& env) { ChooseTableLanguage(env, false); }

bool eigene1Click(const TLanguageEnv& env) {
  QString file = env.State ? env.State->sprache : QString();
  if (!vcl::PromptOpenFile(QStringLiteral("Lade Sprache"), QStringLiteral("Sprache|*.mvs"), file)) return false;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".mvs");
  ChangeLan(file, env);
  CheckOnly(env, env.eigene2);
  if (env.State) {
    env.State->sprache = file;
    env.State->german = false;
    env.State->english = false;
  }
  return true;
}

void AktSprache(const TLanguageEnv& env) {
  try {
    if (env.State && env.State->german) {
      Deutsch1Click(env);
    } else if (env.State && env.State->english) {
      Englisch1Click(env);
    } else {
      CheckOnly(env, env.eigene2);
      ChangeLan(env.State ? env.State->sprache : QString(), env);
    }
  } catch (const std::exception& e) {
    qWarning("language: %s; switching to German", e.what());
    Deutsch1Click(env);
  }
}

QString DecodeLanguageFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Windows-1252: Latin-1 except for the printable characters in 0x80..0x9F.
  static const char16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  text.clear();
  text.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    text += (b >= 0x80 && b < 0xA0) ? QChar(k80[b - 0x80]) : QChar(b);
  }
  return text;
}

void ReadLanguageSettings(const vcl::TIniFile& ini, LanguageState& state) {
  state.german = ini.ReadBool(QStringLiteral("Ver"), QStringLiteral("german"), true);
  state.english = ini.ReadBool(QStringLiteral("Ver"), QStringLiteral("english"), false);
  state.sprache = ini.ReadString(QStringLiteral("Ver"), QStringLiteral("sprache"), QStringLiteral("deutsch"));
}

void WriteLanguageSettings(vcl::TIniFile& ini, const LanguageState& state) {
  ini.WriteBool(QStringLiteral("Ver"), QStringLiteral("german"), state.german);
  ini.WriteBool(QStringLiteral("Ver"), QStringLiteral("english"), state.english);
  ini.WriteString(QStringLiteral("Ver"), QStringLiteral("sprache"), state.sprache);
}

bool ReadHideShortCuts(const vcl::TIniFile& ini) {
  return ini.ReadBool(QStringLiteral("ShortCut"), QStringLiteral("Visible"), false);
}

QList<TMissingText> MissingTexts(const QWidgetList& windows) {
  QList<TMissingText> out;
  auto check = [&](const QWidget* window, const QObject* o) {
    const int tag = vcl::TagOf(o);
    if (tag <= 0 || tag >= kOwnColoursTag || vcl::KeepsOwnText(o)) return;
    const TControlKind kind = KindOf(o);
    if (o != window && (kind == TControlKind::Other || kind == TControlKind::Memo ||
                        kind == TControlKind::FontSelector || kind == TControlKind::Window))
      return;
    TMissingText m{WindowName(window), o->objectName(), tag, IsText(mytools::LoadResText(tag)),
                   IsText(mytools::LoadResText(tag + kGermanOffset))};
    if (!m.english || !m.german) out << m;
  };
  for (QWidget* w : windows) {
    check(w, w);
    for (QObject* o : OwnedComponents(w)) check(w, o);
  }
  return out;
}

}  // namespace app
