// The property list of one filter: reading the stored forms, adding,
// replacing and removing properties, and the register's defaults.
#include <gtest/gtest.h>

#include "SyntheticModule.h"
#include "filterhost/PluginProperties.h"

using namespace filterhost;
namespace syn = synthetic;

namespace {

// Builds property lists as bytes or through the add methods and reads them back by key, index and
// typed getter. The loading tests pass their bytes through listOf, which skips the two bytes in
// front of the list and returns a view, not a copy, so the bytes must outlive the call that uses
// it. The remaining tests cover defaults taken from the register, the register's own order, and
// the change from Windows-1252 to UTF-8 for texts.
std::span<const uint8_t> listOf(const syn::Bytes& pipl) { return std::span<const uint8_t>(pipl).subspan(2); }

TEST(PluginProperties, ReadsEveryStoredForm) {
  syn::Bytes fici;
  // Four bytes per filter case, with values that depend on the index so that a shifted read shows
  // up: case 3 holds 3, 13, 1, 0, as checked below.
  for (int i = 0; i < kFilterCases; ++i) fici.insert(fici.end(), {uint8_t(i), uint8_t(10 + i), uint8_t(i & 1), 0});
  const syn::Bytes pipl = syn::Pipl({{"kind", syn::Code("8BFM")},
                                     {"name", syn::PStr("Wave")},
                                     {"catg", syn::PStr("Distort")},
                                     {"vers", syn::Int32(0x00040000)},
                                     {"mode", syn::Int32(0x2840)},
                                     {"host", syn::Code("8BIM")},
                                     {"enbl", syn::PStr("in (PSHOP_ImageMode, RGBMode)")},
                                     {"wx86", syn::CStr("ENTRYPOINT")},
                                     {"fici", fici}},
                                    37);
  TPIPLManager m;
  ASSERT_TRUE(m.LoadPropertyList(listOf(pipl)));
  EXPECT_EQ(m.Count(), 9);
  EXPECT_EQ(m.Kind(), FourCC("8BFM"));
  EXPECT_EQ(m.Name(), "Wave");
  EXPECT_EQ(m.Category(), "Distort");
  EXPECT_EQ(m.Version(), 0x00040000);
  EXPECT_EQ(m.Modes(), 0x2840);
  EXPECT_EQ(m.Host(), kVendorAdobe);
  EXPECT_EQ(FourCCText(m.Host()), "8BIM");
  EXPECT_EQ(m.EnableInfo(), "in (PSHOP_ImageMode, RGBMode)");
  EXPECT_EQ(m.Entrypoint(), "ENTRYPOINT");
  const TFICITable t = m.FICI();
  EXPECT_EQ(t[3], (TFilterCaseInfo{3, 13, 1, 0}));
  // Indexes count from 0 in stored order, so the eighth property has index 7; a missing key gives
  // -1.
  EXPECT_EQ(m.IndexOf(FourCC("wx86")), 7);
  EXPECT_EQ(m.IndexOf(FourCC("prty")), -1);
  // A block is header plus unpadded data; the data size pads each to 4.
  EXPECT_EQ(m.PropertySize(1), TPIPLManager::kHeaderSize + 5);
  // The ten bytes taken off stand before the first property: the two that listOf skips and eight
  // more that end with the property count.
  EXPECT_EQ(m.GetDataSize(), pipl.size() - 10);
  // Absent properties read as nothing.
  EXPECT_EQ(m.PropertyAsString(FourCC("prog")), "");
  EXPECT_EQ(m.PropertyAsInteger(FourCC("prty")), 0);
  EXPECT_EQ(m.PropertyPtr(FourCC("prty")), nullptr);
}

TEST(PluginProperties, StringsNeverReadPastTheirData) {
  syn::Bytes shortString{200, 'a', 'b'};  // claims 200 characters, holds two
  TPIPLManager m;
  // The built bytes last only until this statement ends, while the texts are read after it, so the
  // test relies on the manager holding its own copy.
  ASSERT_TRUE(m.LoadPropertyList(listOf(syn::Pipl({{"name", shortString}, {"wx86", {'M', 'a', 'i', 'n'}}}))));
  EXPECT_EQ(m.Name(), "ab");
  EXPECT_EQ(m.Entrypoint(), "Main");  // no terminating zero: the data length ends it
}

TEST(PluginProperties, AddingReplacesInPlaceAndRemovingShifts) {
  TPIPLManager m;
  m.AddStringProperty(FourCC("name"), "First");
  m.AddIntegerProperty(FourCC("vers"), 7);
  m.AddPropertyEx(FourCC("wx86"), "Main");
  // The key is already present, so the block is replaced where it stands: the count stays 3 and
  // name keeps index 0.
  m.AddStringProperty(FourCC("name"), "Second");
  EXPECT_EQ(m.Count(), 3);
  EXPECT_EQ(m.IndexOf(FourCC("name")), 0);
  EXPECT_EQ(m.Name(), "Second");
  // The length is stored in one byte, so 300 characters are cut to 255.
  m.AddStringProperty(FourCC("catg"), std::string(300, 'c'));
  EXPECT_EQ(m.Category().size(), 255u);
  m.RemoveProperty(FourCC("name"));
  // With name gone from index 0, vers moves up from 1. Indexes kept from before a removal are
  // therefore no longer valid.
  EXPECT_EQ(m.IndexOf(FourCC("vers")), 0);
  EXPECT_EQ(m.Name(), "");
  m.DeleteProperty(99);  // out of range: nothing
  EXPECT_EQ(m.Count(), 3);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
}

TEST(PluginProperties, DefaultsComeFromTheRegister) {
  struct Case {
    TPIType key;
    TPIType asType;
    size_t dataSize;
  };
  // Each row gives key, value read back as a type, and data size. An empty name still takes one
  // byte, its zero length, while wx86 starts with no data at all. Blocks too short for a type read
  // as 0.
  const Case cases[] = {
      {FourCC("kind"), FourCC("8BFM"), 4}, {FourCC("host"), kVendorAdobe, 4}, {FourCC("prty"), 0, 4},
      {FourCC("vers"), 0, 4},              {FourCC("mode"), 0, 4},          {FourCC("name"), 0, 1},
      {FourCC("wx86"), 0, 0},              {FourCC("fici"), 0, 4 * kFilterCases},
      {FourCC("hstm"), 0, 0},              {FourCC("zzzz"), 0, 0},  // not in the register: an empty block
  };
  for (const Case& c : cases) {
    TPIPLManager m;
    m.AddDefaultProperty(c.key);
    // Stops the test on failure, because PropertySize(0) below needs a block to measure.
    ASSERT_EQ(m.Count(), 1) << FourCCText(c.key);
    EXPECT_EQ(m.PropertyAsPIType(c.key), c.asType) << FourCCText(c.key);
    EXPECT_EQ(m.PropertySize(0), TPIPLManager::kHeaderSize + c.dataSize) << FourCCText(c.key);
  }
  TPIPLManager kept;
  kept.AddTypeProperty(FourCC("kind"), FourCC("8BSM"));
  kept.AddDefaultProperty(FourCC("kind"));
  EXPECT_EQ(kept.Kind(), FourCC("8BSM")) << "a present property is left as it is";
}

TEST(PluginProperties, TheRegisterListsKeysThenModuleKindsAndHosts) {
  const auto entries = TSimpleRegister::Entries();
  // Size and positions are fixed here, so adding an entry to the register means changing this
  // count, and the index 9 below if it goes in before wx86.
  ASSERT_EQ(entries.size(), 28u);
  EXPECT_EQ(FourCCText(entries.front().key), "kind");
  EXPECT_EQ(FourCCText(entries[9].key), "wx86");
  EXPECT_STREQ(entries[9].label, "Entrypoint");
  EXPECT_EQ(FourCCText(entries.back().key), "ORBL");
  EXPECT_STREQ(entries.back().label, "Orbelin Host");
  const TRegisterEntry* fici = TSimpleRegister::Find(FourCC("fici"));
  ASSERT_NE(fici, nullptr);
  EXPECT_EQ(fici->kind, TPIPropertyKind::pkFICI);
  EXPECT_EQ(TSimpleRegister::Find(FourCC("RdEx"))->kind, TPIPropertyKind::pkStringEx);
  EXPECT_EQ(TSimpleRegister::Find(FourCC("none")), nullptr);
}

TEST(PluginProperties, Windows1252BecomesUtf8) {
  // The literals are split after \xdf and \x9f because a hex escape takes in every hex digit that
  // follows, and the e would become part of it. Byte 81 has no character in Windows-1252 and
  // passes through as code point 81, written c2 81.
  EXPECT_EQ(Windows1252ToUtf8("Stra\xdf" "e \x80 \x9f \x81"), "Stra\xc3\x9f" "e \xe2\x82\xac \xc5\xb8 \xc2\x81");
  EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
}

}  // namespace
