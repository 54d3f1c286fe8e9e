/*
 * Reads the headers and resource tree of a PE image as plain bytes from a TByteSource. Open has to
 * succeed first: it stores the source, the section list and the place of the resource block in the
 * file. FindResources then descends from that block and turns the address in each data entry into
 * a file offset through rvaToOffset, and ReadResource fetches the bytes behind such a reference.
 * Offsets within the tree count from the start of the resource block, while data entries hold
 * memory addresses. The helpers leave their reason in error_, so a caller can simply pass a
 * failure on.
 */
#include "filterhost/PEResources.h"

#include <algorithm>
#include <cstring>

namespace filterhost {

namespace {

// Set in an entry's name field, this bit marks a string offset instead of a number; set in its
// offset field, it marks a further directory instead of data. The other 31 bits are the offset.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint16_t kMachineI386 = 0x014c, kMachineAmd64 = 0x8664;
constexpr uint16_t kMagicPE32 = 0x10b, kMagicPE32Plus = 0x20b;
// Counted from 0, so the resource pair is the third of the 8-byte address and size pairs.
constexpr int kResourceDirectoryIndex = 2;

// Putting the value together byte by byte works at odd addresses and on hosts of either byte
// order. The caller guarantees that the bytes are there.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Windows compares resource type names without case; only ASCII letters
// matter for the names we look for.
bool sameName(std::u16string_view a, std::u16string_view b) {
  auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return up(x) == up(y); });
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

}  // namespace

bool TMemorySource::Read(uint64_t offset, void* dst, size_t n) {
  // Comparing with what is left avoids the sum offset + n, which could wrap. With 100 bytes,
  // offset 96 and n 8, 8 > 4 refuses the read.
  if (offset > data_.size() || n > data_.size() - offset) return false;
  if (n) std::memcpy(dst, data_.data() + offset, n);
  return true;
}

TFileSource::TFileSource(const std::filesystem::path& path) : in_(path, std::ios::binary) {
  std::error_code ec;
  // On failure ec is set and open_ stays false, so Read refuses before it looks at size_.
  size_ = std::filesystem::file_size(path, ec);
  open_ = in_.is_open() && !ec;
}

bool TFileSource::Read(uint64_t offset, void* dst, size_t n) {
  if (!open_ || offset > size_ || n > size_ - offset) return false;
  // An earlier short read leaves the stream in a failed state, in which later reads would deliver
  // nothing.
  in_.clear();
  in_.seekg(std::streamoff(offset));
  in_.read(static_cast<char*>(dst), std::streamsize(n));
  // The size was taken at construction; a file that has shrunk since then shows up here as a short
  // count.
  return size_t(in_.gcount()) == n;
}

const char* MachineName(TMachine m) { return m == TMachine::x86_64 ? "x86-64" : "i386"; }

bool TPEModule::fail(std::string why) {
  error_ = std::move(why);
  return false;
}

// The counterpart of fail for methods that return an optional: nullopt_t converts to an optional
// of whatever type.
std::nullopt_t TPEModule::bad(std::string why) {
  error_ = std::move(why);
  return std::nullopt;
}

bool TPEModule::readAt(uint64_t off, void* dst, size_t n) {
  if (src_->Read(off, dst, n)) return true;
  return fail("data past the end of the file at " + std::to_string(off));
}

