#pragma once
// Resources of a Windows module (PE file, 32 or 64 bit) read as data: the
// file is opened like any other file and never loaded as a library, so no
// code of it runs and no Windows loader is needed.
//
// The file is hostile input. Every offset and size is checked against the
// file and against the block that encloses it before it is used; the
// resource tree is walked at most three levels deep (type, name, language),
// with at most kMaxEntries entries per directory. Any fault makes the whole
// module unreadable, with a reason; nothing is half-read.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace filterhost {

// Random access to the bytes of a module.
class TByteSource {
public:
  virtual ~TByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Exactly n bytes at offset into dst; false when they are not there.
  virtual bool Read(uint64_t offset, void* dst, size_t n) = 0;
};

class TMemorySource final : public TByteSource {
public:
  explicit TMemorySource(std::span<const uint8_t> data) : data_(data) {}
  uint64_t Size() const override { return data_.size(); }
  bool Read(uint64_t offset, void* dst, size_t n) override;

private:
  std::span<const uint8_t> data_;
};

class TFileSource final : public TByteSource {
public:
  explicit TFileSource(const std::filesystem::path& path);
  bool IsOpen() const { return open_; }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, void* dst, size_t n) override;

private:
  std::ifstream in_;
  uint64_t size_ = 0;
  bool open_ = false;
};

enum class TMachine { i386, x86_64 };
const char* MachineName(TMachine m);  // "i386", "x86-64"

// One resource found by type: its name (a string) or its integer id, and
// where its data lies in the file.
struct TResourceRef {
  bool named = false;
  uint32_t id = 0;
  std::u16string name;
  uint64_t fileOffset = 0;
  uint32_t size = 0;
};

class TPEModule {
public:
  static constexpr int kMaxEntries = 4096;            // per resource directory
  static constexpr uint32_t kMaxResource = 1u << 20;  // bytes per resource
  static constexpr uint64_t kMaxResourceTotal = 64ull << 20;  // bytes read per module
  static constexpr int kMaxSections = 96;
  static constexpr int kMaxTypeName = 256;            // UTF-16 units of a type or resource name

  // Reads headers, the section table and the top of the resource tree.
  // False with Error() set for anything that is not a sound i386 or x86-64
  // module. The source must outlive this object.
  bool Open(TByteSource& src);
  const std::string& Error() const { return error_; }
  TMachine Machine() const { return machine_; }

  // The resources of one type, named like "PIPL" (compared without case, as
  // Windows compares resource type names), each with its first language, in
  // the order of the directory (named entries first, then ids ascending).
  // nullopt (and Error()) when the tree under that type is damaged; an
  // empty list when the module has no such type.
  std::optional<std::vector<TResourceRef>> FindResources(std::u16string_view type);

  // The data of one resource, within the per-module budget; nullopt (and
  // Error()) when it cannot be read.
  std::optional<std::vector<uint8_t>> ReadResource(const TResourceRef& r);

private:
  struct Section {
    uint32_t va, vsize, rawSize, rawPtr;
  };
  struct DirEntry {
    uint32_t name, offset;
  };
  bool fail(std::string why);
  std::nullopt_t bad(std::string why);
  bool readAt(uint64_t off, void* dst, size_t n);
  std::optional<uint64_t> rvaToOffset(uint32_t rva, uint32_t size) const;
  // The entries of the directory at a resource-relative offset.
  std::optional<std::vector<DirEntry>> readDirectory(uint32_t offset);
  std::optional<std::u16string> readName(uint32_t offset);

  TByteSource* src_ = nullptr;
  std::string error_;
  TMachine machine_ = TMachine::i386;
  std::vector<Section> sections_;
  uint64_t resOffset_ = 0;  // file offset of the resource directory
  uint32_t resSize_ = 0;    // its size; every offset inside stays below it
  uint64_t budget_ = 0;     // resource bytes already read
};

}  // namespace filterhost
