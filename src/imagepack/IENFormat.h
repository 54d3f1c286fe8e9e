#pragma once
// The layered picture format ".ien": our own, versioned, with a magic number.
//
// Layout (little-endian): the 8-byte magic "MVIEN\r\n\x1a" (a text-mode
// transfer or a truncated header shows at once), u16 major and u16 minor
// version, then chunks: 4-byte tag, u32 payload length, payload, u32 CRC-32
// of tag and payload. "HEAD" (picture size, layer count, current layer), one
// "LAYR" per layer from the background up (typed, numbered properties, then
// the pixels, zlib-compressed), "SELE" (the selection), "IEND". Readers skip
// chunks and properties they do not know, so later minor versions can add
// both (vector objects, for one); a higher major version is refused.
//
// Reading treats the file as hostile: every length and size is checked
// before it is used, and any fault gives a clear message and changes nothing.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"
#include "imagepack/TIEVectorObjects.h"

constexpr int IENVersionMajor = 1;
constexpr int IENVersionMinor = 1;

// True when data starts with the magic (loading by content).
bool IENIsFormat(const QByteArray& head);

QByteArray IENEncode(const TIELayerList& layers, const TIEMask* selection, const TIEVObjectList* objects = nullptr);
// On failure returns false with *error set and leaves layers, selection and
// objects as they were.
bool IENDecode(const QByteArray& data, TIELayerList& layers, TIEMask* selection, QString* error,
               TIEVObjectList* objects = nullptr);

// The CRC-32 (IEEE) that guards each block, for tools that build blocks.
uint32_t IENCrc32(const char* data, size_t n, uint32_t crc = 0);

// Written through a temporary file renamed over the target.
bool SaveLayersToFile(const TIELayerList& layers, const TIEMask* selection, const QString& path, QString* error,
                      const TIEVObjectList* objects = nullptr);
bool LoadLayersFromFile(const QString& path, TIELayerList& layers, TIEMask* selection, QString* error,
                        TIEVObjectList* objects = nullptr);

// The vector objects of a canvas alone (".IEV"): the magic "MVIEV\r\n\x1a",
// u16 major and u16 minor version, then a "VOBJ" block (the object records of
// the layered format, bitmaps compressed) and "IEND", each with its CRC-32.
// Tool markers (Overlay objects, the brush outline) are never written.
// Decoding treats the data as hostile like the layered format: on failure it
// returns false with *error set and leaves objects as they were.
constexpr int IEVVersionMajor = 1;
constexpr int IEVVersionMinor = 0;
bool IEVIsFormat(const QByteArray& head);
QByteArray IEVEncode(const TIEVObjectList& objects);
bool IEVDecode(const QByteArray& data, TIEVObjectList& objects, QString* error);
// Written through a temporary file renamed over the target; a file larger
// than the reader's limit or not a regular file is refused.
bool SaveObjectsToFile(const TIEVObjectList& objects, const QString& path, QString* error);
bool LoadObjectsFromFile(const QString& path, TIEVObjectList& objects, QString* error);
