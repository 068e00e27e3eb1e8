// The parsed form of the whole mirrored console state (sNVData) and its
// records: file header, mixer configuration, layer banks, DCA and mute-group
// records, sends, preamps, routes, monitor and mixer switches, soft keys and
// rotaries, option flags, the recall filter (sNVSceneFilter), FX units, meter
// thresholds, mic mixer, control selections, analysers, cue list and control
// setup.  Also the image constants (NV_IMAGE_SIZE, NV_SENTINEL, the offsets of
// every region), the per-record converters, the look-ups on a state, and the
// route operations a scene recall uses with its own scratch tables.
#pragma once

#include "mirror/state/nvchannel.h"
#include "protocol/wire/types.h"

#include <cstddef>

// ---------------------------------------------------------------------------
// Image constants

constexpr size_t NV_IMAGE_SIZE = 131072;
// Sentinel n (1-14) holds NV_SENTINEL + n.
constexpr ULONG NV_SENTINEL = 0xA5A5A500u;
constexpr int NV_NUM_SENTINELS = 14;
constexpr ULONG NVSentinelValue(int n) { return NV_SENTINEL + ULONG(n); }
// Image offset of sentinel n is NV_SENTINEL_OFFSETS[n - 1].
constexpr ULONG NV_SENTINEL_OFFSETS[NV_NUM_SENTINELS] = {
    56, 880, 41876, 42648, 43420, 80024, 81288, 83036, 83060, 83096, 84572, 84600, 87400, 89900,
};

// File kinds (first header byte).
constexpr ULONG NV_KIND_STATE = 0xB5;  // current state, show and templates
constexpr ULONG NV_KIND_SCENE = 0xA1;  // scene file on disk
// Format word of every current image.
constexpr ULONG NV_FORMAT_WORD = 4;

// Region offsets of the state image.
enum : size_t
{
    NV_OFS_HEADER = 0,
    NV_OFS_VERSION = 12,
    NV_OFS_FORMAT = 16,
    NV_OFS_NAME = 20,
    NV_OFS_RESERVED = 52,
    NV_OFS_MIXER_CONFIG = 60,
    NV_OFS_STEREO_WORDS = 72,
    NV_OFS_LAYERS = 104,
    NV_OFS_CHANNELS = 884,
    NV_OFS_DCA = 41880,
    NV_OFS_MUTE_GROUPS = 42652,
    NV_OFS_SENDS = 43424,
    NV_OFS_LOCAL_PREAMPS = 80028,
    NV_OFS_LINK_PREAMPS = 80264,
    NV_OFS_IO_PREAMPS = 80776,
    NV_OFS_LOCAL_SINKS = 81292,
    NV_OFS_PM_SINKS = 81468,
    NV_OFS_LINK_SINKS = 81724,
    NV_OFS_USB_SINKS = 82236,
    NV_OFS_IO_SINKS = 82428,
    NV_OFS_FX_INPUTS = 82940,
    NV_OFS_MONITOR_BLOCK = 83040,
    NV_OFS_MIXER_SWITCHES = 83064,
    NV_OFS_SOFT_KEYS = 83100,
    NV_OFS_SOFT_ROTARIES = 83356,
    NV_OFS_SURFACE_RECORDS = 84380,
    NV_OFS_OPTION_FLAGS = 84576,
    NV_OFS_GLOBAL_FILTER = 84604,
    NV_OFS_SCENE_FILTER = 86000,
    NV_OFS_AFTER_FILTERS = 87396,
    NV_OFS_FX = 87404,
    NV_OFS_MONITOR_WORD = 89868,
    NV_OFS_METER_THRESHOLDS = 89870,
    NV_OFS_AMM = 89904,
    NV_OFS_AMM_WORD = 90080,
    NV_OFS_CONTROL_SELECTIONS = 90084,
    NV_OFS_DIGITAL_SOCKETS = 90148,
    NV_OFS_SWITCH_BYTES = 90660,
    NV_OFS_RTA = 90672,
    NV_OFS_WORD_BEFORE_CUES = 90696,
    NV_OFS_CUES = 90700,
    NV_OFS_CROSSFADE_TIMES = 93100,
    NV_OFS_CONTROL_SETUP = 93700,
    NV_OFS_CONTENT_END = 97372,  // first byte after the content
    NV_OFS_KIND_FILL = 93704,    // from here the fill depends on the kind
    NV_OFS_CRC_START = 20,
    NV_OFS_CHECKSUM = 131068,
};

