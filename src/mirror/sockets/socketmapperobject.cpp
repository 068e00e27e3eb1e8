/*
 * Records what each console socket can do and which hardware code and index it stands for, and
 * derives from this the socket lists shown to the user. The constructor fills the tables with
 * defaults and builds the lists; later port reports replace the entries of the two option ports
 * through SetPortMaps, together with a summary record for each port. Queries look an entry up
 * under the map mutex and hand out values or copies. A port report does not touch the lists:
 * BuildSocketModels derives them from the tables as they stand when it runs.
 */
#include "mirror/sockets/socketmapperobject.h"

#include <cstdio>

#include "mirror/sockets/boxinfo.h"
#include "protocol/wire/log.h"

namespace
{

constexpr const char* kNotConnected = "Not Connected";
constexpr const char* kEmpty = "";

// Local layouts: DI-5 and KX-R, ZE-6, RO-7.
constexpr int kLayoutCount = 3;
// These three arrays are indexed by the result of LayoutForBoxId. The input and output counts
// equal mStripsPerLayer and mLocalOutputs of the matching sBoxModelInfo records, so a change to
// one has to be made in the other too.
constexpr UWORD kLocalInputs[kLayoutCount] = {16, 24, 32};
constexpr UWORD kLocalOutputs[kLayoutCount] = {12, 14, 16};
// Hardware indices of sockets 32 and 33, labelled A and B. In the first two layouts they follow
// straight after the numbered outputs (12 outputs use 0 to 11, then 12 and 13); in the third, 16
// outputs use 0 to 15 and A and B sit at 18 and 19.
constexpr ULONG kLocalSinkAB[kLayoutCount][2] = {{12, 13}, {14, 15}, {18, 19}};

// Candidate sockets of the display models.
constexpr UWORD kLocalSinkSockets = 42;    // 0-41
// 48 numbered inputs, five stereo pairs at 48 to 57 and Talk at 58.
constexpr UWORD kLocalSourceSockets = 59;  // 0-58
constexpr UWORD kLuSinkSockets = 60;       // 0-59
// The first LU socket with a label: socket 20 reads "1" and socket 59 reads "40".
constexpr UWORD kLuFirstSocket = 20;

// Socket labels "1" to "128" and pair names "1/2" to "127/128", made once.
struct sLabels
{
    // Each buffer fits its longest text exactly: "128" and its terminator take 4 bytes, "127/128"
    // and its terminator take 8.
    char mNumbers[MapSize + 1][4];
    char mPairs[MapSize / 2][8];

