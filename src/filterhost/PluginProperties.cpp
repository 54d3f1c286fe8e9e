/*
 * Keeps the properties of one filter as a list of byte blocks in the layout of the resource: a
 * header with vendor, key, id and data length, then the data. LoadPropertyList cuts a resource
 * into such blocks, and the Add methods build the same form through makeBlock, so the readers need
 * not know where a property came from. Lookups go through IndexOf by key, and the typed readers
 * interpret the data on each call. Numbers in the blocks are little-endian on every host. Pointers
 * and spans handed out refer to the stored blocks and last only until the list changes.
 */
#include "filterhost/PluginProperties.h"

#include <algorithm>
#include <cstring>

namespace filterhost {

namespace {

using K = TPIPropertyKind;

// The known keys with their labels, then the module kinds and host codes.
constexpr TRegisterEntry kRegister[] = {
    {FourCC("kind"), "Kind", K::pkType},
    {FourCC("name"), "Name", K::pkString},
    {FourCC("catg"), "Category", K::pkString},
    {FourCC("prty"), "Priority", K::pkInteger},
    {FourCC("vers"), "Required version", K::pkVersion},
    {FourCC("host"), "Required host", K::pkType},
    {FourCC("prog"), "Handle progress bar updates", K::pkString},
    {FourCC("mode"), "Supported modes", K::pkFlags},
    {FourCC("enbl"), "Enable-info", K::pkStringEx},
    {FourCC("wx86"), "Entrypoint", K::pkStringEx},
    {FourCC("fici"), "Filter Case Info", K::pkFICI},
    {FourCC("pnme"), "Color picker ID", K::pkInteger},
    {FourCC("expf"), "Export-flags", K::pkFlags},
    {FourCC("RdEx"), "Supported extensions", K::pkStringEx},
    {FourCC("fftE"), "Filtered extensions", K::pkStringEx},
    {FourCC("fmtf"), "File format flags", K::pkFlags},
    {FourCC("mxsz"), "Maximum image size", K::pkInteger},
    {FourCC("mxch"), "Maximum number of channels", K::pkInteger},
    {FourCC("hstm"), "Has terminology", K::pkNone},
    {FourCC("8BFM"), "Filter Module", K::pkNone},
    {FourCC("8BSM"), "Selection Module", K::pkNone},
    {FourCC("8BAM"), "Import Module", K::pkNone},
    {FourCC("8BEM"), "Export Module", K::pkNone},
    {FourCC("8BIF"), "Format Module", K::pkNone},
    {FourCC("8BCM"), "Color Picker Module", K::pkNone},
    {FourCC("8BIM"), "Adobe Photoshop", K::pkNone},
    {FourCC("PSP9"), "Paint Shop Pro 9", K::pkNone},
    {FourCC("ORBL"), "Orbelin Host", K::pkNone},
};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The length field holds the bare data size; padding is neither stored nor counted here.
std::vector<uint8_t> makeBlock(TPIType key, uint32_t id, std::span<const uint8_t> data) {
  std::vector<uint8_t> b(TPIPLManager::kHeaderSize + data.size());
  putLe32(b.data(), kVendorAdobe);
  putLe32(b.data() + 4, key);
  putLe32(b.data() + 8, id);
  putLe32(b.data() + 12, uint32_t(data.size()));
  if (!data.empty()) std::memcpy(b.data() + TPIPLManager::kHeaderSize, data.data(), data.size());
  return b;
}

std::span<const uint8_t> bytesOf(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t roundUp4(size_t n) { return (n + 3) & ~size_t(3); }

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls
// of the same value, as the Windows conversion does.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Takes the highest byte first, so 0x6E616D65 gives "name".
std::string FourCCText(TPIType code) {
  return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

std::span<const TRegisterEntry> TSimpleRegister::Entries() { return kRegister; }

// Returns null for a key outside the table; the entries are static, so a pointer to one stays
// valid.
const TRegisterEntry* TSimpleRegister::Find(TPIType key) {
  for (const TRegisterEntry& e : kRegister)
    if (e.key == key) return &e;
  return nullptr;
}

// Each input byte becomes one to three output bytes, and no input is refused. 0xE9 gives C3 A9;
// 0x80 maps to U+20AC and gives E2 82 AC.
std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    // Only 0x80 to 0x9F needs the table; elsewhere the byte value is already the code point.
    const char32_t u = c >= 0x80 && c < 0xA0 ? kHighTable[c - 0x80] : c;
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Replaces the present properties. The list has an 8-byte head with the count at 4, followed by
// the properties. On failure the object is left empty, and bytes after the last counted property
// are ignored.
bool TPIPLManager::LoadPropertyList(std::span<const uint8_t> list) {
  Clear();
  if (list.size() < 8) return false;
  const uint32_t count = le32(list.data() + 4);
  // Each property takes at least its header: a count the data cannot hold
  // is refused before anything is reserved.
  if (count > (list.size() - 8) / kHeaderSize) return false;
  size_t pos = 8;
  for (uint32_t i = 0; i < count; ++i) {
    // pos never passes list.size(), because the step below is capped there, so this subtraction
    // cannot wrap.
    if (list.size() - pos < kHeaderSize) {
      Clear();
      return false;
    }
    const uint32_t len = le32(list.data() + pos + 12);
    // Compared with the room left after the header, since adding a huge len to pos could wrap
    // where size_t has 32 bits.
    if (len > list.size() - pos - kHeaderSize) {
      Clear();
      return false;
    }
    // The block is copied with its header but without padding, so its size minus the header is the
    // exact data length.
    FList.emplace_back(list.begin() + pos, list.begin() + pos + kHeaderSize + len);
    // The next property starts after the data padded to 4; the last one's
    // padding may be cut off by the end of the resource.
    pos = std::min(list.size(), pos + roundUp4(kHeaderSize + size_t(len)));
  }
  return true;
}

// Only the key at offset 4 is compared; vendor and id play no part. Where a loaded list repeats a
// key, the first one counts.
int TPIPLManager::IndexOf(TPIType key) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (le32(FList[i].data() + 4) == key) return int(i);
  return -1;
}

const std::vector<uint8_t>* TPIPLManager::FindProperty(TPIType key) const {
  const int i = IndexOf(key);
  return i < 0 ? nullptr : &FList[i];
}

// An absent property and one without data both give an empty span; IndexOf tells them apart.
std::span<const uint8_t> TPIPLManager::PropertyData(TPIType key) const {
  const auto* b = FindProperty(key);
  if (!b) return {};
  return std::span<const uint8_t>(*b).subspan(kHeaderSize);
}

// For a property without data the result is not null but points just past the block, so it must
// not be read through.
const uint8_t* TPIPLManager::PropertyPtr(TPIType key) const {
  const auto* b = FindProperty(key);
  return b ? b->data() + kHeaderSize : nullptr;
}

std::string TPIPLManager::PropertyAsString(TPIType key) const {
  const auto d = PropertyData(key);
  if (d.empty()) return {};
  // The first byte gives the length, cut to what is there: the five bytes 5, B, l, u, r give
  // "Blur", because only 4 bytes follow the count.
  const size_t n = std::min<size_t>(d[0], d.size() - 1);
  return std::string(reinterpret_cast<const char*>(d.data() + 1), n);
}

// Ends at the first zero or, without one, at the end of the data, so unterminated text is read
// whole.
std::string TPIPLManager::PropertyAsStringEx(TPIType key) const {
  const auto d = PropertyData(key);
  const auto end = std::find(d.begin(), d.end(), uint8_t(0));
  return std::string(d.begin(), end);
}

int32_t TPIPLManager::PropertyAsInteger(TPIType key) const { return int32_t(PropertyAsPIType(key)); }

// Returns 0 for absent or short data, which looks the same as a stored 0.
TPIType TPIPLManager::PropertyAsPIType(TPIType key) const {
  const auto d = PropertyData(key);
  return d.size() < 4 ? 0 : le32(d.data());
}

// A property with the same key is replaced in its place, so the other indices stay put. The new
// block is built first, which lets data refer to the bytes being replaced.
void TPIPLManager::AddProperty(TPIType key, std::span<const uint8_t> data, uint32_t id) {
  auto block = makeBlock(key, id, data);
  const int i = IndexOf(key);
  if (i >= 0) FList[i] = std::move(block);
  else FList.push_back(std::move(block));
}

void TPIPLManager::AddIntegerProperty(TPIType key, int32_t value) { AddTypeProperty(key, TPIType(value)); }

void TPIPLManager::AddTypeProperty(TPIType key, TPIType code) {
  uint8_t d[4];
  putLe32(d, code);
  AddProperty(key, d);
}

void TPIPLManager::AddStringProperty(TPIType key, std::string_view text) {
  // The count is a single byte, so longer text is cut to 255 bytes.
  text = text.substr(0, 255);
  std::vector<uint8_t> d(1 + text.size());
  d[0] = uint8_t(text.size());
  if (!text.empty()) std::memcpy(d.data() + 1, text.data(), text.size());
  AddProperty(key, d);
}

void TPIPLManager::AddFICIProperty(TPIType key, const TFICITable& table) {
  std::vector<uint8_t> d;
  for (const TFilterCaseInfo& c : table) d.insert(d.end(), {c.inputHandling, c.outputHandling, c.flags1, c.flags2});
  AddProperty(key, d);
}

// Stores the text without a terminating zero; PropertyAsStringEx then stops at the end of the
// data.
void TPIPLManager::AddPropertyEx(TPIType key, std::string_view text) { AddProperty(key, bytesOf(text)); }

// Leaves a present property alone. A key outside the register is treated as pkNone and gets a
// block without data.
void TPIPLManager::AddDefaultProperty(TPIType key) {
  if (IndexOf(key) >= 0) return;
  const TRegisterEntry* e = TSimpleRegister::Find(key);
  switch (e ? e->kind : K::pkNone) {
    case K::pkString: AddStringProperty(key, {}); break;
    case K::pkStringEx: AddPropertyEx(key, {}); break;
    case K::pkFICI: AddFICIProperty(key, {}); break;
    case K::pkType:
      // A new "kind" names a filter module and a new "host" gets the vendor code; other type
      // properties start at 0.
      AddTypeProperty(key, key == FourCC("kind") ? FourCC("8BFM") : key == FourCC("host") ? kVendorAdobe : 0);
      break;
    case K::pkInteger:
    case K::pkVersion:
    case K::pkFlags: AddIntegerProperty(key, 0); break;
    case K::pkNone: AddProperty(key, {}); break;
  }
}

void TPIPLManager::RemoveProperty(TPIType key) {
  const int i = IndexOf(key);
  if (i >= 0) DeleteProperty(i);
}

// An index out of range is ignored. Removing a property moves the later ones down by one.
void TPIPLManager::DeleteProperty(int index) {
  if (index >= 0 && index < Count()) FList.erase(FList.begin() + index);
}

size_t TPIPLManager::PropertySize(int index) const {
  return index >= 0 && index < Count() ? FList[index].size() : 0;
}

// Each block is counted with its padding, the last one too; the 8-byte head of a resource list is
// not included.
size_t TPIPLManager::GetDataSize() const {
  size_t n = 0;
  for (const auto& b : FList) n += roundUp4(b.size());
  return n;
}

// Properties keep their original Windows-1252 bytes and are converted on each call;
// PropertyAsString gives the bytes unconverted.
std::string TPIPLManager::Name() const { return Windows1252ToUtf8(PropertyAsString(FourCC("name"))); }
std::string TPIPLManager::Category() const { return Windows1252ToUtf8(PropertyAsString(FourCC("catg"))); }
std::string TPIPLManager::EnableInfo() const { return Windows1252ToUtf8(PropertyAsString(FourCC("enbl"))); }

std::string TPIPLManager::Entrypoint() const {
  // The "8664" property wins by being present, even if its text is empty. A 64-bit module without
  // it falls back to "wx86".
  if (Machine == TMachine::x86_64 && IndexOf(FourCC("8664")) >= 0) return PropertyAsStringEx(FourCC("8664"));
  return PropertyAsStringEx(FourCC("wx86"));
}

TFICITable TPIPLManager::FICI() const {
  TFICITable t{};
  const auto d = PropertyData(FourCC("fici"));
  // Only whole groups of 4 bytes are taken: 10 bytes fill two entries, and the third would need
  // 12. Entries beyond the data keep their initial value, and surplus data is ignored.
  for (size_t i = 0; i < t.size() && (i + 1) * 4 <= d.size(); ++i) t[i] = {d[i * 4], d[i * 4 + 1], d[i * 4 + 2], d[i * 4 + 3]};
  return t;
}

}  // namespace filterhost