// Record sizes in the image.
enum : size_t
{
    NV_FILE_HEADER_SIZE = 12,
    NV_LAYER_BANK_IMAGE_SIZE = 97,
    NV_DCA_IMAGE_SIZE = 24,
    NV_MUTE_GROUP_IMAGE_SIZE = 24,
    NV_SEND_IMAGE_SIZE = 6,
    NV_PREAMP_IMAGE_SIZE = 4,
    NV_ROUTING_IMAGE_SIZE = 4,
    NV_FX_INPUT_IMAGE_SIZE = 6,
    NV_MIXER_SWITCHES_IMAGE_SIZE = 30,
    NV_SOFT_KEY_IMAGE_SIZE = 8,
    NV_SOFT_ROTARY_IMAGE_SIZE = 32,
    NV_SURFACE_RECORD_IMAGE_SIZE = 12,
    NV_OPTION_FLAGS_IMAGE_SIZE = 24,
    NV_SCENE_FILTER_SIZE = 1396,
    NV_FX_IMAGE_SIZE = 154,
    NV_METER_THRESHOLD_IMAGE_SIZE = 6,
    NV_AMM_IMAGE_SIZE = 176,
    NV_CONTROL_SELECTION_IMAGE_SIZE = 4,
    NV_RTA_IMAGE_SIZE = 12,
    NV_CUE_ENTRY_IMAGE_SIZE = 8,
    NV_CONTROL_SETUP_SIZE = 612,
};

// Counts.
enum : int
{
    NV_NUM_LAYER_BANKS = 8,
    NV_NUM_LAYER_STRIPS = 32,
    NV_NUM_DCAS = 32,
    NV_NUM_MUTE_GROUPS = 32,
    NV_NUM_SEND_SLOTS = 50,  // slot i feeds mix channel 72 + i
    NV_NUM_LOCAL_PREAMPS = 59,
    NV_NUM_LINK_PREAMPS = 128,
    NV_NUM_IO_PREAMPS = 128,
    NV_NUM_LOCAL_SINKS = 44,
    NV_NUM_PM_SINKS = 64,
    NV_NUM_LINK_SINKS = 128,
    NV_NUM_USB_SINKS = 48,
    NV_NUM_IO_SINKS = 128,
    NV_NUM_FX_INPUTS = 16,
    NV_NUM_MONITOR_ROUTES = 5,
    NV_NUM_SOFT_KEYS = 32,
    NV_NUM_SOFT_ROTARIES = 32,
    NV_NUM_SURFACE_RECORDS = 16,
    NV_NUM_FX_UNITS = 16,
    NV_NUM_FX_PARAMS = 48,
    NV_NUM_METER_THRESHOLDS = 5,
    NV_NUM_AMM_CHANNELS = 48,
    NV_NUM_CONTROL_SELECTIONS = 16,
    NV_NUM_DIGITAL_SOCKETS = 128,
    NV_NUM_SWITCH_BYTES = 12,
    NV_NUM_RTAS = 2,
    NV_NUM_CUES = 300,
    NV_NUM_SCENES = 300,
    NV_NUM_CONTROL_SETUPS = 6,
    NV_NUM_CONTROL_SLOTS = 48,
    NV_NUM_ROUTING_TYPES = 47,  // eRoutingType 0-46
};

// ---------------------------------------------------------------------------
// Records

