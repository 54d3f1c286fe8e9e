// The selection properties with the real main window: the option-bit table,
// the stored magic wand that every new document takes, the intensity that
// only a pending paste takes, and a close without a document.
#include <functional>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "imagepack/view/ViewTypes.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "tools/Selektion_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Checks how the selection properties dialog, the settings file, the global wand values and the
// open documents pass values to each other. The fixture creates the dialog, publishes it in the
// global SelectionDialog and has the main window wire it. The tests then either write the settings
// file and watch what the dialog and a new document take from it, or move the dialog's controls
// and read back the document and the file. The globals outlive a test, so TearDown has to put them
// back.
class SelectionProperties : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SelectionDialog = dialog = new TSelectionDialog;
    // The call takes no dialog as an argument, so the global must be set before it; the form
    // itself exists only after the base SetUp.
    form->WireSelectionDialog();
  }
  // The dialog goes while the main window still exists, and the global is cleared so that it does
  // not dangle. The wand values return to 1, or the next test would start with those of this one.
  void TearDown() override {
    delete dialog;
    SelectionDialog = nullptr;
    MagicWandMode = MagicWandSize = 1;
    MainWindowTest::TearDown();
  }
  TMDIChild* NewDoc() {
    auto* c = new TMDIChild();
    c->SetPicture(TIEBitmap(80, 60));
    form->AdoptMDIChild(c);
    return c;
  }
  TSelectionDialog* dialog = nullptr;
};

TEST(SelectionOptionBits, EachBoxSetsItsBit) {
  TSelectionDialog d;
  // All boxes in the table are cleared first, so the state a new dialog starts with does not
  // matter. Sizeable and moveable remain set even then.
  for (const auto& b : TSelectionDialog::OptionBits()) (d.*b.box)->SetChecked(false);
  EXPECT_EQ(d.SelectionOptions(), uint32_t(iesoSizeable | iesoMoveable));
  // The bits are written as plain numbers, so a change in the dialog's own table cannot slip
  // through unnoticed.
  const std::pair<vcl::TCheckBox* TSelectionDialog::*, uint32_t> expected[] = {
      {&TSelectionDialog::SelAnimated_AdvOfficeCheckBox, 1},  {&TSelectionDialog::filledselection_AdvOfficeCheckBox, 8},
      {&TSelectionDialog::CutBorder_AdvOfficeCheckBox, 16},   {&TSelectionDialog::Outer_AdvOfficeCheckBox, 32},
      {&TSelectionDialog::Scroll_AdvOfficeCheckBox, 64}};
  for (const auto& [box, bit] : expected) {
    (d.*box)->SetChecked(true);
    // One box is checked at a time and cleared again, so a wrong or doubled bit shows at the box
    // that caused it.
    EXPECT_EQ(d.SelectionOptions(), uint32_t(iesoSizeable | iesoMoveable) | bit);
    (d.*box)->SetChecked(false);
  }
}

TEST_F(SelectionProperties, NewDocumentsTakeTheStoredMagicWand) {
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger("Selektion", "Magicwandmode", 3);
    ini.WriteInteger("Selektion", "Magicwandsize", 6);
    ASSERT_TRUE(ini.UpdateFile());
  }
  TMDIChild* doc = form->CreateMDIChild("Testbild", true);
  ASSERT_NE(doc, nullptr);
  // The file counts the mode from 1 and the program from 0, so a stored 3 becomes 2. The size is
  // taken as stored: 6 stays 6.
  EXPECT_EQ(MagicWandMode, 2);
  EXPECT_EQ(MagicWandSize, 6);
  EXPECT_EQ(dialog->Magicwand_RadioGroup->ItemIndex(), 2);
  EXPECT_EQ(int(doc->ImageEnVect->MagicWandMode()), 2);
  EXPECT_EQ(doc->ImageEnVect->MagicWandSize(), 6);
}

TEST_F(SelectionProperties, IntensityNeedsAPendingPaste) {
  TMDIChild* c = NewDoc();
  // 200 differs from the 90 set below, so a track bar that wrongly followed the intensity would be
  // noticed.
  form->Transparent_AdvTrackBar->SetPosition(200);
  const int object = c->ImageEnVect->AddNewObject(iekBOX, QRectF(2, 2, 10, 10));
  dialog->Intensity_AdvTrackBar->SetPosition(90);
  EXPECT_EQ(form->Transparent_AdvTrackBar->Position(), 200);
  EXPECT_EQ(c->ImageEnVect->Object(object).Transparency, 255);
  EXPECT_EQ(c->Layers()[0].Transparency, 255);
}

// Both ways of pasting a picture as a layer: the intensity reaches the
// pasted layer, the track bar and the document's vector objects.
TEST_F(SelectionProperties, IntensityReachesThePastedLayerAndTheObjects) {
  const std::pair<const char*, std::function<void()>> pastes[] = {
      {"LayerFromSel", [this] { form->Paste_AdvGlowMenuButtonClick(nullptr); }},
      {"SelLayer", [this] { form->alsEbeneeinfuegenClick(); }},
  };
  QImage clip(12, 8, QImage::Format_RGB32);
  clip.fill(Qt::red);
  ASSERT_TRUE(platform::PutClipboardPicture(clip));
  for (const auto& [name, paste] : pastes) {
    SCOPED_TRACE(name);
    TMDIChild* c = NewDoc();
    const int object = c->ImageEnVect->AddNewObject(iekBOX, QRectF(2, 2, 10, 10));
    paste();
    TIELayerList& layers = c->Layers();
    ASSERT_EQ(layers.CurrentLayer().Name, QString::fromLatin1(name));
    dialog->Intensity_AdvTrackBar->SetPosition(90);
    EXPECT_EQ(layers.CurrentLayer().Transparency, 90);
    EXPECT_EQ(layers[0].Transparency, 255);
    EXPECT_EQ(form->Transparent_AdvTrackBar->Position(), 90);
    EXPECT_EQ(c->ImageEnVect->Object(object).Transparency, 90);
    // Back to 255, so that 90 is a real change again in the second round.
    dialog->Intensity_AdvTrackBar->SetPosition(255);
    c->SelPaste = false;
  }
}

TEST_F(SelectionProperties, ClosingWithoutADocumentKeepsTheStoredWand) {
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger("Selektion", "Magicwandmode", 3);
    ini.WriteInteger("Selection", "GripSize", 7);
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Mode 0 would be stored as 1, so the 3 still found in the file shows that closing did not write
  // the wand. The grip size works alike: 2 in the dialog, 7 kept in the file.
  MagicWandMode = 0;
  dialog->Grip_size->setValue(2);
  dialog->Outer_AdvOfficeCheckBox->SetChecked(true);
  dialog->close();
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("Selektion", "Magicwandmode", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Selection", "GripSize", 0), 7);
  // The option boxes are saved even without a document, unlike the wand mode and the grip size.
  EXPECT_TRUE(ini.ReadBool("Selektion", "Outer", false));
  // With a document the grips are the ones chosen.
  TMDIChild* c = NewDoc();
  dialog->Grip_size->setValue(3);
  dialog->OK_AdvGlowButton->click();
  EXPECT_EQ(c->ImageEnVect->SelectionGripStyle().Size, 3);
  EXPECT_EQ(vcl::TIniFile(platform::SettingsFile()).ReadInteger("Selection", "GripSize", 0), 3);
}

}  // namespace