    sLabels()
    {
        mNumbers[0][0] = '\0';
        for (int n = 1; n <= MapSize; ++n)
            std::snprintf(mNumbers[n], sizeof(mNumbers[n]), "%d", n);
        for (int k = 0; k < MapSize / 2; ++k)
            std::snprintf(mPairs[k], sizeof(mPairs[k]), "%d/%d", 2 * k + 1, 2 * k + 2);
    }
};

const sLabels& Labels()
{
    // Built on the first call, which the language makes thread-safe, and kept until the program
    // ends. The display models store bare pointers into these buffers, so the labels must outlive
    // them.
    static const sLabels labels;
    return labels;
}

// "1" for socket 0 and so on.
const char* NumberLabel(int socket) { return socket >= 0 && socket < MapSize ? Labels().mNumbers[socket + 1] : kEmpty; }

// Rule N: "2k+1/2k+2" on even sockets, empty on odd ones.
const char* PairLabel(int socket)
{
    // The even socket carries the name for both halves: socket 6 reads entry 3, "7/8", and socket
    // 7 gives the empty text.
    return (socket % 2 == 0 && socket >= 0 && socket < MapSize) ? Labels().mPairs[socket / 2] : kEmpty;
}

const char* LocalSinkLabel(int socket)
{
    // Entry 0 belongs to socket 32, so socket 41 takes entry 9, "AES R". The order must match the
    // pair names in LocalSinkPairLabel.
    static const char* const kNames[] = {"A", "B", "ST2L", "ST2R", "ST3L", "ST3R", "ST4L", "ST4R", "AES L", "AES R"};
    if (socket < 32)
        return NumberLabel(socket);
    return socket < 42 ? kNames[socket - 32] : kEmpty;
}

// Rule L.
const char* LocalSinkPairLabel(int socket)
{
    if (socket < 32)
        return PairLabel(socket);
    switch (socket)
    {
        case 32: return "A/B";
        case 34: return "ST2";
        case 36: return "ST3";
        case 38: return "ST4";
        case 40: return "AES";
        default: return kEmpty;
    }
}

const char* LocalSourceLabel(int socket)
{
    // Entry 0 belongs to socket 48, which puts Talk, entry 10, at socket 58.
    static const char* const kNames[] = {"ST1L", "ST1R", "ST2L", "ST2R", "ST3L", "ST3R",
                                         "ST4L", "ST4R", "ST5L", "ST5R", "Talk"};
    if (socket < 48)
        return NumberLabel(socket);
    return socket < 59 ? kNames[socket - 48] : kEmpty;
}

// Rule S.
const char* LocalSourcePairLabel(int socket)
{
    if (socket < 48)
        return PairLabel(socket);
    switch (socket)
    {
        case 48: return "ST1";
        case 50: return "ST2";
        case 52: return "ST3";
        case 54: return "ST4";
        case 56: return "ST5";
        // Talk has no partner socket, yet it needs a pair name so that a list of pairs can still
        // show it.
        case 58: return "Talk";
        default: return kEmpty;
    }
}

const char* MonitorLabel(int socket)
{
    static const char* const kNames[] = {"PAFL L", "PAFL R", "Listen L", "Listen R", "Listen M", "Talkback"};
    return socket < 6 ? kNames[socket] : kEmpty;
}

const char* MonitorPairLabel(int socket)
{
    // Sockets 4 and 5, Listen M and Talkback, are single signals and so have no pair name.
    switch (socket)
    {
        case 0: return "PAFL";
        case 2: return "Listen";
        default: return kEmpty;
    }
}

const char* LuLabel(int socket) { return socket >= kLuFirstSocket ? NumberLabel(socket - kLuFirstSocket) : kEmpty; }

constexpr sSocketModelElement kEmptyElement = {0, "", "", true};

void ClearSourceTable(tSourceMapTable& t)
{
    for (sSourceMap& e : t)
        e = sSourceMap{};
}

void ClearSinkTable(tSinkMapTable& t)
{
    for (sSinkMap& e : t)
        e = sSinkMap{};
}

// Sockets [first, last] of a source table: flags, code, index = socket, word 5 = 1.
void FillSources(tSourceMapTable& t, int first, int last, ULONG flags, ULONG code)
{
    // Writes four of the entry's words only. Clear the table first, or the remaining words keep
    // what an earlier report stored there.
    for (int s = first; s <= last; ++s)
    {
        t[s].mFlags = flags;
        t[s].mHardwareCode = code;
        t[s].mHardwareIndex = ULONG(s);
        t[s].mWord5 = 1;
    }
}

void FillSinks(tSinkMapTable& t, int first, int last, ULONG flags, ULONG code)
{
    for (int s = first; s <= last; ++s)
    {
        t[s].mFlags = flags;
        t[s].mHardwareCode = code;
        t[s].mHardwareIndex = ULONG(s);
    }
}

void DefaultLocalSources(tSourceMapTable& t, int layout)
{
    // Hardware indices run backwards within each group of eight: socket 0 gives 0 + 7 - 0 = 7,
    // socket 7 gives 0, socket 8 gives 15 and socket 16 gives 24 + 7 = 31. The range 16 to 23 is
    // left out here because the stereo and Talk sockets use 16 to 22.
    static constexpr ULONG kGroupBase[4] = {0, 8, 24, 32};
    // Indexed by socket minus 48, so socket 48 has hardware index 19 and socket 49 has 18.
    static constexpr ULONG kStereoIndex[6] = {19, 18, 21, 20, 17, 16};
    ClearSourceTable(t);
    const int inputs = kLocalInputs[layout];
    for (int s = 0; s <= 58; ++s)
    {
        sSourceMap& e = t[s];
        e.mWord1 = 1;
        e.mWord5 = 1;
        e.mHardwareCode = 15;
        // With at most 32 inputs, s / 8 stays within the four group bases.
        if (s < inputs)
        {
            e.mFlags = SOURCE_MAP_PHANTOM | SOURCE_MAP_PAD | SOURCE_MAP_GAIN | SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE;
            e.mHardwareIndex = kGroupBase[s / 8] + 7 - ULONG(s % 8);
        }
        else if (s < 48)
        {
            // Numbered sockets this layout does not have keep their preamp flags but lack VALID,
            // so the validity queries refuse them and the filtered display models leave them out.
            e.mFlags = SOURCE_MAP_PHANTOM | SOURCE_MAP_PAD | SOURCE_MAP_GAIN;
        }
        else if (s < 54)
        {
            // This branch stops at 53. Sockets 54 to 57 match no branch and keep zero flags, so
            // ST4 and ST5 appear only in the unfiltered model.
            e.mFlags = SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE;
            e.mHardwareIndex = kStereoIndex[s - 48];
        }
        else if (s == 58)
        {
            // The one local source marked MONO, which SourceIsMono and the display models read
            // back.
            e.mFlags = SOURCE_MAP_PHANTOM | SOURCE_MAP_PAD | SOURCE_MAP_GAIN | SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE |
                       SOURCE_MAP_MONO;
            e.mHardwareIndex = 22;
        }
    }
}

void DefaultLocalSinks(tSinkMapTable& t, int layout)
{
    const ULONG flags = SINK_MAP_VALID | SINK_MAP_PATCHABLE;
    ClearSinkTable(t);
    // The numbered outputs come first. Sockets between them and 32, and 34 to 39, stay cleared and
    // therefore not valid.
    FillSinks(t, 0, kLocalOutputs[layout] - 1, flags, 15);
    for (int i = 0; i < 2; ++i)
    {
        t[32 + i].mFlags = flags;
        t[32 + i].mHardwareCode = 15;
        t[32 + i].mHardwareIndex = kLocalSinkAB[layout][i];
        t[40 + i].mFlags = flags;
        // The AES pair uses another hardware code than the other local outputs, so its indices
        // start again at 0 without clashing with theirs.
        t[40 + i].mHardwareCode = 4;
        t[40 + i].mHardwareIndex = ULONG(i);
    }
}

void ResetPortInfo(sOptionPortInfo& info)
{
    info = sOptionPortInfo{};
    info.mName = kNotConnected;
}

}  // namespace

const char* OptionPortTypeName(UBYTE portType)
{
    switch (portType)
    {
        case 0: return "Not Connected";
        case 1:
        case 4: return "Ophira";
        case 2:
        case 5: return "VY";
        case 3:
        case 6: return "Kormalo";
        default: return "Unexpected";
    }
}

const char* OptionCardTypeName(UBYTE cardId)
{
    // An unknown card id reads like an empty slot, whereas an unknown port type reads
    // "Unexpected".
    switch (cardId)
    {
        case 0x20: return "Dante";
        case 0x21: return "Waves";
        case 0x28: return "Tovel";
        case 0x2A: return "MADI";
        default: return "Not Connected";
    }
}

cSocketMapperObject::cSocketMapperObject()
{
    {
        std::lock_guard<std::mutex> box(mBoxMutex);
        // The same model as the starting identity of cBoxInfo, BOX_TYPE_RO7.
        mBoxId = 3;
    }
    // The tables must be filled before the models are built, because most models list only sockets
    // whose VALID flag is set.
    ResetMaps();
    BuildSocketModels();
}

cSocketMapperObject::~cSocketMapperObject() = default;

void cSocketMapperObject::SetBoxId(UBYTE boxId)
{
    std::lock_guard<std::mutex> box(mBoxMutex);
    mBoxId = boxId;
}

UBYTE cSocketMapperObject::GetBoxId() const
{
    std::lock_guard<std::mutex> box(mBoxMutex);
    return mBoxId;
}

int cSocketMapperObject::LayoutForBoxId(UBYTE boxId)
{
    // Unknown ids take the RO-7 layout without a log, so the result can index the three-entry
    // layout tables directly.
    switch (boxId)
    {
        case BOX_TYPE_DI5:
        case BOX_TYPE_KXR: return 0;
        case BOX_TYPE_ZE6: return 1;
        default: return 2;
    }
}