// The twelve header bytes common to state images and library records.
struct sNVFileHeader
{
    ULONG kind;     // byte 0: 0xB5 state/show/template, 0xA1 scene file
    ULONG subKind;  // byte 1
    UBYTE byte2;    // 0xFE in the templates
    UBYTE byte3;    // 0xFF in the templates
    UWORD word4;    // 0xFFFF in the templates
    UWORD word6;    // 0xFFFF in the templates
    ULONG long8;    // 0xFFFFFFFF in the templates
};

struct sNVVersion
{
    UBYTE major;
    UBYTE minor;
    UBYTE patch;
    UBYTE fourth;
};

struct sNVMixerConfig
{
    UBYTE config[10];  // configuration bytes (config[1] is DEST_MIXER_CONFIG parameter 12)
    ULONG stereo[8];   // 0-3 input stereo-link words, 4-7 mix stereo words
};

struct sNVLayerStrip
{
    ULONG type;  // 0 empty, 1 channel, 2 DCA, 3 (image holds the low byte)
    UBYTE index;
    UBYTE flag;
};

struct sNVLayerBank
{
    UBYTE flag;
    sNVLayerStrip strips[NV_NUM_LAYER_STRIPS];
};

struct sNVDCA
{
    sNVColour colour;
    UWORD level;    // gain code, DEST_MIXER parameter 30
    UBYTE mute;     // DEST_MIXER parameter 28
    char name[13];  // six characters, terminator, six further bytes
};

struct sNVMuteGroup
{
    sNVColour colour;
    UBYTE mute;     // DEST_MIXER parameter 26
    char name[13];  // six characters, terminator, six further bytes
};

// Bits of sNVSend::flags.
enum : UBYTE
{
    NV_SEND_FLAG_PRE = 0x01,       // DEST_MIXER parameter 15
    NV_SEND_FLAG_ASSIGNED = 0x02,  // DEST_MIXER parameter 13
};

struct sNVSend
{
    UWORD level;  // gain code, DEST_MIXER parameter 14
    UWORD pan;    // DEST_MIXER parameter 16 (37 default)
    UBYTE flags;  // NV_SEND_FLAG_*; the other bits carried
    UBYTE extra;  // carried
};

struct sNVPreamp
{
    UWORD gain;     // DEST_PREAMP parameter 12
    UBYTE phantom;  // parameter 13
    UBYTE pad;      // parameter 14
};

struct sNVFXInput
{
    sNVRouting route;  // source of the FX unit's input
    UBYTE carried[2];
};

struct sNVMonitorBlock
{
    sNVRouting routes[NV_NUM_MONITOR_ROUTES];  // 2-4: sink types 40, 41, 42
};

struct sNVMixerSwitches
{
    UBYTE mixerParam19;      // 0  DEST_MIXER parameter 19
    UBYTE mixerSwitches;     // 1  bit 0 p21, 1 p20, 2 p23, 3 p22, 4 p24
    UWORD monitorParam28;    // 2
    UWORD monitorParam29;    // 4
    UBYTE monitorParam30;    // 6
    UBYTE monitorParam27;    // 7
    UWORD carried8;          // 8
    UWORD carried10;         // 10
    UBYTE carried12[2];      // 12
    UWORD monitorParam22;    // 14
    UWORD monitorParam24;    // 16
    UWORD monitorParam25;    // 18
    UWORD carried20;         // 20
    UWORD paflDelay;         // 22 DEST_DELAY parameter 14
    UBYTE monitorSwitches;   // 24 bit 1 p14, 2 p15, 3 p16, 4 p19, 5 p18, 6 p17, 7 p20
    UBYTE monitorSwitches2;  // 25 bit 0 DEST_MONITOR parameter 23
    UBYTE carried26[4];      // 26
};

struct sNVSoftKey
{
    UWORD index;
    UBYTE type;
    UBYTE subtype;
    ULONG value;
};

// Laid out as in the image (name 0, word 16, byte 20, assignment 24, word 28).
struct sNVSoftRotary
{
    char name[13];
    ULONG value16;
    UBYTE byte20;
    alignas(4) UBYTE assignment[4];  // DEST_SOFTROTARY parameter 14 (type, subtype, value, key function)
    ULONG value28;
};

