// Socket maps: which audio sockets exist on the mirrored console model and on
// its two option ports, what a source socket offers (phantom power, pad, gain,
// digital, mono), whether a socket may be patched, and which hardware block
// and channel carry it; plus the display models the patch editors list.
//
// One object lives inside the message hub.  It knows nothing of the hub: the
// hub hands it the box id and the console's socket-map reports.
//
// Locking: the map mutex guards every map table and both port records, the
// box mutex guards the box id.  The map mutex is always taken before the box
// mutex, never the other way round, and no operation takes a mutex it already
// holds.  The display models are built in the constructor and never change
// afterwards, so they are read without a lock.
#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "mirror/sockets/routingtype.h"
#include "protocol/wire/types.h"

// Entries in every map table, indexed by socket index.
constexpr int MapSize = 128;

// Wire sizes of the socket-map reports.
constexpr ULONG SOCKET_SOURCE_ENTRY_SIZE = 20;
constexpr ULONG SOCKET_SINK_ENTRY_SIZE = 12;
constexpr ULONG SOCKET_SOURCE_BLOCK_SIZE = MapSize * SOCKET_SOURCE_ENTRY_SIZE;              // 2560
constexpr ULONG SOCKET_SINK_BLOCK_SIZE = MapSize * SOCKET_SINK_ENTRY_SIZE;                  // 1536
constexpr ULONG SOCKET_MAP_BLOCK_SIZE = SOCKET_SOURCE_BLOCK_SIZE + SOCKET_SINK_BLOCK_SIZE;  // 4096
// Payload of TD_MT_SOCKET_MAPPER_SYNC_REPLY (message type 14).
constexpr ULONG SOCKET_MAPPER_SYNC_REPLY_SIZE = 8200;
constexpr ULONG SYNC_REPLY_AMBREX_PORT_TYPE = 0;
constexpr ULONG SYNC_REPLY_AMBREX_LU_FLAG = 1;
constexpr ULONG SYNC_REPLY_AMBREX_BLOCK = 4;
constexpr ULONG SYNC_REPLY_RIZE_CARD_PRESENT = 4100;
constexpr ULONG SYNC_REPLY_RIZE_CARD_ID = 4101;
constexpr ULONG SYNC_REPLY_RIZE_PORT_TYPE = 4102;
constexpr ULONG SYNC_REPLY_RIZE_LU_FLAG = 4103;
constexpr ULONG SYNC_REPLY_RIZE_BLOCK = 4104;

// Flag bits of a source socket.
enum eSourceMapFlags : ULONG
{
    SOURCE_MAP_PHANTOM = 0x01,
    SOURCE_MAP_PAD = 0x02,
    SOURCE_MAP_GAIN = 0x04,
    SOURCE_MAP_DIGITAL = 0x08,  // sample-rate-converter bypass applies
    SOURCE_MAP_VALID = 0x10,    // the socket exists
    SOURCE_MAP_PATCHABLE = 0x20,
    SOURCE_MAP_MONO = 0x40,  // a stereo route does not take socket + 1
};

// Flag bits of a sink socket.
enum eSinkMapFlags : ULONG
{
    SINK_MAP_VALID = 0x01,
    SINK_MAP_PATCHABLE = 0x02,
};

// One source socket.  Words 1, 4, 5 and 6 and flag bit 7 are carried from the
// wire as they are.
struct sSourceMap
{
    ULONG mFlags;
    ULONG mWord1;
    ULONG mHardwareCode;
    ULONG mHardwareIndex;
    ULONG mWord4;
    ULONG mWord5;
    ULONG mWord6;
};

// One sink socket.  Word 3 and flag bit 2 are carried from the wire.
struct sSinkMap
{
    ULONG mFlags;
    ULONG mHardwareCode;
    ULONG mHardwareIndex;
    ULONG mWord3;
};

using tSourceMapTable = std::array<sSourceMap, MapSize>;
using tSinkMapTable = std::array<sSinkMap, MapSize>;

// State of one option port.
struct sOptionPortInfo
{
    bool mCardPresent;     // option-card slot: a card is fitted (never for the multi-purpose port)
    UWORD mCardId;         // option-card slot: the fitted card
    UWORD mPortType;       // what the port is connected to, 0 to 6
    bool mPersonalMixing;  // the port carries the personal-mixing (LU) outputs
    const char* mName;     // display name
    ULONG mSourceMask[4];  // bit i: source socket i is patchable
    ULONG mSinkMask[4];    // bit i: sink socket i is patchable
};