void cSocketMapperObject::ResetMaps()
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    // The mutex is not recursive, so code that already holds it must call ResetMapsLocked and not
    // ResetMaps.
    ResetMapsLocked();
}

void cSocketMapperObject::ResetMapsLocked()
{
    // Resetting the records also drops the patch masks of the last report, which would not match
    // the default tables filled below.
    ResetPortInfo(mAmbrexInfo);
    ResetPortInfo(mRizeZEzedInfo);

    for (int layout = 0; layout < kLayoutCount; ++layout)
    {
        DefaultLocalSources(mLocalSourceMaps[layout], layout);
        DefaultLocalSinks(mLocalSinkMaps[layout], layout);
    }

    const ULONG validPatchable = SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE;
    const ULONG sinkValidPatchable = SINK_MAP_VALID | SINK_MAP_PATCHABLE;

    ClearSourceTable(mUsbSourceMap);
    FillSources(mUsbSourceMap, 0, 31, validPatchable, 14);
    // Sockets 32 to 47 get their hardware code and index but no flags, so they count as not valid;
    // 48 and above stay cleared.
    FillSources(mUsbSourceMap, 32, 47, 0, 14);

    ClearSourceTable(mFxUnitSourceMap);
    FillSources(mFxUnitSourceMap, 0, 15, validPatchable, 5);

    ClearSourceTable(mMonitorSourceMap);
    FillSources(mMonitorSourceMap, 0, 5, validPatchable, 12);
    FillSources(mMonitorSourceMap, 6, 15, 0, 12);

    ClearSourceTable(mAmbrexSourceMap);
    // Until a port report arrives, the option-port sockets are VALID without being PATCHABLE: they
    // are listed and have a hardware index, but no capability such as phantom power is claimed for
    // them.
    FillSources(mAmbrexSourceMap, 0, MapSize - 1, SOURCE_MAP_VALID, 9);
    ClearSourceTable(mRizeZEzedSourceMap);
    FillSources(mRizeZEzedSourceMap, 0, MapSize - 1, SOURCE_MAP_VALID, 6);

    ClearSinkTable(mLuSinkMap);
    FillSinks(mLuSinkMap, 0, 19, 0, 9);
    // The valid range begins at kLuFirstSocket and ends below kLuSinkSockets. Moving one without
    // the others would give wrong labels or drop sockets from the list.
    FillSinks(mLuSinkMap, 20, 59, SINK_MAP_VALID, 9);
    FillSinks(mLuSinkMap, 60, 63, 0, 9);

    ClearSinkTable(mUsbSinkMap);
    FillSinks(mUsbSinkMap, 0, 31, sinkValidPatchable, 14);
    FillSinks(mUsbSinkMap, 32, 47, 0, 14);

    ClearSinkTable(mFxUnitSinkMap);
    FillSinks(mFxUnitSinkMap, 0, 15, sinkValidPatchable, 5);

    ClearSinkTable(mAmbrexSinkMap);
    FillSinks(mAmbrexSinkMap, 0, MapSize - 1, SINK_MAP_VALID, 9);
    ClearSinkTable(mRizeZEzedSinkMap);
    FillSinks(mRizeZEzedSinkMap, 0, MapSize - 1, SINK_MAP_VALID, 6);
}

// ---- Element look-up (map mutex held by the caller) ----

const sSourceMap* cSocketMapperObject::SourceMapElement(eRoutingType kind, UWORD index) const
{
    // This check serves all tables, which are MapSize long. The pointer returned points into the
    // live table, so the caller must keep the map mutex until it has finished with the entry, not
    // just during the call.
    if (index >= MapSize)
        return nullptr;
    switch (kind)
    {
        // GetBoxId takes the box mutex while the map mutex is held. Any code that needs both must
        // take them in this order, or two threads can deadlock.
        case ROUTING_TYPE_SOURCE_LOCAL: return &mLocalSourceMaps[LayoutForBoxId(GetBoxId())][index];
        case ROUTING_TYPE_SOURCE_TOVEL: return &mAmbrexSourceMap[index];
        case ROUTING_TYPE_SOURCE_USB: return &mUsbSourceMap[index];
        case ROUTING_TYPE_SOURCE_IOPORT: return &mRizeZEzedSourceMap[index];
        // The left kind stands for the whole monitor table, both channels included;
        // ROUTING_TYPE_SOURCE_PAFL_R ends in the default branch, with a log and null.
        case ROUTING_TYPE_SOURCE_PAFL_L: return &mMonitorSourceMap[index];
        case ROUTING_TYPE_SOURCE_FXUNIT_L: return &mFxUnitSourceMap[index];
        default: LOG_ERROR("%s Type:%u Unhandled in switch ", "SourceMapElement", unsigned(kind)); return nullptr;
    }
}

sSourceMap* cSocketMapperObject::SourceMapElement(eRoutingType kind, UWORD index)
{
    // Casting const away is allowed here because this overload runs only on a non-const object.
    return const_cast<sSourceMap*>(static_cast<const cSocketMapperObject*>(this)->SourceMapElement(kind, index));
}

const sSinkMap* cSocketMapperObject::SinkMapElement(eRoutingType kind, UWORD index) const
{
    if (index >= MapSize)
        return nullptr;
    switch (kind)
    {
        case ROUTING_TYPE_SINK_LOCAL: return &mLocalSinkMaps[LayoutForBoxId(GetBoxId())][index];
        case ROUTING_TYPE_SINK_LU: return &mLuSinkMap[index];
        case ROUTING_TYPE_SINK_TOVEL: return &mAmbrexSinkMap[index];
        case ROUTING_TYPE_SINK_USB: return &mUsbSinkMap[index];
        case ROUTING_TYPE_SINK_IOPORT: return &mRizeZEzedSinkMap[index];
        case ROUTING_TYPE_SINK_FXUNIT_L: return &mFxUnitSinkMap[index];
        default: LOG_ERROR("%s Type:%u Unhandled in switch ", "SinkMapElement", unsigned(kind)); return nullptr;
    }
}