bool TPEModule::Open(TByteSource& src) {
  src_ = &src;
  sections_.clear();
  resOffset_ = resSize_ = 0;
  budget_ = 0;
  error_.clear();

  // DOS header: "MZ" and where the PE header starts.
  uint8_t dos[64];
  // The reason given here replaces the one readAt has just stored, so the caller sees which
  // structure was cut short.
  if (src.Size() < sizeof dos || !readAt(0, dos, sizeof dos)) return fail("too short for a DOS header");
  if (dos[0] != 'M' || dos[1] != 'Z') return fail("no DOS signature");
  const uint32_t peAt = le32(dos + 0x3c);

  // PE signature and the file header.
  uint8_t fh[24];
  // 24 bytes are the 4-byte signature and the 20-byte file header, so file header fields sit 4
  // further on in fh.
  if (!readAt(peAt, fh, sizeof fh)) return fail("PE header past the end of the file");
  if (std::memcmp(fh, "PE\0\0", 4) != 0) return fail("no PE signature");
  const uint16_t machine = le16(fh + 4);
  const int nSections = le16(fh + 6);
  const uint16_t optSize = le16(fh + 20);
  if (machine == kMachineI386) machine_ = TMachine::i386;
  else if (machine == kMachineAmd64) machine_ = TMachine::x86_64;
  else return fail("machine type " + hex(machine) + " is neither i386 nor x86-64");
  if (nSections == 0 || nSections > kMaxSections) return fail(std::to_string(nSections) + " sections");

  // Optional header: both widths carry the data directories, at different places.
  std::vector<uint8_t> opt(optSize);
  if (optSize < 2 || !readAt(uint64_t(peAt) + sizeof fh, opt.data(), opt.size())) return fail("optional header cut short");
  const uint16_t magic = le16(opt.data());
  // The magic decides where the directories are read, so it must agree with the machine type; a
  // mixed pair is refused.
  if (!(magic == kMagicPE32 && machine_ == TMachine::i386) && !(magic == kMagicPE32Plus && machine_ == TMachine::x86_64))
    return fail("optional header " + hex(magic) + " does not fit machine " + hex(machine));
  const size_t countAt = magic == kMagicPE32 ? 92 : 108;
  const size_t dirsAt = countAt + 4;
  uint32_t resRva = 0, resSize = 0;
  // A header that ends early or counts too few directories leaves resRva at 0, which means no
  // resources and is not an error. For PE32 the directories start at 96, so optSize must reach 96
  // + 3 * 8 = 120.
  if (optSize >= dirsAt && le32(opt.data() + countAt) > kResourceDirectoryIndex &&
      optSize >= dirsAt + (kResourceDirectoryIndex + 1) * 8) {
    resRva = le32(opt.data() + dirsAt + kResourceDirectoryIndex * 8);
    resSize = le32(opt.data() + dirsAt + kResourceDirectoryIndex * 8 + 4);
  }

  // Section table: maps addresses in memory to offsets in the file.
  std::vector<uint8_t> table(size_t(nSections) * 40);
  // The table follows the declared size of the optional header, whatever part of it was used
  // above. The 64-bit sum cannot wrap.
  if (!readAt(uint64_t(peAt) + sizeof fh + optSize, table.data(), table.size())) return fail("section table cut short");
  for (int i = 0; i < nSections; ++i) {
    const uint8_t* s = table.data() + i * 40;
    // The file has the virtual size (8) before the address (12), while Section takes the address
    // first.
    sections_.push_back({le32(s + 12), le32(s + 8), le32(s + 16), le32(s + 20)});
  }

  // resSize_ is still 0 here, which FindResources answers with an empty list.
  if (resRva == 0 || resSize == 0) return true;  // a module without resources
  if (resSize < 16) return fail("resource directory of " + std::to_string(resSize) + " bytes");
  // The whole block must lie in one section's file data. After that, tree offsets need checking
  // only against resSize_.
  const auto at = rvaToOffset(resRva, resSize);
  if (!at) return fail("resource directory outside the sections' data");
  resOffset_ = *at;
  resSize_ = resSize;
  return true;
}

// Finds the section that holds rva and shifts by its raw position. With va 0x1000, vsize 0x180,
// rawSize 0x200 and rawPtr 0x400, rva 0x1100 of size 0x80 gives 0x500; size 0x81 gives nullopt, as
// only 0x80 bytes are left.
std::optional<uint64_t> TPEModule::rvaToOffset(uint32_t rva, uint32_t size) const {
  for (const Section& s : sections_) {
    // Only the part that the file holds: what lies past the raw data is
    // zeros in memory, and a resource there is a damaged one.
    const uint32_t inFile = s.vsize ? std::min(s.vsize, s.rawSize) : s.rawSize;
    // The first test keeps the subtraction in the second from wrapping.
    if (rva < s.va || rva - s.va >= inFile) continue;
    const uint32_t rel = rva - s.va;
    if (size > inFile - rel) return std::nullopt;
    const uint64_t off = uint64_t(s.rawPtr) + rel;
    if (off > src_->Size() || size > src_->Size() - off) return std::nullopt;
    return off;
  }
  return std::nullopt;
}

// The counts at 12 and 14 are the named and the numbered entries; both kinds are 8 bytes long and
// follow the header in one run.
std::optional<std::vector<TPEModule::DirEntry>> TPEModule::readDirectory(uint32_t offset) {
  uint8_t head[16];
  if (offset > resSize_ || resSize_ - offset < sizeof head) return bad("resource directory past its block");
  if (!readAt(resOffset_ + offset, head, sizeof head)) return std::nullopt;
  const int count = le16(head + 12) + le16(head + 14);
  if (count > kMaxEntries) return bad(std::to_string(count) + " entries in a resource directory");
  if (uint64_t(count) * 8 > resSize_ - offset - sizeof head) return bad("resource entries past their block");
  std::vector<uint8_t> raw(size_t(count) * 8);
  if (!readAt(resOffset_ + offset + sizeof head, raw.data(), raw.size())) return std::nullopt;
  std::vector<DirEntry> out(count);
  for (int i = 0; i < count; ++i) out[i] = {le32(raw.data() + i * 8), le32(raw.data() + i * 8 + 4)};
  return out;
}

