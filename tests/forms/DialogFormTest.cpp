// The settings table's read and write loops, and the dialog life cycle every
// dialog shares: OK, Cancel, Esc, the close box, Enter, F1, and the settings
// written once per showing.
#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "forms/DialogForm.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

using forms::TKeyType;

namespace {

// Tests the settings table on its own and then inside a dialog. The table tests bind rows to plain
// variables and compare what Read and Write do with them and with the settings file. The
// life-cycle tests drive TProbeDialog by keys, clicks and direct calls; it counts its activations,
// set-ups, cancels and closings, and adds one to Amount at each closing, so a closing too many
// shows in the file as well. WriteIni has to come before a dialog is made, because the dialog
// takes its stored values while it is constructed.
class DialogForm : public mvtest::MervaloTest {
protected:
  QString Ini() const { return platform::SettingsFile(); }
  // The ASSERT leaves only this helper, so after a failed write the calling test goes on, already
  // marked as failed.
  void WriteIni(const QString& text) {
    vcl::TIniFile ini(Ini());
    ini.SetText(text);
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Opens the file afresh, so it sees what was really written; the fallback text tells a missing
  // key from an empty value.
  QString Stored(const QString& section, const QString& key) {
    return vcl::TIniFile(Ini()).ReadString(section, key, "<missing>");
  }
};

// A dialog with a value of each kind and a record of its life.
class TProbeDialog : public TDialogForm {
public:
  explicit TProbeDialog(const QString& section = "Probe") : TDialogForm(nullptr, "Probe_Form", section) {
    Amount = new vcl::TAdvSpinEdit(this, 0, 500, 10);
    Shown = new vcl::TCheckBox(this, "shown");
    auto* row = new QHBoxLayout(this);
    row->addWidget(Amount);
    row->addWidget(Shown);
    row->addWidget(MakeOkButton());
    row->addWidget(MakeCancelButton());
    row->addWidget(MakeHelpButton());
    HelpTopic = "probe.htm";
    Settings().Add({
        {"Amount", TKeyType::Int, 10, forms::Clamped(0, 500), forms::Bind(Amount)},
        {"Shown", TKeyType::Bool, false, {}, forms::Bind(Shown)},
    });
    // Comes last, when the controls exist and the rows are bound to them.
    Init();
  }
  void FormActivate() override {
    ++activations;
    // FormActivate runs at every showing; the dialog lowers the flag itself, so the set-up runs
    // once until a caller raises it again.
    if (FirstActivation()) {
      ++setUps;
      SetFirstActivation(false);
    }
  }
  void Cancel_AdvGlowButtonClick() override {
    ++cancels;
    TDialogForm::Cancel_AdvGlowButtonClick();
  }
  void FormClosing() override {
    ++closings;
    Amount->SetValue(Amount->Value() + 1);  // what closing does is written with the settings
  }
  vcl::TAdvSpinEdit* Amount;
  vcl::TCheckBox* Shown;
  int activations = 0, setUps = 0, cancels = 0, closings = 0;
};

}  // namespace

// ---- the table -------------------------------------------------------------------------------

TEST_F(DialogForm, ReadValuesKeepTheirRowsRanges) {
  struct TCase {
    const char* name;
    forms::TSettingKey row;
    const char* stored;  // null: the key is missing
    QVariant expected;   // invalid: the place keeps what it has
  };
  // An out-of-range number goes to the nearest end with Clamped (7 in 1..3 gives 3), to the third
  // argument with WithinOr (16 gives 0, not the row's default 9), to the row's default with
  // WithinOrDefault, and nowhere with WithinOrKept, which leaves the place alone. Colours keep
  // their low 24 bits: 16777217 is 0x1000001 and gives 1.
  const TCase cases[] = {
      {"clamped above", {"k", TKeyType::Int, 2, forms::Clamped(1, 3)}, "7", 3},
      {"clamped below", {"k", TKeyType::Int, 2, forms::Clamped(1, 3)}, "-2", 1},
      {"at least", {"k", TKeyType::Int, 1, forms::AtLeast(1)}, "0", 1},
      {"inside", {"k", TKeyType::Int, 2, forms::Clamped(1, 3)}, "3", 3},
      {"replaced", {"k", TKeyType::Int, 9, forms::WithinOr(0, 15, 0)}, "16", 0},
      {"replaced keeps the end", {"k", TKeyType::Int, 9, forms::WithinOr(0, 15, 0)}, "15", 15},
      {"default", {"k", TKeyType::Int, 7, forms::WithinOrDefault(0, 13)}, "99", 7},
      {"kept", {"k", TKeyType::Int, -1, forms::WithinOrKept(0, INT_MAX)}, "-5", QVariant()},
      {"kept when missing", {"k", TKeyType::Int, -1, forms::WithinOrKept(0, INT_MAX)}, nullptr, QVariant()},
      {"garbled number", {"k", TKeyType::Int, 4}, "x1", 4},
      {"hex number", {"k", TKeyType::Int, 4}, "$10", 16},
      {"missing", {"k", TKeyType::Int, 4}, nullptr, 4},
      {"text of the list", {"k", TKeyType::Text, "a", forms::OneOf({"a", "b"})}, "b", "b"},
      {"text off the list", {"k", TKeyType::Text, "a", forms::OneOf({"a", "b"})}, "<b>c</b>", "a"},
      {"any text", {"k", TKeyType::Text, "a"}, "free text", "free text"},
      {"colour bits only", {"k", TKeyType::Color, 0x123456u}, "-1", 0xFFFFFFu},
      {"colour above 24 bits", {"k", TKeyType::Color, 0x123456u}, "16777217", 1u},
      {"garbled Boolean", {"k", TKeyType::Bool, true}, "abc", true},
      {"any non-zero is true", {"k", TKeyType::Bool, false}, "5", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::TIniFile ini(QString{});
    if (c.stored) ini.WriteString("S", "k", c.stored);
    forms::TSettings table("S");
    // A marker that no row here yields, so a place that was never set can be told from one set to
    // its default.
    QVariant place = "untouched";
    forms::TSettingKey row = c.row;
    row.bound = {[&] { return place; }, [&](const QVariant& v) { place = v; }};
    table.Add(row);
    table.Read(ini);
    // Compared as text, so that the number type inside the QVariant does not matter.
    if (c.expected.isValid()) EXPECT_EQ(place.toString(), c.expected.toString());
    else EXPECT_EQ(place.toString(), "untouched");
  }
}

TEST_F(DialogForm, WritingWalksTheTableInOrderAndSkipsNothingWritten) {
  int amount = 42;
  bool on = true;
  QString name = "Bild";
  unsigned colour = 0x00FF00;
  forms::TSettings table("S");
  table.Add({
      {"Amount", TKeyType::Int, 0, {}, forms::Bind(amount)},
      {"On", TKeyType::Bool, false, {}, forms::Bind(on)},
      {"Name", TKeyType::Text, "", {}, forms::Bind(name)},
      {"Colour", TKeyType::Color, 0u, {}, {[&] { return QVariant(colour); }, [&](const QVariant& v) { colour = v.toUInt(); }}},
      {"RGB", TKeyType::Bool, true, {}, forms::Constant(true), forms::kWriteOnly},
  });
  ASSERT_TRUE(table.Write(nullptr));
  // The whole text is compared, so the order of the rows counts as well as the forms: a Boolean as
  // 1, a colour as a decimal number (0x00FF00 is 65280), a constant row like the others.
  EXPECT_EQ(vcl::TIniFile(Ini()).Text(), "[S]\nAmount=42\nOn=1\nName=Bild\nColour=65280\nRGB=1\n\n");

  // A row written for another window is not read back, whatever the file says.
  WriteIni("[S]\nAmount=7\nOn=0\nName=Neu\nColour=255\nRGB=0\n");
  bool rgb = true;
  forms::TSettings reader("S");
  reader.Add({{"RGB", TKeyType::Bool, true, {}, forms::Bind(rgb), forms::kWriteOnly}});
  reader.Read();
  EXPECT_TRUE(rgb);
  table.Read();
  EXPECT_EQ(amount, 7);
  EXPECT_FALSE(on);
  EXPECT_EQ(name, "Neu");
  EXPECT_EQ(colour, 255u);
  EXPECT_EQ(table.Find("colour")->key, "Colour") << "keys are found without case";
}

TEST_F(DialogForm, AFailedWriteGivesTheReason) {
  ASSERT_TRUE(QDir().mkpath(Ini()));  // a folder where the file should go
  int v = 1;
  forms::TSettings table("S");
  table.Add({{"V", TKeyType::Int, 0, {}, forms::Bind(v)}});
  QString error;
  EXPECT_FALSE(table.Write(&error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(DialogForm, ControlsGiveAndTakeTheirValues) {
  QWidget w;
  auto* spin = new vcl::TAdvSpinEdit(&w, 0, 50, 3);
  auto* slider = new vcl::TAdvTrackBar(&w, 0, 50, 3);
  auto* box = new vcl::TCheckBox(&w, "c");
  auto* combo = new vcl::TComboBox(&w);
  combo->SetItems({"a", "b", "c"});
  auto* group = new vcl::TRadioGroup(&w, "g");
  group->SetItems({"x", "y"});
  auto* colour = new vcl::TColorSelector(&w, vcl::clBlack);
  struct TCase {
    QObject* control;
    QVariant value;
  };
  // The spin edit and slider values differ from the 3 they start with, so a setter that does
  // nothing is found out.
  for (const TCase& c : {TCase{spin, 17}, TCase{slider, 44}, TCase{box, true}, TCase{combo, 2}, TCase{group, 1},
                         TCase{colour, int(0x123456)}}) {
    SCOPED_TRACE(c.control->metaObject()->className());
    EXPECT_TRUE(forms::SetControlValue(c.control, c.value));
    EXPECT_EQ(forms::ControlValue(c.control), c.value);
  }
  // Read straight from the control, because a setter and getter that shared the same wrong
  // property would still agree in the loop.
  EXPECT_EQ(colour->SelectedColor(), 0x123456u) << "a colour selector is not taken for a plain button";
  // Declared after w, so it is destroyed first and takes itself off its parent; the other way
  // round w would delete an object on the stack.
  QLabel label("l", &w);
  EXPECT_FALSE(forms::SetControlValue(&label, 1));
  EXPECT_FALSE(forms::ControlValue(&label).isValid());
}

// ---- the life cycle --------------------------------------------------------------------------

TEST_F(DialogForm, EscAndTheCloseBoxAreCancelAndWriteTheSettingsOnce) {
  WriteIni("[Probe]\nAmount=30\nShown=1\n");
  TProbeDialog d;
  EXPECT_EQ(d.Amount->Value(), 30);
  EXPECT_TRUE(d.Shown->Checked());
  d.show();
  d.Amount->SetValue(200);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), vcl::mrCancel);
  EXPECT_EQ(d.cancels, 1);
  EXPECT_EQ(d.closings, 1);
  EXPECT_EQ(Stored("Probe", "Amount"), "201") << "what closing does comes before the writing";
  d.FormClose();  // the caller ends the run as well: nothing more happens
  EXPECT_EQ(d.closings, 1);

  // A kept dialog shown again closes again: its close box is Cancel too.
  d.show();
  d.Shown->SetChecked(false);
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.cancels, 2);
  EXPECT_EQ(d.closings, 2);
  // 201 from the first closing plus one more; had the extra FormClose above counted, this would be
  // 203.
  EXPECT_EQ(Stored("Probe", "Amount"), "202");
  EXPECT_EQ(Stored("Probe", "Shown"), "0");
}

TEST_F(DialogForm, OkAndEnterGiveOkWhereTheDialogSaysSo) {
  TProbeDialog ok;
  ok.show();
  QTest::mouseClick(ok.OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(ok.result(), vcl::mrOk);
  EXPECT_EQ(ok.cancels, 0);

  TProbeDialog plain;
  plain.show();
  QTest::keyClick(&plain, Qt::Key_Return);
  EXPECT_TRUE(plain.isVisible()) << "Enter is not OK unless the dialog says so";
  plain.EnterIsOK = true;
  // Shift rules Enter out even with EnterIsOK set, while the keypad's Key_Enter below counts like
  // Return.
  QTest::keyClick(&plain, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(plain.isVisible());
  QTest::keyClick(&plain, Qt::Key_Enter);
  EXPECT_FALSE(plain.isVisible());
  EXPECT_EQ(plain.result(), vcl::mrOk);

  TProbeDialog own;
  // Takes the place of the mrCancel that Esc gave in the test above.
  own.CancelResult = QDialog::Rejected;
  own.show();
  QTest::mouseClick(own.Cancel_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(own.result(), QDialog::Rejected);
}

TEST_F(DialogForm, EveryShowingActivatesAndAnnouncesTheHelpTopic) {
  TProbeDialog d;
  // Connected before the first show, or the count of three below would miss a signal.
  QSignalSpy topics(&d, &TDialogForm::HelpTopicChanged);
  d.show();
  d.hide();
  d.show();
  EXPECT_EQ(d.activations, 2);
  EXPECT_EQ(d.setUps, 1);
  d.SetFirstActivation(true);  // the caller asks for the set-up again
  d.hide();
  d.show();
  EXPECT_EQ(d.setUps, 2);
  ASSERT_EQ(topics.count(), 3);
  EXPECT_EQ(topics.at(0).at(0).toString(), "probe.htm");
}

TEST_F(DialogForm, F1AndTheHelpButtonOpenTheTopicsHelp) {
  TProbeDialog d;
  d.show();
  // Set after the showing: the topic is looked up when help is asked for, not when the dialog
  // opens.
  d.HelpTopic = "neu.htm";
  QTest::keyClick(&d, Qt::Key_F1);
  ASSERT_EQ(Opened().size(), 1);
  EXPECT_TRUE(Opened()[0].endsWith("/help/de/neu.htm")) << Opened()[0].toStdString();
  d.HelpTopic = "probe.htm";  // no page of its own: the contents
  d.Help_AdvGlowButton->click();
  ASSERT_EQ(Opened().size(), 2);
  EXPECT_TRUE(Opened()[1].endsWith("/help/de/index.htm")) << Opened()[1].toStdString();
  EXPECT_EQ(d.Help_AdvGlowButton->Tag(), 361);
  EXPECT_TRUE(d.isVisible());

  QStringList asked;
  // With a handler set, the topic goes to it and no page is opened, so Opened() stays at 2.
  d.OnHelp = [&](const QString& topic) { asked << topic; };
  QTest::keyClick(d.Amount, Qt::Key_F1);  // from a control too
  d.Help_AdvGlowButton->click();
  EXPECT_EQ(asked, (QStringList{"probe.htm", "probe.htm"}));
  EXPECT_EQ(Opened().size(), 2);
  EXPECT_TRUE(d.isVisible());
}

TEST_F(DialogForm, AFailedSettingsWriteIsToldAndTheDialogStillCloses) {
  TProbeDialog d;
  // Made after the dialog, so only the writing at close meets the folder, not the reading in the
  // constructor.
  ASSERT_TRUE(QDir().mkpath(Ini()));
  // Queued beforehand, because the message comes up while the key click is still being handled.
  Dialogs().Answer(vcl::mrOk);
  d.show();
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].kind, vcl::TDialogRequest::Message);
  EXPECT_TRUE(Dialogs().Requests()[0].text.startsWith("Die Einstellungen konnten nicht gespeichert werden"));
}

TEST_F(DialogForm, ADialogWithoutSectionTouchesNoFile) {
  TProbeDialog d("");
  d.show();
  QTest::keyClick(&d, Qt::Key_Escape);
  // Closing takes its usual course, FormClosing included; just the file stays out of it. The check
  // below holds only if no earlier step has made the file, so WriteIni must not be used in this
  // test.
  EXPECT_EQ(d.closings, 1);
  EXPECT_FALSE(QFileInfo::exists(Ini()));
}