sSinkMap* cSocketMapperObject::SinkMapElement(eRoutingType kind, UWORD index)
{
    return const_cast<sSinkMap*>(static_cast<const cSocketMapperObject*>(this)->SinkMapElement(kind, index));
}

// ---- Queries ----

bool cSocketMapperObject::SocketIsValid(eRoutingType kind, UWORD index) const
{
    switch (kind)
    {
        case ROUTING_TYPE_SINK_LOCAL:
        case ROUTING_TYPE_SINK_LU:
        case ROUTING_TYPE_SINK_TOVEL:
        case ROUTING_TYPE_SINK_USB:
        case ROUTING_TYPE_SINK_IOPORT:
        case ROUTING_TYPE_SINK_FXUNIT_L:
        {
            // The lock belongs to the sink branch alone. SourceSocketIsValid takes the same mutex
            // itself, so locking before the switch would deadlock for the source kinds.
            std::lock_guard<std::mutex> maps(mMapMutex);
            const sSinkMap* e = SinkMapElement(kind, index);
            return e && (e->mFlags & SINK_MAP_VALID);
        }
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SOURCE_IOPORT:
        case ROUTING_TYPE_SOURCE_FXUNIT_L: return SourceSocketIsValid(kind, index);
        // Unassigned is an ordinary value and gives false without a log, unlike kinds that have no
        // table here.
        case ROUTING_TYPE_UNASSIGNED: return false;
        default: LOG_ERROR("%s Type:%u Unhandled in switch ", "SocketIsValid", unsigned(kind)); return false;
    }
}

bool cSocketMapperObject::SourceSocketIsValid(eRoutingType kind, UWORD index) const
{
    // A second limit besides the VALID flag: the tables all have MapSize entries, but local
    // sources end at 58, USB at 47, and monitor and FX-unit sources at 15.
    UWORD count = 0;
    switch (kind)
    {
        case ROUTING_TYPE_SOURCE_LOCAL: count = 59; break;
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_IOPORT: count = MapSize; break;
        case ROUTING_TYPE_SOURCE_USB: count = 48; break;
        case ROUTING_TYPE_SOURCE_PAFL_L:
        case ROUTING_TYPE_SOURCE_FXUNIT_L: count = 16; break;
        default: return false;
    }
    std::lock_guard<std::mutex> maps(mMapMutex);
    const sSourceMap* e = SourceMapElement(kind, index);
    return e && (e->mFlags & SOURCE_MAP_VALID) && index < count;
}

bool cSocketMapperObject::SourceFlag(eRoutingType kind, UWORD index, ULONG flag) const
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    const sSourceMap* e = SourceMapElement(kind, index);
    // Any one bit of the given mask is enough. A missing entry counts as having no flag.
    return e && (e->mFlags & flag);
}

bool cSocketMapperObject::TypeHasPreamps(eRoutingType kind)
{
    return kind == ROUTING_TYPE_SOURCE_LOCAL || kind == ROUTING_TYPE_SOURCE_TOVEL || kind == ROUTING_TYPE_SOURCE_IOPORT;
}

bool cSocketMapperObject::SourceHasPhantomPower(eRoutingType kind, UWORD index) const
{
    // Asking for the kind first keeps other kinds away from SourceMapElement, which logs an error
    // for those without a table.
    return TypeHasPreamps(kind) && SourceFlag(kind, index, SOURCE_MAP_PHANTOM);
}

bool cSocketMapperObject::SourceHasPad(eRoutingType kind, UWORD index) const
{
    return TypeHasPreamps(kind) && SourceFlag(kind, index, SOURCE_MAP_PAD);
}

bool cSocketMapperObject::SourceHasGain(eRoutingType kind, UWORD index) const
{
    return TypeHasPreamps(kind) && SourceFlag(kind, index, SOURCE_MAP_GAIN);
}

bool cSocketMapperObject::SourceIsDigital(eRoutingType kind, UWORD index) const
{
    if (kind != ROUTING_TYPE_SOURCE_TOVEL && kind != ROUTING_TYPE_SOURCE_IOPORT)
        return false;
    return SourceFlag(kind, index, SOURCE_MAP_DIGITAL);
}

bool cSocketMapperObject::SourceIsMono(eRoutingType kind, UWORD index) const
{
    // Relies on the four socket kinds being numbered 1 to 4 in a row. Every other kind, sinks and
    // unassigned included, is reported as mono, while an index outside the table of these four
    // gives false.
    if (kind < ROUTING_TYPE_SOURCE_LOCAL || kind > ROUTING_TYPE_SOURCE_IOPORT)
        return true;
    return SourceFlag(kind, index, SOURCE_MAP_MONO);
}

bool cSocketMapperObject::SocketHardwareIndex(eRoutingType kind, UWORD index, ULONG* code, ULONG* hwIndex) const
{
    // Asked before the map mutex is taken: SocketIsValid takes it itself.
    if (!SocketIsValid(kind, index))
        return false;

    // Results are gathered in locals so that the caller's variables stay untouched when the answer
    // is false.
    ULONG c = 0;
    ULONG i = 0;
    {
        std::lock_guard<std::mutex> maps(mMapMutex);
        switch (kind)
        {
            case ROUTING_TYPE_SINK_LOCAL:
            case ROUTING_TYPE_SINK_LU:
            case ROUTING_TYPE_SINK_TOVEL:
            case ROUTING_TYPE_SINK_USB:
            case ROUTING_TYPE_SINK_IOPORT:
            {
                const sSinkMap* e = SinkMapElement(kind, index);
                // A port report may have landed since the validity check.
                if (!e || !(e->mFlags & SINK_MAP_VALID))
                    return false;
                c = e->mHardwareCode;
                i = e->mHardwareIndex;
                break;
            }
            case ROUTING_TYPE_SOURCE_LOCAL:
            case ROUTING_TYPE_SOURCE_TOVEL:
            case ROUTING_TYPE_SOURCE_USB:
            case ROUTING_TYPE_SOURCE_IOPORT:
            {
                const sSourceMap* e = SourceMapElement(kind, index);
                if (!e || !(e->mFlags & SOURCE_MAP_VALID))
                    return false;
                c = e->mHardwareCode;
                i = e->mHardwareIndex;
                break;
            }
            // FX-unit sockets can pass the validity check above and still end here: they give no
            // hardware code through this method.
            default: return false;
        }
    }
    // Either pointer may be null when the caller wants only the other value.
    if (code)
        *code = c;
    if (hwIndex)
        *hwIndex = i;
    return true;
}