// One of the sixteen 12-byte control records after the soft rotaries.
struct sNVSurfaceRecord
{
    UWORD word0;
    UBYTE byte2;
    UBYTE byte3;
    ULONG long4;
    UBYTE byte8;
    UBYTE flag9;  // bool
};

struct sNVOptionWords
{
    UWORD carried[5];
    UWORD sceneManagerFlags;  // bit 13 cue list active, bit 14 auto increment
};

struct sNVOptionFlags
{
    UBYTE carried[3];
    UBYTE usbFlags;      // bit 0 DEST_KXUDRIVE_USB parameter 18
    UBYTE libraryFlags;  // bits 0-3: DEST_LIBRARYMANAGER parameters 32, 34, 35, 36
    sNVOptionWords words;
    ULONG flags17;  // bits 0-16 used
};

// The recall filter, 1396 bytes in memory as in the image.  A set bit
// protects the live value from a recall.  The struct is packed to 4 bytes, so
// declare a filter of your own as `alignas(8) sNVSceneFilter f;` (or on the
// heap) before taking references to its 64-bit channel words; the two in
// sNVData are 8-aligned.
#pragma pack(push, 4)
struct sNVSceneFilter
{
    u64 channelBits[NV_NUM_CHANNELS];  // 0    bit 63 always 0
    ULONG globalBits;                  // 976  mask 0x07FFC0FF
    ULONG fxUnitBits[16];              // 980  bits 0-3
    ULONG muteGroupBits[32];           // 1044 12-bit field
    ULONG dcaBits[32];                 // 1172 13-bit field
    UBYTE softKeyBits[32];             // 1300 bit 0
    UBYTE softRotaryBits[32];          // 1332 bits 0-2
    UBYTE controlRecordBits[16];       // 1364 bit 0
    ULONG mixerSwitchBits;             // 1380 bits 0-5
    ULONG spareBits4;                  // 1384 bits 0-3
    ULONG spareBits1;                  // 1388 bit 0
    ULONG recallBits;                  // 1392 flag byte (the image keeps the low byte)
};
#pragma pack(pop)
static_assert(sizeof(sNVSceneFilter) == NV_SCENE_FILTER_SIZE);
constexpr ULONG NV_FILTER_GLOBAL_MASK = 0x07FFC0FFu;

struct sNVFX
{
    UBYTE carried0;                  // 0
    UBYTE progType;                  // 1 eIFXDSPProgType
    char name[17];                   // 2 preset name: 16 characters and a terminator
    UBYTE carried19[2];              // 19
    UWORD params[NV_NUM_FX_PARAMS];  // 22
    UBYTE carried118[32];            // 118
    UWORD level150;                  // DEST_FX parameter 14
    UWORD level152;                  // DEST_FX parameter 13
};

struct sNVMeterThreshold
{
    UWORD level;   // level code
    UWORD colour;  // colour index
    UWORD intensity;
};

struct sNVAMM
{
    u64 masks[2];
    UWORD gains[NV_NUM_AMM_CHANNELS];     // 0x8000 default
    UWORD freqs[2];                       // side-chain filter frequency codes
    UBYTE channels[NV_NUM_AMM_CHANNELS];  // 255 = no channel
    UBYTE count;
    UBYTE switches[3];  // bools
    ULONG carried;
};

// A control selection (one per gang); bits 0-19 travel, bits 0-11 select
// control blocks.
union uControlSelection
{
    ULONG value;
};

struct sNVRTA
{
    UBYTE switches;  // bit 2 p24, bit 4 p25, bits 5-6 p26; other bits carried
    UBYTE carried1;
    UWORD param20;
    UWORD param19;
    UWORD param22;
    UBYTE param21;
    UBYTE param13;
    UBYTE value[2];  // value bytes of parameters 12 and 18 (byte 1 also parameter 17)
};