// One entry of a socket display model.
struct sSocketModelElement
{
    ULONG mIndex;           // socket index
    const char* mName;      // the socket's label
    const char* mPairName;  // label of the stereo pair starting here, or empty
    bool mMono;
};

// Name of a multi-purpose port type: 0 "Not Connected", 1/4 "Ophira",
// 2/5 "VY", 3/6 "Kormalo", above "Unexpected".
const char* OptionPortTypeName(UBYTE portType);
// Name of an option card: 0x20 "Dante", 0x21 "Waves", 0x28 "Tovel",
// 0x2A "MADI", any other "Not Connected".
const char* OptionCardTypeName(UBYTE cardId);

class cSocketMapperObject
{
public:
    // The display models, in build order.
    enum eSocketModel
    {
        MODEL_SINK_LOCAL_DI5,  // local sinks, DI-5 and KX-R
        MODEL_SINK_LOCAL_ZE6,
        MODEL_SINK_LOCAL_RO7,
        MODEL_SINK_LOCAL_ALL,    // every local sink 0-41
        MODEL_SOURCE_LOCAL_DI5,  // local sources, DI-5 and KX-R
        MODEL_SOURCE_LOCAL_ZE6,
        MODEL_SOURCE_LOCAL_RO7,
        MODEL_SINK_LU,
        MODEL_SINK_TOVEL,
        MODEL_SINK_USB,
        MODEL_SINK_IOPORT,
        MODEL_SINK_FXUNIT,
        MODEL_SOURCE_LOCAL_ALL,  // every local source 0-58
        MODEL_SOURCE_TOVEL,
        MODEL_SOURCE_USB,
        MODEL_SOURCE_IOPORT,
        MODEL_SOURCE_FXUNIT,
        MODEL_SOURCE_MONITOR,
        MODEL_COUNT
    };

    cSocketMapperObject();
    ~cSocketMapperObject();

    cSocketMapperObject(const cSocketMapperObject&) = delete;
    cSocketMapperObject& operator=(const cSocketMapperObject&) = delete;

    // Selects the local layout: 1 and 7 DI-5/KX-R, 2 ZE-6, anything else RO-7.
    void SetBoxId(UBYTE boxId);
    UBYTE GetBoxId() const;

    // Every map table and both port records back to their defaults.  The box
    // id and the display models are kept.
    void ResetMaps();

    // Socket queries.  A socket index of 128 or more is never valid and has
    // no features.
    bool SocketIsValid(eRoutingType kind, UWORD index) const;
    bool SourceSocketIsValid(eRoutingType kind, UWORD index) const;
    bool SourceHasPhantomPower(eRoutingType kind, UWORD index) const;
    bool SourceHasPad(eRoutingType kind, UWORD index) const;
    bool SourceHasGain(eRoutingType kind, UWORD index) const;
    bool SourceIsDigital(eRoutingType kind, UWORD index) const;
    bool SourceIsMono(eRoutingType kind, UWORD index) const;
    static bool TypeHasPreamps(eRoutingType kind);
    // Hardware code and index of a valid socket of kinds 1-4 and 26-30; the
    // outputs are left alone when the answer is false.
    bool SocketHardwareIndex(eRoutingType kind, UWORD index, ULONG* code, ULONG* hwIndex) const;

    // Copies of one map entry, taken under the map mutex; false (and nothing
    // written) for an index of 128 or more or a kind without a map.
    bool CopySourceMapElement(eRoutingType kind, UWORD index, sSourceMap* out) const;
    bool CopySinkMapElement(eRoutingType kind, UWORD index, sSinkMap* out) const;

    // Wire forms.  The readers take whole entries only, at most 128; the
    // writers write only whole entries that fit in the given length.
    static void DeserialiseSourceEntry(const UBYTE* wire, sSourceMap& entry);
    static void DeserialiseSinkEntry(const UBYTE* wire, sSinkMap& entry);
    static void SerialiseSourceEntry(const sSourceMap& entry, UBYTE* wire);
    static void SerialiseSinkEntry(const sSinkMap& entry, UBYTE* wire);
    static void DeserialiseSourceMap(tSourceMapTable& map, const UBYTE* buffer, UWORD size);
    static void DeserialiseSinkMap(tSinkMapTable& map, const UBYTE* buffer, UWORD size);
    static void SerialiseSourceMap(const tSourceMapTable& map, UBYTE* buffer, ULONG length);
    static void SerialiseSinkMap(const tSinkMapTable& map, UBYTE* buffer, ULONG length);