bool cSocketMapperObject::CopySourceMapElement(eRoutingType kind, UWORD index, sSourceMap* out) const
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    const sSourceMap* e = SourceMapElement(kind, index);
    if (!e)
        return false;
    // The copy is made under the lock, so the caller can use it after a later report has changed
    // the table. With a null out the method only tells whether the entry exists.
    if (out)
        *out = *e;
    return true;
}

bool cSocketMapperObject::CopySinkMapElement(eRoutingType kind, UWORD index, sSinkMap* out) const
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    const sSinkMap* e = SinkMapElement(kind, index);
    if (!e)
        return false;
    if (out)
        *out = *e;
    return true;
}

// ---- Wire forms ----

void cSocketMapperObject::DeserialiseSourceEntry(const UBYTE* wire, sSourceMap& entry)
{
    // Only the low eight flag bits travel on the wire; higher bits keep their value. Flags 0x1234
    // with wire byte 0x05 become 0x1205. Wire byte 3 is not read.
    entry.mFlags = (entry.mFlags & ~ULONG(0xFF)) | wire[0];
    entry.mWord1 = wire[1];
    entry.mHardwareCode = wire[2];
    entry.mHardwareIndex = ReadLE32(wire + 4);
    entry.mWord4 = ReadLE32(wire + 8);
    entry.mWord5 = ReadLE32(wire + 12);
    entry.mWord6 = ReadLE32(wire + 16);
}

void cSocketMapperObject::DeserialiseSinkEntry(const UBYTE* wire, sSinkMap& entry)
{
    // Only three bits are taken from the wire: flags 0x18 with wire byte 0xFD become 0x1D. Bytes 2
    // and 3 are not read.
    entry.mFlags = (entry.mFlags & ~ULONG(0x07)) | (wire[0] & 0x07);
    entry.mHardwareCode = wire[1];
    entry.mHardwareIndex = ReadLE32(wire + 4);
    entry.mWord3 = ReadLE32(wire + 8);
}

void cSocketMapperObject::SerialiseSourceEntry(const sSourceMap& entry, UBYTE* wire)
{
    // The narrowing casts keep the low byte of each word, so larger values do not survive a round
    // trip.
    wire[0] = UBYTE(entry.mFlags);
    wire[1] = UBYTE(entry.mWord1);
    wire[2] = UBYTE(entry.mHardwareCode);
    wire[3] = 0;
    WriteLE32(wire + 4, entry.mHardwareIndex);
    WriteLE32(wire + 8, entry.mWord4);
    WriteLE32(wire + 12, entry.mWord5);
    WriteLE32(wire + 16, entry.mWord6);
}

void cSocketMapperObject::SerialiseSinkEntry(const sSinkMap& entry, UBYTE* wire)
{
    wire[0] = UBYTE(entry.mFlags);
    wire[1] = UBYTE(entry.mHardwareCode);
    wire[2] = 0;
    // The unused bytes are written too, so that no old buffer content ends up in the message.
    wire[3] = 0;
    WriteLE32(wire + 4, entry.mHardwareIndex);
    WriteLE32(wire + 8, entry.mWord3);
}

namespace
{

// Whole entries of a received buffer that fit a map table, with the logs for
// a buffer that is too large or ends in a part entry.
ULONG WholeEntries(const char* function, const UBYTE* buffer, UWORD size, ULONG entrySize)
{
    // An empty buffer is accepted silently, even with a null pointer; a null pointer with a size
    // is logged.
    if (size == 0)
        return 0;
    if (!buffer)
    {
        LOG_ERROR("%s pBuf null: %d bytes", function, int(size));
        return 0;
    }
    ULONG entries = size / entrySize;
    // With 20-byte entries, 2560 bytes are exactly 128 entries and pass, 2561 bytes count as too
    // large, and 45 bytes give two entries and a log about the rest. The cap at MapSize keeps the
    // loops of both callers inside their tables.
    if (entries > ULONG(MapSize) || (entries == ULONG(MapSize) && size % entrySize != 0))
    {
        LOG_ERROR("%s pBuf too large: %d bytes", function, int(size));
        entries = MapSize;
    }
    else if (size % entrySize != 0)
    {
        LOG_ERROR("%s pBuf part entry ignored: %d bytes", function, int(size));
    }
    return entries;
}

}  // namespace

void cSocketMapperObject::DeserialiseSourceMap(tSourceMapTable& map, const UBYTE* buffer, UWORD size)
{
    const ULONG entries = WholeEntries("DeserialiseSourceMap", buffer, size, SOCKET_SOURCE_ENTRY_SIZE);
    // Entries the buffer does not reach keep their previous content.
    for (ULONG i = 0; i < entries; ++i)
        DeserialiseSourceEntry(buffer + i * SOCKET_SOURCE_ENTRY_SIZE, map[i]);
}

void cSocketMapperObject::DeserialiseSinkMap(tSinkMapTable& map, const UBYTE* buffer, UWORD size)
{
    const ULONG entries = WholeEntries("DeserialiseSinkMap", buffer, size, SOCKET_SINK_ENTRY_SIZE);
    for (ULONG i = 0; i < entries; ++i)
        DeserialiseSinkEntry(buffer + i * SOCKET_SINK_ENTRY_SIZE, map[i]);
}

void cSocketMapperObject::SerialiseSourceMap(const tSourceMapTable& map, UBYTE* buffer, ULONG length)
{
    if (!buffer)
        return;
    // An entry is written only if it fits completely: with 20-byte entries, a length of 50 takes
    // two and leaves the last 10 bytes alone.
    for (ULONG i = 0; i < ULONG(MapSize) && (i + 1) * SOCKET_SOURCE_ENTRY_SIZE <= length; ++i)
        SerialiseSourceEntry(map[i], buffer + i * SOCKET_SOURCE_ENTRY_SIZE);
}

