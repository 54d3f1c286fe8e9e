#pragma once
// The property list of one filter plug-in, as its module's "PIPL" resource
// holds it, and the register of the property keys we know.
//
// A property block is the property as stored: vendor code, key, id, data
// length (32 bits each, little-endian as in Windows modules) and the data,
// without its padding. Four-character codes are 32-bit numbers whose first
// character is the highest byte ('name' == 0x6e616d65), so in the file the
// characters stand in reverse order.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filterhost/PEResources.h"

namespace filterhost {

using TPIType = uint32_t;

constexpr TPIType FourCC(const char (&s)[5]) {
  return TPIType(uint8_t(s[0])) << 24 | TPIType(uint8_t(s[1])) << 16 | TPIType(uint8_t(s[2])) << 8 | TPIType(uint8_t(s[3]));
}
std::string FourCCText(TPIType code);  // 'name' -> "name"

constexpr TPIType kVendorAdobe = FourCC("8BIM");

// The seven filter cases (flat or layered picture, with or without a
// selection or a mask): input handling, output handling and two flag bytes each.
struct TFilterCaseInfo {
  uint8_t inputHandling = 0, outputHandling = 0, flags1 = 0, flags2 = 0;
  bool operator==(const TFilterCaseInfo&) const = default;
};
constexpr int kFilterCases = 7;
using TFICITable = std::array<TFilterCaseInfo, kFilterCases>;

enum class TPIPropertyKind { pkNone, pkInteger, pkString, pkStringEx, pkVersion, pkType, pkFlags, pkFICI };

// Keys with their labels and value kinds; it also lists the module kinds
// and host codes, which are values, not keys (kind pkNone).
struct TRegisterEntry {
  TPIType key;
  const char* label;
  TPIPropertyKind kind;
};

class TSimpleRegister {
public:
  static std::span<const TRegisterEntry> Entries();
  static const TRegisterEntry* Find(TPIType key);
};

class TPIPLManager {
public:
  static constexpr size_t kHeaderSize = 16;

  void Clear() { FList.clear(); }
  // Reads version, count and count properties (the resource from 2 bytes
  // in). False, and an empty list, when a property runs past the data.
  bool LoadPropertyList(std::span<const uint8_t> list);

  int Count() const { return int(FList.size()); }
  int IndexOf(TPIType key) const;  // -1 when absent
  const std::vector<uint8_t>* FindProperty(TPIType key) const;
  std::span<const uint8_t> PropertyData(TPIType key) const;  // empty when absent
  const uint8_t* PropertyPtr(TPIType key) const;              // nullptr when absent

  // An absent property reads as "" or 0. The strings are the bytes stored.
  std::string PropertyAsString(TPIType key) const;    // one length byte, then the characters
  std::string PropertyAsStringEx(TPIType key) const;  // the data up to its length (or a zero byte)
  int32_t PropertyAsInteger(TPIType key) const;
  TPIType PropertyAsPIType(TPIType key) const;        // the first 32 bits of the data

  // Each replaces a property of the same key in place, or appends.
  void AddProperty(TPIType key, std::span<const uint8_t> data, uint32_t id = 0);
  void AddIntegerProperty(TPIType key, int32_t value);
  void AddStringProperty(TPIType key, std::string_view text);  // length-prefixed, at most 255 bytes
  void AddTypeProperty(TPIType key, TPIType code);
  void AddFICIProperty(TPIType key, const TFICITable& table);
  void AddPropertyEx(TPIType key, std::string_view text);  // without a length byte
  // The register's default when the key is absent: 0, "", 'kind' "8BFM", 'host' "8BIM".
  void AddDefaultProperty(TPIType key);
  void RemoveProperty(TPIType key);
  void DeleteProperty(int index);
  size_t PropertySize(int index) const;  // header plus data
  size_t GetDataSize() const;            // sizes each rounded up to 4

  // The filter's texts, converted from Windows-1252 to UTF-8.
  std::string Name() const;
  std::string Category() const;
  std::string EnableInfo() const;
  // The entry-point name (ASCII). An x86-64 module names its entry in
  // '8664'; when that is absent, and for i386 modules, 'wx86' counts.
  std::string Entrypoint() const;
  int32_t Modes() const { return PropertyAsInteger(FourCC("mode")); }
  int32_t Version() const { return PropertyAsInteger(FourCC("vers")); }
  TPIType Host() const { return PropertyAsPIType(FourCC("host")); }
  TPIType Kind() const { return PropertyAsPIType(FourCC("kind")); }
  TFICITable FICI() const;
  const std::string& PluginName() const { return FPluginName; }  // module path, UTF-8
  void SetPluginName(std::string path) { FPluginName = std::move(path); }

  // Set by the list from the module's header.
  TMachine Machine = TMachine::i386;
  // The data slot that the plug-in's entry point keeps between calls; 0 at first.
  intptr_t PluginData = 0;

private:
  std::vector<std::vector<uint8_t>> FList;
  std::string FPluginName;
};

// Windows-1252 bytes as UTF-8 (the code page of plug-in texts).
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace filterhost