    // Option-port reports: a 4096-byte map block and the port's record.  A
    // block shorter than 4096 bytes is refused with a log and changes
    // nothing; bytes past 4096 are ignored.
    bool SetAmbrexMaps(const UBYTE* block, UWORD size, UBYTE portType, bool personalMixing);
    bool SetRizeZEzedMaps(const UBYTE* block, UWORD size, bool cardPresent, UBYTE cardId, UBYTE portType,
                          bool personalMixing);
    // Applies both ports of a type-14 payload.  A payload shorter than 8200
    // bytes is refused with a log and changes nothing.
    bool ApplySyncReply(const UBYTE* payload, ULONG length);

    sOptionPortInfo GetAmbrexPortInfo() const;
    sOptionPortInfo GetRizeZEzedInfo() const;

    // Default wire entries, for the offline sync.  Callers pass 2560 and 1536.
    static void SerialiseDefaultSourceMap(UBYTE* buffer, ULONG length);
    static void SerialiseDefaultSinkMap(UBYTE* buffer, ULONG length);
    // A complete default type-14 payload; the buffer holds 8200 bytes.
    static void SerialiseDefaultSyncReply(UBYTE* payload, bool flag);

    // Display models.
    const std::vector<sSocketModelElement>* SinkModelLocal() const;
    const std::vector<sSocketModelElement>* SourceModelLocal() const;
    const std::vector<sSocketModelElement>& SocketModel(eSocketModel model) const { return mModels[model]; }
    UBYTE SourceSocketReverseLookUp(eRoutingType kind, UBYTE socket) const;
    // which 0: the name, 1: the pair name; anything else an empty text.
    const char* SourceNameLocal(UBYTE socket, UBYTE which) const;
    // A copy of the element at a position of a kind's list; an unknown kind
    // or a position past the end gives index 0, empty names and mono true.
    sSocketModelElement SocketModelElement(eRoutingType kind, UWORD position) const;

private:
    // Both need the map mutex held by the caller; they take the box mutex.
    sSourceMap* SourceMapElement(eRoutingType kind, UWORD index);
    const sSourceMap* SourceMapElement(eRoutingType kind, UWORD index) const;
    sSinkMap* SinkMapElement(eRoutingType kind, UWORD index);
    const sSinkMap* SinkMapElement(eRoutingType kind, UWORD index) const;

    bool SourceFlag(eRoutingType kind, UWORD index, ULONG flag) const;
    static int LayoutForBoxId(UBYTE boxId);
    const std::vector<sSocketModelElement>* SourceModelForBoxId(UBYTE boxId) const;
    UBYTE ReverseLookUpForBoxId(UBYTE boxId, UBYTE socket) const;
    static void FillPortMasks(sOptionPortInfo& info, const tSourceMapTable& sources, const tSinkMapTable& sinks);
    // The body of both option-port reports: takes the block into the port's
    // maps and `record` (its masks filled from them) as the port's record;
    // a short block is refused with a log under `function`.
    bool SetPortMaps(const char* function, const UBYTE* block, UWORD size, sOptionPortInfo record,
                     sOptionPortInfo& info, tSourceMapTable& sources, tSinkMapTable& sinks);
    void ResetMapsLocked();
    void BuildSocketModels();

    mutable std::mutex mMapMutex;
    mutable std::mutex mBoxMutex;
    UBYTE mBoxId = 3;

    std::array<tSourceMapTable, 3> mLocalSourceMaps;  // DI-5/KX-R, ZE-6, RO-7
    std::array<tSinkMapTable, 3> mLocalSinkMaps;
    tSourceMapTable mUsbSourceMap;
    tSourceMapTable mFxUnitSourceMap;
    tSourceMapTable mMonitorSourceMap;
    tSinkMapTable mLuSinkMap;
    tSinkMapTable mUsbSinkMap;
    tSinkMapTable mFxUnitSinkMap;

    std::array<std::vector<sSocketModelElement>, MODEL_COUNT> mModels;

    sOptionPortInfo mAmbrexInfo;
    tSourceMapTable mAmbrexSourceMap;
    tSinkMapTable mAmbrexSinkMap;

    sOptionPortInfo mRizeZEzedInfo;
    tSourceMapTable mRizeZEzedSourceMap;
    tSinkMapTable mRizeZEzedSinkMap;
};
