// Every window that keeps settings, walked through its own table: each row
// gets a value other than its default, the window closes the user's way, the
// file holds the values, and a new window reads them back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MervaloTest.h"
#include "app/Childwin.h"
#include "forms/EffectDialog.h"
#include "app/MainWindow.h"
#include "filters/USM_Unit.h"
#include "layers/Layer_option_Unit.h"
#include "layers/NewPicture_Unit.h"
#include "layers/setLayerUnit.h"
#include "platform/Paths.h"
#include "tools/Selektion_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// The tool-dialog base's own rows: its sliders and its place.
class TTwoSliderDialog : public EffectDialog {
public:
  TTwoSliderDialog() : EffectDialog(nullptr, "TwoSlider_Form", "TwoSlider") {
    AddSlider("Strength_AdvTrackBar", 0, 100, 20);
    AddSlider("Radius_AdvTrackBar", 1, 50, 5);
    Init();
  }
};

struct TWindowCase {
  const char* name;
  std::function<QWidget*()> make;  // a new window, its settings read
  std::function<const forms::TSettings&(QWidget*)> table;
  std::function<void(QWidget*)> close;   // the user's way out, which writes the settings
  std::function<void(QWidget*)> reread;  // the settings read once more
};

template <class W>
const forms::TSettings& tableOf(QWidget* w) {
  return static_cast<W*>(w)->Settings();
}

void rejectDialog(QWidget* w) { static_cast<TDialogForm*>(w)->reject(); }
void rereadDialog(QWidget* w) { static_cast<TDialogForm*>(w)->RW_Ini(true); }

std::vector<TWindowCase> windows() {
  static TNewImageShared newImage;
  return {
      {"effect dialog", [] { return new TTwoSliderDialog; }, tableOf<TDialogForm>, rejectDialog, rereadDialog},
      {"fade dialog", [] { return new TSetLayer_Form(nullptr, TFadeTarget{}); }, tableOf<TDialogForm>, rejectDialog,
       rereadDialog},
      {"new picture", [] { return new TNew_Image_Form(&newImage); }, tableOf<TDialogForm>, rejectDialog, rereadDialog},
      {"layer palette", [] { return new TLayer_Option_Form; }, tableOf<TLayer_Option_Form>,
       [](QWidget* w) { w->close(); }, [](QWidget* w) { static_cast<TLayer_Option_Form*>(w)->RW_Ini(true); }},
      {"selection", [] { return new TSelectionDialog; }, tableOf<TSelectionDialog>,
       [](QWidget* w) { static_cast<TSelectionDialog*>(w)->RW_Ini(false); },
       [](QWidget* w) { static_cast<TSelectionDialog*>(w)->RW_Ini(true); }},
      {"unsharp mask", [] { return new TUSM_Form; }, tableOf<TDialogForm>, rejectDialog, rereadDialog},
  };
}

bool inRange(const forms::TSettingKey& k, const QVariant& v) {
  if (k.type == forms::TKeyType::Float) return true;  // the bound control's own range
  if (k.type == forms::TKeyType::Text) return k.range.texts.isEmpty() || k.range.texts.contains(v.toString());
  const long long n = v.toLongLong();
  return n >= k.range.min && n <= k.range.max;
}

// A value of the row's kind other than its default, inside its range.
QVariant nonDefault(const forms::TSettingKey& k) {
  switch (k.type) {
    case forms::TKeyType::Bool: return !k.def.toBool();
    case forms::TKeyType::Float: return k.def.toDouble() + 0.7;
    case forms::TKeyType::Color: return uint((k.def.toUInt() + 0x203040u) & 0xFFFFFFu);
    case forms::TKeyType::Text:
      for (const QString& t : k.range.texts)
        if (t != k.def.toString()) return t;
      return k.def.toString() + "x";
    case forms::TKeyType::Int: {
      const int d = k.def.toInt();
      for (long long c : {d + 7LL, d - 7LL, (long long)k.range.min, (long long)k.range.max, d + 1LL, d - 1LL})
        if (c != d && c >= k.range.min && c <= k.range.max) return int(c);
    }
  }
  return {};
}

// The value as the file spells it.
std::string fileText(const forms::TSettingKey& k, const QVariant& v) {
  switch (k.type) {
    case forms::TKeyType::Bool: return v.toBool() ? "1" : "0";
    case forms::TKeyType::Color: return std::to_string(v.toUInt());
    case forms::TKeyType::Int: return std::to_string(v.toInt());
    case forms::TKeyType::Text: return v.toString().toStdString();
    case forms::TKeyType::Float: return vcl::FloatToIniText(v.toDouble()).toStdString();
  }
  return {};
}

