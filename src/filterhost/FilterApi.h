/*
 * Fixes the binary contract between the host and a filter module: records, function-pointer types
 * and constants, with nothing that runs. The host passes a FilterRecord and a selector to the
 * entry point; the plug-in answers by setting rectangles and plane ranges in the same record, and
 * the host replies with data pointers and strides. Host services are reached through callback
 * tables that hang off the record by pointer. Field order, field widths and packing are part of
 * the contract, and the compile-time checks at the end stop the build when a checked offset
 * shifts.
 */
#pragma once
// Our declarations of the filter plug-in interface: the parameter records,
// the selectors, the host's callback tables and the entry point, laid out
// as the interface lays them out on Windows (4-byte packing). The host and
// our test plug-ins both use this header; every offset of the filter record
// is checked below for 32-bit and 64-bit builds, so a field can't move.
#include <cstddef>
#include <cstdint>

namespace psapi {

using int16 = int16_t;
using int32 = int32_t;
using uint16 = uint16_t;
using Boolean = uint8_t;
using Fixed = int32_t;  // 16.16 fixed point
using OSErr = int16_t;
using OSType = uint32_t;
using SPErr = int32_t;
using Handle = struct OpaqueHandle*;
using BufferID = struct OpaqueBuffer*;
using Ptr = char*;

#pragma pack(push, 4)

// The vertical value comes first, so a size is written {height, width}: a picture 640 wide and 480
// high is {480, 640}.
struct Point {
  int16 v, h;
};
// Right and bottom are exclusive, so the width is right - left. Leaving the request rectangles
// empty is how a plug-in says it needs no further step.
struct Rect {
  int16 top, left, bottom, right;
};
struct VRect {
  int32 top, left, bottom, right;
};
struct RGBColor {
  uint16 red, green, blue;
};
using FilterColor = uint8_t[4];
using Str255 = uint8_t[256];  // a length byte, then up to 255 characters

// Ten Fixed values make 40 bytes in both builds; the offsets of platformData depend on it (148 +
// 40 = 188, 176 + 40 = 216).
struct PlugInMonitor {
  Fixed gamma, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, ambient;
};

// Selectors of the entry point.
enum : int16 {
  // A run goes 1, 2, 3, then 4 for as long as rectangles are left, then 5; 1 is skipped when the
  // last settings are reused. The host tests the range 1 to 4 to decide whether an abort still
  // counts, so the order of the values matters.
  filterSelectorAbout = 0,
  filterSelectorParameters = 1,
  filterSelectorPrepare = 2,
  filterSelectorStart = 3,
  filterSelectorContinue = 4,
  filterSelectorFinish = 5,
};

// Result codes the host gives meaning to (the full table is in FilterHost.cpp).
enum : int16 {
  // The values must fit int16, the type of the entry point's result. The host treats a positive
  // result like userCanceledErr, as a cancel and not as an error.
  noErr = 0,
  userCanceledErr = -128,
  paramErr = -50,
  memFullErr = -108,
  nilHandleErr = -109,
  errPlugInHostInsufficient = -30900,
  errPlugInPropertyUndefined = -30901,
  filterBadParameters = -30100,
  filterBadMode = -30101,
};

// The filter case this host reports: a flat picture with a selection.
constexpr int16 filterCaseFlatImageWithSelection = 2;
constexpr int16 plugInModeRGBColor = 3;
// Bit of a filter case's first flags byte: the filter writes outside the selection.
constexpr uint8_t PIFilterWritesOutsideSelectionBit = 3;

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(int32 done, int32 total);
using HostProc = void (*)(int16 selector, intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using AdvanceStateProc = OSErr (*)();
using GetPropertyProc = OSErr (*)(OSType signature, OSType key, int32 index, intptr_t* simpleProperty,
                                  Handle* complexProperty);
using SetPropertyProc = OSErr (*)(OSType signature, OSType key, int32 index, intptr_t simpleProperty,
                                  Handle complexProperty);

struct BufferProcs {
  int16 bufferProcsVersion;
  int16 numBufferProcs;
  OSErr (*allocateProc)(int32 size, BufferID* bufferID);
  Ptr (*lockProc)(BufferID bufferID, Boolean moveHigh);
  void (*unlockProc)(BufferID bufferID);
  void (*freeProc)(BufferID bufferID);
  int32 (*spaceProc)();
};
// The count must equal the number of function pointers in the table, here the five from
// allocateProc to spaceProc.
constexpr int16 kCurrentBufferProcsVersion = 2, kCurrentBufferProcsCount = 5;

// The filter's parameters live in such a handle and the host disposes of it itself, so both sides
// must allocate and free through this same table.
struct HandleProcs {
  int16 handleProcsVersion;
  int16 numHandleProcs;
  Handle (*newProc)(int32 size);
  void (*disposeProc)(Handle h);
  int32 (*getSizeProc)(Handle h);
  OSErr (*setSizeProc)(Handle h, int32 newSize);
  Ptr (*lockProc)(Handle h, Boolean moveHigh);
  void (*unlockProc)(Handle h);
  void (*recoverSpaceProc)(int32 size);
};
constexpr int16 kCurrentHandleProcsVersion = 1, kCurrentHandleProcsCount = 7;

struct PropertyProcs {
  int16 propertyProcsVersion;
  int16 numPropertyProcs;
  GetPropertyProc getPropertyProc;
  SetPropertyProc setPropertyProc;
};
constexpr int16 kCurrentPropertyProcsVersion = 1, kCurrentPropertyProcsCount = 2;

// The basic suite of the plug-in services layer.
struct SPBasicSuite {
  // Slots are called by position, so their order is fixed. Results here are 32-bit SPErr, not the
  // 16-bit OSErr of the other tables.
  SPErr (*AcquireSuite)(const char* name, int32 version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32 version);
  Boolean (*IsEqual)(const char* token1, const char* token2);
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
  SPErr (*Undefined)();
};

// Request and answer share this record: the host writes the colour spaces back into it. In a
// 32-bit build it adds up to 4 + 3 * 2 + 2 + 2 * 4 + 4 * 2 + 4 + 4 = 36 bytes, as checked below.
struct ColorServicesInfo {
  int32 infoSize;
  int16 selector;
  int16 sourceSpace;
  int16 resultSpace;
  Boolean resultGamutInfoValid;
  Boolean resultInGamut;
  void* reservedSourceSpaceInfo;
  void* reservedResultSpaceInfo;
  int16 colorComponents[4];
  void* reserved;
  union {
    Str255* pickerPrompt;
    Point* globalSamplePoint;
    int32 specialColorID;
  } selectorParameter;
};
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

// Pixel (row, col) lies at baseAddr + (row - bounds.top) * rowBytes + (col - bounds.left) *
// colBytes; the coordinates count from bounds, not from zero.
struct PSPixelMap {
  int32 version;
  VRect bounds;
  int32 imageMode;
  int32 rowBytes;
  int32 colBytes;
  int32 planeBytes;
  void* baseAddr;
};
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                    void* platformContext);

// What the plug-in may know of the host's window.
struct PlatformData {
  // The window handle sits in a record of its own because platformData carries the address of this
  // record, not the handle value.
  intptr_t hwnd;
};

// Goes to the entry point in place of the FilterRecord for the about selector, so a plug-in must
// look at the selector before it casts the parameter block.
struct AboutRecord {
  void* platformData;
  SPBasicSuite* sSPBasic;
  void* plugInRef;
  char reserved[244];
};

// Both sides write to this record during a run: the host zeroes and fills it once before the first
// call, then reads back the rectangles, planes and rates the plug-in changed.
struct FilterRecord {
  int32 serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  // Holds the plug-in's settings. After a successful run the host keeps the handle and hands it
  // back when the last filter is repeated.
  Handle parameters;
  Point imageSize;
  int16 planes;
  Rect filterRect;
  RGBColor background;
  RGBColor foreground;
  int32 maxSpace;
  int32 bufferSpace;
  // The request for source pixels: a rectangle and an inclusive plane range, so planes 0 to 2 are
  // three planes.
  Rect inRect;
  int16 inLoPlane;
  int16 inHiPlane;
  Rect outRect;
  int16 outLoPlane;
  int16 outHiPlane;
  // The host's answer: the address of the rectangle's top-left sample and the row stride. The
  // stride can exceed the requested width when the request lies inside a block already held.
  void* inData;
  int32 inRowBytes;
  void* outData;
  int32 outRowBytes;
  Boolean isFloating;
  Boolean haveMask;
  // While set, the host mixes the output with the source by the mask; when clear, the output is
  // taken as it stands.
  Boolean autoMask;
  Rect maskRect;
  void* maskData;
  int32 maskRowBytes;
  FilterColor backColor;
  FilterColor foreColor;
  OSType hostSig;
  HostProc hostProc;
  int16 imageMode;
  Fixed imageHRes;
  Fixed imageVRes;
  Point floatCoord;
  Point wholeSize;
  PlugInMonitor monitor;
  void* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  ProcessEventProc processEvent;
  DisplayPixelsProc displayPixels;
  HandleProcs* handleProcs;
  Boolean supportsDummyChannels;
  Boolean supportsAlternateLayouts;
  int16 wantLayout;
  int16 filterCase;
  int16 dummyPlaneValue;
  void* premiereHook;
  AdvanceStateProc advanceState;
  Boolean supportsAbsolute;
  Boolean wantsAbsolute;
  GetPropertyProc getPropertyObsolete;
  Boolean cannotUndo;
  Boolean supportsPadding;
  int16 inputPadding;
  int16 outputPadding;
  int16 maskPadding;
  char samplingSupport;
  char reservedByte;
  // The integer part is the step between source pixels: 0x00020000 takes every second one, 0
  // counts as 1, and a negative rate is refused.
  Fixed inputRate;
  Fixed maskRate;
  ColorServicesProc colorServices;
  int16 inLayerPlanes, inTransparencyMask, inLayerMasks, inInvertedLayerMasks, inNonLayerPlanes;
  int16 outLayerPlanes, outTransparencyMask, outLayerMasks, outInvertedLayerMasks, outNonLayerPlanes;
  int16 absLayerPlanes, absTransparencyMask, absLayerMasks, absInvertedLayerMasks, absNonLayerPlanes;
  int16 inPreDummyPlanes, inPostDummyPlanes, outPreDummyPlanes, outPostDummyPlanes;
  // This host interleaves the planes, so the column distance is the number of planes requested and
  // the plane distance is 1.
  int32 inColumnBytes;
  int32 inPlaneBytes;
  int32 outColumnBytes;
  int32 outPlaneBytes;
  void* imageServicesProcs;
  PropertyProcs* propertyProcs;
  int16 inTileHeight, inTileWidth;
  Point inTileOrigin;
  int16 absTileHeight, absTileWidth;
  Point absTileOrigin;
  int16 outTileHeight, outTileWidth;
  Point outTileOrigin;
  int16 maskTileHeight, maskTileWidth;
  Point maskTileOrigin;
  void* descriptorParameters;
  Str255* errorString;
  void* channelPortProcs;
  void* documentInfo;
  SPBasicSuite* sSPBasic;
  void* plugInRef;
  int32 depth;
  char reserved[68];  // later fields of the interface, left zero
};

#pragma pack(pop)

// The entry point every filter module exports (by the name its property
// list gives): selector, parameter record, the filter's data slot, result.
using PluginEntryProc = void (*)(int16 selector, void* pluginParamBlock, intptr_t* data, int16* result);

// Offsets of the filter record, as 32-bit and 64-bit modules expect them.
#define PSAPI_AT(field, at32, at64) \
  static_assert(offsetof(FilterRecord, field) == (sizeof(void*) == 4 ? (at32) : (at64)), #field)
// The two columns drift apart by 4 for each pointer passed: abortProc starts at 4 in both,
// progressProc at 8 and 12. With natural 8-byte alignment abortProc itself would move to 8 in a
// 64-bit build.
PSAPI_AT(serialNumber, 0, 0);
PSAPI_AT(abortProc, 4, 4);
PSAPI_AT(progressProc, 8, 12);
PSAPI_AT(parameters, 12, 20);
PSAPI_AT(imageSize, 16, 28);
PSAPI_AT(planes, 20, 32);
PSAPI_AT(filterRect, 22, 34);
PSAPI_AT(background, 30, 42);
PSAPI_AT(foreground, 36, 48);
PSAPI_AT(maxSpace, 44, 56);
PSAPI_AT(bufferSpace, 48, 60);
PSAPI_AT(inRect, 52, 64);
PSAPI_AT(inLoPlane, 60, 72);
PSAPI_AT(inHiPlane, 62, 74);
PSAPI_AT(outRect, 64, 76);
PSAPI_AT(outLoPlane, 72, 84);
PSAPI_AT(outHiPlane, 74, 86);
PSAPI_AT(inData, 76, 88);
PSAPI_AT(inRowBytes, 80, 96);
PSAPI_AT(outData, 84, 100);
PSAPI_AT(outRowBytes, 88, 108);
PSAPI_AT(isFloating, 92, 112);
PSAPI_AT(haveMask, 93, 113);
PSAPI_AT(autoMask, 94, 114);
// A padding byte follows the three Booleans, since a Rect of int16 values needs an even offset: 95
// becomes 96, 115 becomes 116.
PSAPI_AT(maskRect, 96, 116);
PSAPI_AT(maskData, 104, 124);
PSAPI_AT(maskRowBytes, 108, 132);
PSAPI_AT(backColor, 112, 136);
PSAPI_AT(foreColor, 116, 140);
PSAPI_AT(hostSig, 120, 144);
PSAPI_AT(hostProc, 124, 148);
PSAPI_AT(imageMode, 128, 156);
PSAPI_AT(imageHRes, 132, 160);
PSAPI_AT(imageVRes, 136, 164);
PSAPI_AT(floatCoord, 140, 168);
PSAPI_AT(wholeSize, 144, 172);
PSAPI_AT(monitor, 148, 176);
PSAPI_AT(platformData, 188, 216);
PSAPI_AT(bufferProcs, 192, 224);
PSAPI_AT(resourceProcs, 196, 232);
PSAPI_AT(processEvent, 200, 240);
PSAPI_AT(displayPixels, 204, 248);
PSAPI_AT(handleProcs, 208, 256);
PSAPI_AT(supportsDummyChannels, 212, 264);
PSAPI_AT(supportsAlternateLayouts, 213, 265);
PSAPI_AT(wantLayout, 214, 266);
PSAPI_AT(filterCase, 216, 268);
PSAPI_AT(dummyPlaneValue, 218, 270);
PSAPI_AT(premiereHook, 220, 272);
PSAPI_AT(advanceState, 224, 280);
PSAPI_AT(supportsAbsolute, 228, 288);
PSAPI_AT(wantsAbsolute, 229, 289);
// The two Booleans before it end at 230 or 290, and 4-byte packing puts the pointer at 232 or 292;
// the latter is no multiple of 8.
PSAPI_AT(getPropertyObsolete, 232, 292);
PSAPI_AT(cannotUndo, 236, 300);
PSAPI_AT(supportsPadding, 237, 301);
PSAPI_AT(inputPadding, 238, 302);
PSAPI_AT(outputPadding, 240, 304);
PSAPI_AT(maskPadding, 242, 306);
PSAPI_AT(samplingSupport, 244, 308);
PSAPI_AT(reservedByte, 245, 309);
PSAPI_AT(inputRate, 248, 312);
PSAPI_AT(maskRate, 252, 316);
PSAPI_AT(colorServices, 256, 320);
// For each group of five the first and last field are checked; 260 + 4 * 2 = 268 leaves no room
// for the ones between to move.
PSAPI_AT(inLayerPlanes, 260, 328);
PSAPI_AT(inNonLayerPlanes, 268, 336);
PSAPI_AT(outLayerPlanes, 270, 338);
PSAPI_AT(outNonLayerPlanes, 278, 346);
PSAPI_AT(absLayerPlanes, 280, 348);
PSAPI_AT(absNonLayerPlanes, 288, 356);
PSAPI_AT(inPreDummyPlanes, 290, 358);
PSAPI_AT(inPostDummyPlanes, 292, 360);
PSAPI_AT(outPreDummyPlanes, 294, 362);
PSAPI_AT(outPostDummyPlanes, 296, 364);
PSAPI_AT(inColumnBytes, 300, 368);
PSAPI_AT(inPlaneBytes, 304, 372);
PSAPI_AT(outColumnBytes, 308, 376);
PSAPI_AT(outPlaneBytes, 312, 380);
PSAPI_AT(imageServicesProcs, 316, 384);
PSAPI_AT(propertyProcs, 320, 392);
PSAPI_AT(inTileHeight, 324, 400);
PSAPI_AT(inTileWidth, 326, 402);
PSAPI_AT(inTileOrigin, 328, 404);
PSAPI_AT(absTileHeight, 332, 408);
PSAPI_AT(outTileHeight, 340, 416);
PSAPI_AT(maskTileHeight, 348, 424);
PSAPI_AT(maskTileOrigin, 352, 428);
PSAPI_AT(descriptorParameters, 356, 432);
PSAPI_AT(errorString, 360, 440);
PSAPI_AT(channelPortProcs, 364, 448);
PSAPI_AT(documentInfo, 368, 456);
PSAPI_AT(sSPBasic, 372, 464);
PSAPI_AT(plugInRef, 376, 472);
PSAPI_AT(depth, 380, 480);
#undef PSAPI_AT
// Depth and the reserved tail close the sum: 380 + 4 + 68 = 452 and 480 + 4 + 68 = 552. A field
// carved out of the tail must shrink it by the same number of bytes.
static_assert(sizeof(FilterRecord) == (sizeof(void*) == 4 ? 452 : 552), "filter record size");
static_assert(sizeof(void*) != 4 || sizeof(ColorServicesInfo) == 36, "colour services record size");
static_assert(sizeof(void*) != 4 || sizeof(AboutRecord) == 256, "about record size");

}  // namespace psapi
