// The Canon maker-note list as one table of (group, tag, value) rows: a
// value the table does not name adds no row, bits add a row each, focal
// units 0 give no focal length, no maker note gives no list.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "browser/Exif_MarkerNote_Unit.h"
#include "browser/MakerNotes.h"

namespace {

TIEMakerNoteTag Tag(const char* group, int tag, std::vector<int64_t> values, const char* text = "") {
  TIEMakerNoteTag t;
  t.Group = group;
  t.Tag = tag;
  t.Values = std::move(values);
  t.Text = text;
  return t;
}

TEST(MakerNotes, CanonRowsFollowTheTable) {
  const std::vector<TIEMakerNoteTag> tags = {
      Tag("CanonCs", 1, {1}),        // macro
      Tag("CanonCs", 2, {25}),       // self timer 2.5 s
      Tag("CanonCs", 3, {4}),        // quality 4: not in the table
      Tag("CanonCs", 13, {-1}),      // contrast stored as 65535
      Tag("CanonCs", 16, {17}),      // ISO 100
      Tag("CanonCs", 29, {8192 | 16}),
      Tag("CanonCs", 23, {18}), Tag("CanonCs", 24, {55}), Tag("CanonCs", 25, {1}),
      Tag("CanonSi", 15, {65504}),   // flash bias -1 EV
      Tag("CanonSi", 14, {4 | 1}),
      Tag("Canon", 7, {}, "Firmware Version 1.0.1 "),
      Tag("Canon", 12, {1234567890}),
      Tag("Nikon3", 1, {1}),         // another maker's group: ignored
  };
  using R = makernotes::TRow;
  const std::vector<R> expected = {
      {"Macro mode", "Macro"},          {"Self timer", "2.5 s"},          {"Contrast", "Low"},
      {"ISO", "100"},                   {"Focal length", "55 - 18"},      {"Flash details", "Internal flash"},
      {"Flash details", "FP sync enabled"}, {"AF point used", "Left"},    {"AF point used", "Right"},
      {"Flash bias", "-1 EV"},          {"Firmware version", "Firmware Version 1.0.1"},
      {"Camera serial number", "1234567890"},
  };
  EXPECT_EQ(makernotes::CanonRows(tags), expected);
  // Focal units 0: no focal length; no maker note: no rows at all.
  EXPECT_EQ(makernotes::CanonRows({Tag("CanonCs", 23, {18}), Tag("CanonCs", 24, {55}), Tag("CanonCs", 25, {0})}).size(), 0u);
  EXPECT_TRUE(makernotes::CanonRows({}).empty());
  EXPECT_EQ(makernotes::CanonIsoText(15), "Auto");
  EXPECT_EQ(makernotes::CanonIsoText(3), "");
}

TEST(MakerNotes, TheWindowListsTheRowsAtEveryShowing) {
  TExif_MarkerNote_Form form;
  form.MakerNote = {Tag("CanonCs", 8, {2}), Tag("CanonSi", 7, {1})};
  form.FormActivate();
  ASSERT_EQ(form.ListView1->topLevelItemCount(), 2);
  EXPECT_EQ(form.ListView1->topLevelItem(0)->text(0), "Image size");
  EXPECT_EQ(form.ListView1->topLevelItem(0)->text(1), "Small");
  EXPECT_EQ(form.ListView1->topLevelItem(1)->text(1), "Sunny");
  form.MakerNote.clear();
  form.FormActivate();
  EXPECT_EQ(form.ListView1->topLevelItemCount(), 0);
}

}  // namespace