struct sNVCueEntry
{
    UBYTE hundredths;
    UBYTE tenths;
    UWORD cueNumber;
    UWORD scene;  // 0xFFFF = none
};

struct sNVControlSlot
{
    UBYTE control;  // assigned control
    UBYTE byte1;    // high five bits of message byte 4
    UBYTE type;     // 255 = empty
    UBYTE carried3;
    ULONG value;
    ULONG carried8;
};

struct sNVControlSetup
{
    sNVControlSlot entries[NV_NUM_CONTROL_SLOTS];  // ("slots" is a Qt keyword)
    char name[24];
    ULONG word600;
    UBYTE tail[8];
};
static_assert(sizeof(sNVControlSetup) == NV_CONTROL_SETUP_SIZE);

// ---------------------------------------------------------------------------
// The state

struct sNVData
{
    sNVFileHeader header;
    sNVVersion version;
    ULONG format;
    char name[32];
    UBYTE reserved;
    ULONG sentinel1;
    sNVMixerConfig mixerConfig;
    sNVLayerBank layers[NV_NUM_LAYER_BANKS];
    ULONG sentinel2;
    sNVChannel channels[NV_NUM_CHANNELS];
    ULONG sentinel3;
    sNVDCA dcas[NV_NUM_DCAS];
    ULONG sentinel4;
    sNVMuteGroup muteGroups[NV_NUM_MUTE_GROUPS];
    ULONG sentinel5;
    sNVSend sends[NV_NUM_CHANNELS][NV_NUM_SEND_SLOTS];
    ULONG sentinel6;
    sNVPreamp localPreamps[NV_NUM_LOCAL_PREAMPS];
    sNVPreamp linkPreamps[NV_NUM_LINK_PREAMPS];
    sNVPreamp ioPreamps[NV_NUM_IO_PREAMPS];
    ULONG sentinel7;
    sNVRouting localSinks[NV_NUM_LOCAL_SINKS];  // sink type 26
    sNVRouting pmSinks[NV_NUM_PM_SINKS];        // 27
    sNVRouting linkSinks[NV_NUM_LINK_SINKS];    // 28
    sNVRouting usbSinks[NV_NUM_USB_SINKS];      // 29
    sNVRouting ioSinks[NV_NUM_IO_SINKS];        // 30
    sNVFXInput fxInputs[NV_NUM_FX_INPUTS];      // 43
    ULONG sentinel8;
    sNVMonitorBlock monitorBlock;
    ULONG sentinel9;
    sNVMixerSwitches mixerSwitches;
    ULONG sentinel10;
    sNVSoftKey softKeys[NV_NUM_SOFT_KEYS];
    sNVSoftRotary softRotaries[NV_NUM_SOFT_ROTARIES];
    sNVSurfaceRecord surfaceRecords[NV_NUM_SURFACE_RECORDS];
    ULONG sentinel11;
    sNVOptionFlags optionFlags;
    ULONG sentinel12;
    alignas(8) sNVSceneFilter globalFilter;  // 8-aligned so channelBits may be referenced
    alignas(8) sNVSceneFilter sceneFilter;
    UBYTE afterFilters;
    ULONG sentinel13;
    sNVFX fx[NV_NUM_FX_UNITS];
    UWORD monitorWord;  // DEST_MONITOR parameter 34
    sNVMeterThreshold meterThresholds[NV_NUM_METER_THRESHOLDS];
    ULONG sentinel14;
    sNVAMM amm;
    UBYTE ammWord[2];  // the word after the mic mixer block (0x04, 0x06 default)
    uControlSelection controlSelections[NV_NUM_CONTROL_SELECTIONS];
    UBYTE linkSourceDigital[NV_NUM_DIGITAL_SOCKETS];
    UBYTE linkSinkDigital[NV_NUM_DIGITAL_SOCKETS];
    UBYTE ioSourceDigital[NV_NUM_DIGITAL_SOCKETS];
    UBYTE ioSinkDigital[NV_NUM_DIGITAL_SOCKETS];
    UBYTE switchBytes[NV_NUM_SWITCH_BYTES];
    sNVRTA rta[NV_NUM_RTAS];
    UWORD wordBeforeCues;  // 0x9400 default
    sNVCueEntry cues[NV_NUM_CUES];
    UWORD crossfadeTimes[NV_NUM_SCENES];
    sNVControlSetup controlSetup[NV_NUM_CONTROL_SETUPS];
};