void cSocketMapperObject::SerialiseSinkMap(const tSinkMapTable& map, UBYTE* buffer, ULONG length)
{
    if (!buffer)
        return;
    for (ULONG i = 0; i < ULONG(MapSize) && (i + 1) * SOCKET_SINK_ENTRY_SIZE <= length; ++i)
        SerialiseSinkEntry(map[i], buffer + i * SOCKET_SINK_ENTRY_SIZE);
}

void cSocketMapperObject::SerialiseDefaultSourceMap(UBYTE* buffer, ULONG length)
{
    if (!buffer)
        return;
    // The length alone decides how many entries are written; there is no table behind this and no
    // MapSize limit.
    for (ULONG offset = 0; offset + SOCKET_SOURCE_ENTRY_SIZE <= length; offset += SOCKET_SOURCE_ENTRY_SIZE)
    {
        UBYTE* p = buffer + offset;
        p[0] = SOURCE_MAP_PHANTOM | SOURCE_MAP_PAD | SOURCE_MAP_GAIN | SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE;
        p[1] = 2;
        p[2] = 0;
        p[3] = 0;
        // The hardware index is simply the entry number, 0, 1, 2 and so on.
        WriteLE32(p + 4, offset / SOCKET_SOURCE_ENTRY_SIZE);
        std::memset(p + 8, 0, 12);
    }
}

void cSocketMapperObject::SerialiseDefaultSinkMap(UBYTE* buffer, ULONG length)
{
    if (!buffer)
        return;
    for (ULONG offset = 0; offset + SOCKET_SINK_ENTRY_SIZE <= length; offset += SOCKET_SINK_ENTRY_SIZE)
    {
        UBYTE* p = buffer + offset;
        // One 32-bit write covers the flag byte, the hardware code byte and the two unused bytes.
        WriteLE32(p, SINK_MAP_VALID | SINK_MAP_PATCHABLE);
        WriteLE32(p + 4, offset / SOCKET_SINK_ENTRY_SIZE);
        WriteLE32(p + 8, 0);
    }
}

void cSocketMapperObject::SerialiseDefaultSyncReply(UBYTE* payload, bool flag)
{
    if (!payload)
        return;
    // There is no length parameter: the buffer must hold SOCKET_MAPPER_SYNC_REPLY_SIZE bytes, as
    // ApplySyncReply expects. Only the fields named here and the two blocks are written, so any
    // other byte keeps what the caller put there.
    payload[SYNC_REPLY_AMBREX_PORT_TYPE] = 2;
    payload[SYNC_REPLY_AMBREX_LU_FLAG] = flag ? 1 : 0;
    SerialiseDefaultSourceMap(payload + SYNC_REPLY_AMBREX_BLOCK, SOCKET_SOURCE_BLOCK_SIZE);
    SerialiseDefaultSinkMap(payload + SYNC_REPLY_AMBREX_BLOCK + SOCKET_SOURCE_BLOCK_SIZE, SOCKET_SINK_BLOCK_SIZE);
    payload[SYNC_REPLY_RIZE_CARD_PRESENT] = 1;
    payload[SYNC_REPLY_RIZE_CARD_ID] = 0;
    // As the port type is not 0, SetRizeZEzedMaps names this port from its type ("VY") and does
    // not look at the card id.
    payload[SYNC_REPLY_RIZE_PORT_TYPE] = 2;
    payload[SYNC_REPLY_RIZE_LU_FLAG] = flag ? 1 : 0;
    SerialiseDefaultSourceMap(payload + SYNC_REPLY_RIZE_BLOCK, SOCKET_SOURCE_BLOCK_SIZE);
    SerialiseDefaultSinkMap(payload + SYNC_REPLY_RIZE_BLOCK + SOCKET_SOURCE_BLOCK_SIZE, SOCKET_SINK_BLOCK_SIZE);
}

// ---- Option-port reports ----

void cSocketMapperObject::FillPortMasks(sOptionPortInfo& info, const tSourceMapTable& sources,
                                        const tSinkMapTable& sinks)
{
    for (int w = 0; w < 4; ++w)
    {
        // The bits are only ORed in below, so the words must start at zero.
        info.mSourceMask[w] = 0;
        info.mSinkMask[w] = 0;
    }
    for (int i = 0; i < MapSize; ++i)
    {
        // One bit per socket, 32 to a word: socket 37 is bit 5 of word 1. PATCHABLE decides, not
        // VALID.
        if (sources[i].mFlags & SOURCE_MAP_PATCHABLE)
            info.mSourceMask[i / 32] |= ULONG(1) << (i % 32);
        if (sinks[i].mFlags & SINK_MAP_PATCHABLE)
            info.mSinkMask[i / 32] |= ULONG(1) << (i % 32);
    }
}

bool cSocketMapperObject::SetPortMaps(const char* function, const UBYTE* block, UWORD size, sOptionPortInfo record,
                                      sOptionPortInfo& info, tSourceMapTable& sources, tSinkMapTable& sinks)
{
    // Checked before anything is written, so a refused report leaves the tables and the port
    // record as they were.
    if (!block || size < SOCKET_MAP_BLOCK_SIZE)
    {
        LOG_ERROR("%s map block too short: %d bytes", function, int(size));
        return false;
    }
    // One lock spans both tables and the record, so a reader never sees the masks of one report
    // beside the entries of another.
    std::lock_guard<std::mutex> maps(mMapMutex);
    DeserialiseSourceMap(sources, block, SOCKET_SOURCE_BLOCK_SIZE);
    DeserialiseSinkMap(sinks, block + SOCKET_SOURCE_BLOCK_SIZE, SOCKET_SINK_BLOCK_SIZE);
    // Must follow both deserialise calls, since the masks are computed from the new flags.
    FillPortMasks(record, sources, sinks);
    info = record;
    return true;
}

bool cSocketMapperObject::SetAmbrexMaps(const UBYTE* block, UWORD size, UBYTE portType, bool personalMixing)
{
    // This port has no card, so card presence and id are fixed to false and 0. The empty masks are
    // filled in by SetPortMaps.
    return SetPortMaps("SetAmbrexMaps", block, size,
                       {false, 0, portType, personalMixing, OptionPortTypeName(portType), {}, {}}, mAmbrexInfo,
                       mAmbrexSourceMap, mAmbrexSinkMap);
}