// A name is a 16-bit count of UTF-16 units and then the units without a terminator, so n units
// take 2 + 2n bytes.
std::optional<std::u16string> TPEModule::readName(uint32_t offset) {
  uint8_t len[2];
  if (offset > resSize_ || resSize_ - offset < 2) return bad("resource name past its block");
  if (!readAt(resOffset_ + offset, len, 2)) return std::nullopt;
  const uint16_t n = le16(len);
  if (n > kMaxTypeName) return bad("resource name of " + std::to_string(n) + " characters");
  if (uint64_t(n) * 2 > resSize_ - offset - 2) return bad("resource name past its block");
  std::vector<uint8_t> raw(size_t(n) * 2);
  if (!readAt(resOffset_ + offset + 2, raw.data(), raw.size())) return std::nullopt;
  std::u16string s(n, u'\0');
  for (int i = 0; i < n; ++i) s[i] = char16_t(le16(raw.data() + i * 2));
  return s;
}

// Type names are read only until one matches, so a damaged name before the match fails the search,
// while one after it goes unread.
std::optional<std::vector<TResourceRef>> TPEModule::FindResources(std::u16string_view type) {
  std::vector<TResourceRef> out;
  if (resSize_ == 0) return out;
  const auto root = readDirectory(0);
  if (!root) return std::nullopt;
  // Points into root, which must stay alive and unchanged until the walk is done.
  const DirEntry* typeEntry = nullptr;
  for (const DirEntry& e : *root) {
    if (!(e.name & kHighBit)) continue;  // a numbered type (icons, versions, ...)
    const auto name = readName(e.name & ~kHighBit);
    if (!name) return std::nullopt;
    if (sameName(*name, type)) {
      typeEntry = &e;
      break;
    }
  }
  if (!typeEntry) return out;
  // Type -> names -> languages -> data: entries above the last level must
  // be directories and those of the last level must be data. This also ends
  // any loop of directories pointing back at each other.
  if (!(typeEntry->offset & kHighBit)) return bad("resource type without a directory");
  const auto names = readDirectory(typeEntry->offset & ~kHighBit);
  if (!names) return std::nullopt;
  for (const DirEntry& e : *names) {
    TResourceRef ref;
    if (e.name & kHighBit) {
      const auto name = readName(e.name & ~kHighBit);
      if (!name) return std::nullopt;
      ref.named = true;
      ref.name = *name;
    } else {
      ref.id = e.name;
    }
    if (!(e.offset & kHighBit)) return bad("resource name without a language directory");
    const auto langs = readDirectory(e.offset & ~kHighBit);
    if (!langs) return std::nullopt;
    if (langs->empty()) return bad("resource without a language");
    const DirEntry& first = langs->front();
    if (first.offset & kHighBit) return bad("resource tree deeper than three levels");
    uint8_t data[16];
    // The entry's own offset is relative to the resource block, but the address it holds is
    // relative to the image and goes through rvaToOffset.
    if (first.offset > resSize_ || resSize_ - first.offset < sizeof data) return bad("resource data entry past its block");
    if (!readAt(resOffset_ + first.offset, data, sizeof data)) return std::nullopt;
    const uint32_t rva = le32(data), size = le32(data + 4);
    if (size > kMaxResource) return bad("resource of " + std::to_string(size) + " bytes");
    const auto off = rvaToOffset(rva, size);
    if (!off) return bad("resource data outside the sections' data");
    ref.fileOffset = *off;
    ref.size = size;
    out.push_back(std::move(ref));
  }
  return out;
}

// budget_ adds up over all calls since Open, and reading a resource twice counts twice. 64
// resources of the full 1 MiB use up the 64 MiB. The charge comes before allocation and reading,
// so a failed read is charged too.
std::optional<std::vector<uint8_t>> TPEModule::ReadResource(const TResourceRef& r) {
  if (r.size > kMaxResource || budget_ + r.size > kMaxResourceTotal)
    return bad("resources of more than " + std::to_string(kMaxResourceTotal) + " bytes");
  budget_ += r.size;
  std::vector<uint8_t> data(r.size);
  if (!readAt(r.fileOffset, data.data(), data.size())) return std::nullopt;
  return data;
}

}  // namespace filterhost