class WindowSettingsTables : public mvtest::MervaloTest {
protected:
  void TearDown() override {
    MagicWandMode = 1;
    MagicWandSize = 1;
    mvtest::MervaloTest::TearDown();
  }
};

}  // namespace

TEST_F(WindowSettingsTables, EveryRowSurvivesClosingAndReopening) {
  for (const TWindowCase& c : windows()) {
    SCOPED_TRACE(c.name);
    std::map<QString, QVariant> chosen;
    QString section;
    {
      std::unique_ptr<QWidget> w(c.make());
      const forms::TSettings& table = c.table(w.get());
      section = table.Section();
      ASSERT_FALSE(table.Keys().empty());
      for (const forms::TSettingKey& k : table.Keys()) {
        SCOPED_TRACE(k.key.toStdString());
        // A default outside a row that keeps what it has means "never stored".
        if (k.range.outside != forms::TKeyRange::Keep) {
          EXPECT_TRUE(inRange(k, k.def)) << "a default inside its range";
        }
        if (k.flags & forms::kWriteOnly) continue;
        const QVariant v = nonDefault(k);
        ASSERT_TRUE(v.isValid() && inRange(k, v));
        k.bound.set(v);
        EXPECT_EQ(fileText(k, k.bound.get()), fileText(k, v)) << "the place holds every value of the range";
        chosen[k.key] = v;
      }
      c.close(w.get());
      const vcl::TIniFile ini(platform::SettingsFile());
      for (const forms::TSettingKey& k : table.Keys()) {
        SCOPED_TRACE(k.key.toStdString());
        const QVariant v = (k.flags & forms::kWriteOnly) ? k.bound.get() : chosen[k.key];
        EXPECT_EQ(ini.ReadString(section, k.key, "<missing>").toStdString(), fileText(k, v));
      }
      // Places outside the window (variables) go back to their defaults, so
      // only the file can bring the values back.
      for (const forms::TSettingKey& k : table.Keys())
        if (k.bound.set) k.bound.set(k.def);
    }
    std::unique_ptr<QWidget> again(c.make());
    c.reread(again.get());
    const forms::TSettings& table = c.table(again.get());
    for (const forms::TSettingKey& k : table.Keys()) {
      if (k.flags & forms::kWriteOnly) continue;
      SCOPED_TRACE(k.key.toStdString());
      EXPECT_EQ(fileText(k, k.bound.get()), fileText(k, chosen[k.key]));
    }
  }
}

TEST_F(WindowSettingsTables, KeysAreTheOnesTheFilesAlwaysHad) {
  // Stored files of earlier versions must keep working: the names and
  // defaults of every window's keys, as the files spell them.
  struct TCase {
    const char* window;
    QStringList keys;
  };
  const TCase cases[] = {
      {"effect dialog", {"Strength_AdvTrackBar", "Radius_AdvTrackBar", "Form_Top", "Form_Left"}},
      {"fade dialog", {"Top", "Left"}},
      {"new picture",
       {"Top", "Left", "Size", "DPI", "HochFormat", "BackColor", "BackColor2", "GradColor", "Style", "Txt"}},
      {"layer palette", {"Form_Top", "Form_Left", "Form_Height", "RGB", "CMYK", "Lab", "BigView"}},
      {"selection",
       {"Form_Top", "Form_Left", "CutBorder", "Magicwandmode", "Magicwandsize", "Blackhole", "Outer", "FilledSelection",
        "Scroll", "DelyDisplay", "Animated"}},
      {"unsharp mask",
       {"Form_Top", "Form_Left", "Form_Height", "Form_Width", "Hight", "Radius", "Schwelle", "FarbChannels", "Farbraum",
        "Helle_DunkleKanten", "LightEdgeStaerke", "DarkEdgeStaerke", "MotionUnscharp", "MoBlurAngle"}},
  };
  const QStringList sections{"TwoSlider", "SetLayer_Form", "New", "Layer", "Selektion", "USM"};
  const std::vector<TWindowCase> all = windows();
  ASSERT_EQ(all.size(), std::size(cases));
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].name);
    EXPECT_STREQ(all[i].name, cases[i].window);
    std::unique_ptr<QWidget> w(all[i].make());
    const forms::TSettings& table = all[i].table(w.get());
    EXPECT_EQ(table.Section().toStdString(), sections[int(i)].toStdString());
    QStringList keys;
    for (const forms::TSettingKey& k : table.Keys()) keys << k.key;
    EXPECT_EQ(keys.join(' ').toStdString(), cases[i].keys.join(' ').toStdString());
  }
}