bool cSocketMapperObject::SetRizeZEzedMaps(const UBYTE* block, UWORD size, bool cardPresent, UBYTE cardId,
                                           UBYTE portType, bool personalMixing)
{
    // The card gives the name only when the port type is 0: type 0 with card 0x2A present reads
    // "MADI", type 2 reads "VY" whatever the card, and type 0 without a card reads "Not
    // Connected".
    const char* name = (portType == 0 && cardPresent) ? OptionCardTypeName(cardId) : OptionPortTypeName(portType);
    return SetPortMaps("SetRizeZEzedMaps", block, size, {cardPresent, cardId, portType, personalMixing, name, {}, {}},
                       mRizeZEzedInfo, mRizeZEzedSourceMap, mRizeZEzedSinkMap);
}

bool cSocketMapperObject::ApplySyncReply(const UBYTE* payload, ULONG length)
{
    if (!payload || length < SOCKET_MAPPER_SYNC_REPLY_SIZE)
    {
        LOG_ERROR("%s payload too short: %u bytes", "ApplySyncReply", unsigned(length));
        return false;
    }
    // Each port is updated under its own lock, so a reader between the two calls can see this port
    // new and the other one still old.
    SetAmbrexMaps(payload + SYNC_REPLY_AMBREX_BLOCK, SOCKET_MAP_BLOCK_SIZE, payload[SYNC_REPLY_AMBREX_PORT_TYPE],
                  payload[SYNC_REPLY_AMBREX_LU_FLAG] != 0);
    SetRizeZEzedMaps(payload + SYNC_REPLY_RIZE_BLOCK, SOCKET_MAP_BLOCK_SIZE, payload[SYNC_REPLY_RIZE_CARD_PRESENT] != 0,
                     payload[SYNC_REPLY_RIZE_CARD_ID], payload[SYNC_REPLY_RIZE_PORT_TYPE],
                     payload[SYNC_REPLY_RIZE_LU_FLAG] != 0);
    return true;
}

sOptionPortInfo cSocketMapperObject::GetAmbrexPortInfo() const
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    return mAmbrexInfo;
}

sOptionPortInfo cSocketMapperObject::GetRizeZEzedInfo() const
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    return mRizeZEzedInfo;
}

// ---- Display models ----

void cSocketMapperObject::BuildSocketModels()
{
    std::lock_guard<std::mutex> maps(mMapMutex);
    // The vectors are emptied and refilled in place, so pointers handed out by SinkModelLocal and
    // SourceModelForBoxId go on pointing to the same vectors.
    for (auto& model : mModels)
        model.clear();

    auto sinkModel = [](std::vector<sSocketModelElement>& model, const tSinkMapTable& map, UWORD candidates,
                        bool filter, const char* (*label)(int), const char* (*pair)(int))
    {
        for (UWORD s = 0; s < candidates; ++s)
        {
            if (filter && !(map[s].mFlags & SINK_MAP_VALID))
                continue;
            const char* name = label(s);
            // Without a pair function the single name is used for both texts.
            model.push_back({s, name, pair ? pair(s) : name, false});
        }
    };
    auto sourceModel = [](std::vector<sSocketModelElement>& model, const tSourceMapTable& map, UWORD candidates,
                          bool filter, bool monoFromMap, const char* (*label)(int), const char* (*pair)(int))
    {
        for (UWORD s = 0; s < candidates; ++s)
        {
            if (filter && !(map[s].mFlags & SOURCE_MAP_VALID))
                continue;
            // The map's MONO flag is used for the local models only; the others are listed as not
            // mono whatever their tables say.
            const bool mono = monoFromMap && (map[s].mFlags & SOURCE_MAP_MONO);
            model.push_back({s, label(s), pair(s), mono});
        }
    };

    // Depends on the DI5, ZE6 and RO7 model constants following each other in layout order; the
    // same holds for the source loop below.
    for (int layout = 0; layout < kLayoutCount; ++layout)
        sinkModel(mModels[MODEL_SINK_LOCAL_DI5 + layout], mLocalSinkMaps[layout], kLocalSinkSockets, true,
                  LocalSinkLabel, LocalSinkPairLabel);
    // With the filter off every candidate is listed, so the position in this model equals the
    // socket number. SocketModelElement relies on this for local sockets.
    sinkModel(mModels[MODEL_SINK_LOCAL_ALL], mLocalSinkMaps[2], kLocalSinkSockets, false, LocalSinkLabel,
              LocalSinkPairLabel);
    for (int layout = 0; layout < kLayoutCount; ++layout)
        sourceModel(mModels[MODEL_SOURCE_LOCAL_DI5 + layout], mLocalSourceMaps[layout], kLocalSourceSockets, true, true,
                    LocalSourceLabel, LocalSourcePairLabel);
    // Sockets 0 to 19 are not valid by default and are filtered out, so position 0 is then socket
    // 20 with label "1".
    sinkModel(mModels[MODEL_SINK_LU], mLuSinkMap, kLuSinkSockets, true, LuLabel, nullptr);
    sinkModel(mModels[MODEL_SINK_TOVEL], mAmbrexSinkMap, MapSize, true, NumberLabel, nullptr);
    sinkModel(mModels[MODEL_SINK_USB], mUsbSinkMap, MapSize, true, NumberLabel, nullptr);
    sinkModel(mModels[MODEL_SINK_IOPORT], mRizeZEzedSinkMap, MapSize, true, NumberLabel, nullptr);
    sinkModel(mModels[MODEL_SINK_FXUNIT], mFxUnitSinkMap, MapSize, true, NumberLabel, nullptr);
    sourceModel(mModels[MODEL_SOURCE_LOCAL_ALL], mLocalSourceMaps[2], kLocalSourceSockets, false, true,
                LocalSourceLabel, LocalSourcePairLabel);
    sourceModel(mModels[MODEL_SOURCE_TOVEL], mAmbrexSourceMap, MapSize, true, false, NumberLabel, PairLabel);
    sourceModel(mModels[MODEL_SOURCE_USB], mUsbSourceMap, MapSize, true, false, NumberLabel, PairLabel);
    sourceModel(mModels[MODEL_SOURCE_IOPORT], mRizeZEzedSourceMap, MapSize, true, false, NumberLabel, PairLabel);
    sourceModel(mModels[MODEL_SOURCE_FXUNIT], mFxUnitSourceMap, MapSize, true, false, NumberLabel, PairLabel);
    sourceModel(mModels[MODEL_SOURCE_MONITOR], mMonitorSourceMap, MapSize, true, false, MonitorLabel, MonitorPairLabel);
}