// Puts the fourteen sentinel values into a state.
void SetNVSentinels(sNVData& data);

// ---------------------------------------------------------------------------
// Record converters.  Those that take outside bytes take their length and
// refuse (log, false, nothing changed) when it is short.

bool SerialiseNVFileHeader(const sNVFileHeader& header, UBYTE* out, size_t outLength);
bool DeserialiseNVFileHeader(const UBYTE* in, size_t inLength, sNVFileHeader& header);

bool SerialiseFX(const sNVFX& fx, UBYTE* out, size_t outLength);
bool DeserialiseFX(const UBYTE* in, size_t inLength, sNVFX& fx);

bool SerialiseSceneFilter(const sNVSceneFilter& filter, UBYTE* out, size_t outLength);
bool DeserialiseSceneFilter(const UBYTE* in, size_t inLength, sNVSceneFilter& filter);

bool SerialiseControlSelection(const uControlSelection& selection, UBYTE* out, size_t outLength);
bool DeserialiseControlSelection(const UBYTE* in, size_t inLength, uControlSelection& selection);

bool SerialiseControlSetup(const sNVControlSetup& setup, UBYTE* out, size_t outLength);
bool DeserialiseControlSetup(const UBYTE* in, size_t inLength, sNVControlSetup& setup);

// Copies the six field bytes of one cue entry.
void CopyCueEntry(const sNVCueEntry& from, sNVCueEntry& to);

// Copies a 13-byte name field and forces its seventh byte to 0.
void CopyShortName(const char* source, char* destination);

// ---------------------------------------------------------------------------
// Look-ups (a pointer into the state, or null)

// Socket code (kind << 16) | index: kind 1 local (0-58), 2 link port (0-127),
// 4 I/O port (0-127).
sNVPreamp* GetPreampForSocketId(sNVData& data, ULONG socketId);
sNVPreamp* GetPreampForSocket(sNVData& data, ULONG kind, ULONG index);
// Link-port (kind 2) or I/O-port (kind 4) source socket byte.
UBYTE* GetDigitalSocketSourceByte(sNVData& data, ULONG kind, ULONG index);
// Link-port (kind 28) or I/O-port (kind 30) sink byte.
UBYTE* GetDigitalSocketSinkByte(sNVData& data, ULONG kind, ULONG index);

bool NVInputIsStereo(const sNVData& data, int channel);
bool NVMixIsStereo(const sNVData& data, int channel);

// ---------------------------------------------------------------------------
// Route operations of a scene recall.  The scratch tables belong to one
// recall: each recall builds its own (they are not shared between recalls).

struct sRecallScratch
{
    UBYTE takenSources[NV_NUM_ROUTING_TYPES][256 / 8];  // bit per (kind, index)
    UWORD insertSendCounts[NV_NUM_CHANNELS][2];         // [0] left, [1] right
    void Clear();
    bool IsMarked(const sNVRouting& route) const;
};

bool RoutesDiffer(const sNVRouting& a, const sNVRouting& b);
void ApplyRecalledRoute(const sRecallScratch& scratch, sNVRouting& live, const sNVRouting& recalled);
bool IsMonitorSourceRoute(const sNVData& data, const sNVRouting& route);
bool IsSourceUsedByStrip(const sNVData& data, const sNVRouting& route);
void MarkSourceIfFree(sRecallScratch& scratch, const sNVData& data, const sNVRouting& route);
void MarkSource(sRecallScratch& scratch, const sNVRouting& route);
void NoteInsertSendChange(sRecallScratch& scratch, sNVData& data, ULONG code, UBYTE kind, UBYTE index);