const std::vector<sSocketModelElement>* cSocketMapperObject::SinkModelLocal() const
{
    // Read once, so that the logged id is the one the choice was made on.
    const UBYTE boxId = GetBoxId();
    switch (boxId)
    {
        case BOX_TYPE_DI5:
        case BOX_TYPE_KXR: return &mModels[MODEL_SINK_LOCAL_DI5];
        case BOX_TYPE_ZE6: return &mModels[MODEL_SINK_LOCAL_ZE6];
        case BOX_TYPE_RO7: return &mModels[MODEL_SINK_LOCAL_RO7];
        default:
            LOG_ERROR("%s Unexpected BoxId:%d", "SinkModelLocal", int(boxId));
            return &mModels[MODEL_SINK_LOCAL_RO7];
    }
}

const std::vector<sSocketModelElement>* cSocketMapperObject::SourceModelForBoxId(UBYTE boxId) const
{
    switch (boxId)
    {
        case BOX_TYPE_DI5:
        case BOX_TYPE_KXR: return &mModels[MODEL_SOURCE_LOCAL_DI5];
        case BOX_TYPE_ZE6: return &mModels[MODEL_SOURCE_LOCAL_ZE6];
        case BOX_TYPE_RO7: return &mModels[MODEL_SOURCE_LOCAL_RO7];
        default:
            // The text names SourceModelLocal, but the look-up by socket number can also reach
            // this log.
            LOG_ERROR("%s Unexpected BoxId:%d", "SourceModelLocal", int(boxId));
            return &mModels[MODEL_SOURCE_LOCAL_RO7];
    }
}

const std::vector<sSocketModelElement>* cSocketMapperObject::SourceModelLocal() const
{
    return SourceModelForBoxId(GetBoxId());
}

UBYTE cSocketMapperObject::ReverseLookUpForBoxId(UBYTE boxId, UBYTE socket) const
{
    // The numbered inputs open the list in order, so their socket number is already their
    // position.
    if (socket < 48)
        return socket;
    const std::vector<sSocketModelElement>& model = *SourceModelForBoxId(boxId);
    const sBoxModelInfo* info = cBoxInfo::GetModelInfoForModel(boxId);
    // The search skips the numbered inputs. With the default DI-5 table the list is 0 to 15, 48 to
    // 53 and 58, so socket 48 is found at position 16 and Talk at 22. An id without a record
    // searches from the front.
    const size_t first = info ? info->mStripsPerLayer : 0;
    for (size_t pos = first; pos < model.size(); ++pos)
    {
        if (model[pos].mIndex == socket)
            return UBYTE(pos);
    }
    LOG_ERROR("%s Socket:%d not found!", "SourceSocketReverseLookUp", int(socket));
    return socket;
}

UBYTE cSocketMapperObject::SourceSocketReverseLookUp(eRoutingType kind, UBYTE socket) const
{
    if (kind != ROUTING_TYPE_SOURCE_LOCAL)
        return socket;
    return ReverseLookUpForBoxId(GetBoxId(), socket);
}

const char* cSocketMapperObject::SourceNameLocal(UBYTE socket, UBYTE which) const
{
    // One reading of the box id, so the position and the model agree.
    const UBYTE boxId = GetBoxId();
    const UBYTE pos = ReverseLookUpForBoxId(boxId, socket);
    const std::vector<sSocketModelElement>& model = *SourceModelForBoxId(boxId);
    // A socket that was not found comes back as its own number, which can lie past the end of the
    // list: 54 on a DI-5 has no entry among the 23 and gives the empty text.
    if (pos >= model.size())
        return kEmpty;
    switch (which)
    {
        case 0: return model[pos].mName;
        case 1: return model[pos].mPairName;
        default: return kEmpty;
    }
}

sSocketModelElement cSocketMapperObject::SocketModelElement(eRoutingType kind, UWORD position) const
{
    eSocketModel m;
    switch (kind)
    {
        // Local kinds use the unfiltered models, so the result does not depend on the box id,
        // unlike SourceNameLocal.
        case ROUTING_TYPE_SOURCE_LOCAL: m = MODEL_SOURCE_LOCAL_ALL; break;
        case ROUTING_TYPE_SOURCE_TOVEL: m = MODEL_SOURCE_TOVEL; break;
        case ROUTING_TYPE_SOURCE_USB: m = MODEL_SOURCE_USB; break;
        case ROUTING_TYPE_SOURCE_IOPORT: m = MODEL_SOURCE_IOPORT; break;
        case ROUTING_TYPE_SOURCE_PAFL_L: m = MODEL_SOURCE_MONITOR; break;
        case ROUTING_TYPE_SOURCE_FXUNIT_L: m = MODEL_SOURCE_FXUNIT; break;
        case ROUTING_TYPE_SINK_LOCAL: m = MODEL_SINK_LOCAL_ALL; break;
        case ROUTING_TYPE_SINK_LU: m = MODEL_SINK_LU; break;
        case ROUTING_TYPE_SINK_TOVEL: m = MODEL_SINK_TOVEL; break;
        case ROUTING_TYPE_SINK_USB: m = MODEL_SINK_USB; break;
        case ROUTING_TYPE_SINK_IOPORT: m = MODEL_SINK_IOPORT; break;
        case ROUTING_TYPE_SINK_FXUNIT_L: m = MODEL_SINK_FXUNIT; break;
        default: return kEmptyElement;
    }
    const std::vector<sSocketModelElement>& model = mModels[m];
    // The argument is a position in the list, not a socket number. Past the end the caller gets an
    // element with empty texts, the same as for a kind without a model.
    return position < model.size() ? model[position] : kEmptyElement;
}
