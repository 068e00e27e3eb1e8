// One channel strip of the mirrored console state (sNVChannel) with its
// processing blocks, the route word (sNVRouting), the colour record, the
// compressor block (sNVComp, a union chosen by compressor type) and the
// converters between the memory form and the 336-byte image form of a strip.
#pragma once

#include "protocol/wire/types.h"

#include <bit>
#include <cstddef>

static_assert(std::endian::native == std::endian::little,
              "the state records rely on a little-endian host for their byte-wise unions");

// Size of a strip in its image form (state image, library record, paste data).
constexpr size_t NV_CHANNEL_IMAGE_SIZE = 336;
// Number of channel strips in the state (global channel index 0-121).
constexpr int NV_NUM_CHANNELS = 122;

// A 32-bit route word: the source that feeds a sink.  Index 0 with type 0 is
// unassigned; bit 0 of flags is the polarity of an output socket.
struct sNVRouting
{
    UWORD index;  // source index
    UBYTE type;   // source kind (eRoutingType)
    UBYTE flags;  // carried whole
};
static_assert(sizeof(sNVRouting) == 4);

struct sNVColour
{
    ULONG colour;  // colour word
    UBYTE flags;   // colour flags
};

// eCompType: compressor type of a strip (a UBYTE in the record).
enum eCompType : UBYTE
{
    COMP_TYPE_MANUAL_PEAK = 0,
    COMP_TYPE_MANUAL_RMS = 1,
    COMP_TYPE_OPTO = 2,
    COMP_TYPE_16T = 3,
    COMP_TYPE_16_VU = 4,
    COMP_TYPE_DUCKER = 5,
    COMP_TYPE_AMPLIFIER_76 = 6,
    COMP_TYPE_DYNA_COMP = 7,
    COMP_TYPE_LEVEL_AMP = 8,
    COMP_TYPE_BUS = 9,
    NUMBER_OF_COMP_TYPES = 10,
};

// The Bus model's make-up start value, 0 dB: what the offline model change
// sets, and what a Bus record holds that a whole state brought without its
// make-up (a state image carries only the record's first six bytes).
constexpr UWORD kBusMakeUpStart = 0x8000;

// The type-dependent part of the compressor block: eleven words, seven bytes,
// then bytes no type uses.  A byte-wide use of a word takes its low or high
// byte and leaves the other alone.
struct sNVCompArea
{
    UWORD W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, W11;
    UBYTE B1, B2, B3, B4, B5, B6, B7;
    UBYTE unused[19];
};
union uNVCompUnion
{
    sNVCompArea area;
    UBYTE bytes[48];  // the union as the image carries it
};
static_assert(sizeof(uNVCompUnion) == 48);

struct sNVComp
{
    uNVCompUnion u;    // block bytes 0-47
    UWORD scFreq;      // 48 side-chain filter frequency code
    UBYTE scType;      // 50 side-chain filter type
    UBYTE scIn;        // 51 side-chain filter in
    UWORD wetLevel;    // 52 parallel path wet level (gain code)
    UWORD dryLevel;    // 54 parallel path dry level (gain code)
    UBYTE parallelIn;  // 56 parallel path in
    UBYTE type;        // 57 eCompType
    UBYTE in;          // 58 compressor in
};
constexpr size_t NV_COMP_IMAGE_SIZE = 59;

struct sNVPreampModel
{
    UWORD param16;  // DEST_PREMODEL parameter 16
    UWORD param19;  // parameter 19
    UWORD trim;     // parameter 20 (valve trim)
    UBYTE carried;  // not set by any parameter; kept byte for byte
    UBYTE param14;
    UBYTE param15;
    UBYTE param18;
    UBYTE param17;
    UBYTE type;   // parameter 21 (valve type)
    UBYTE drive;  // parameter 22 (valve drive)
    UBYTE mode;   // parameter 13
    UBYTE in;     // parameter 12
};

// High-pass or low-pass filter.
struct sNVFilter
{
    UWORD freq;  // frequency code
    UBYTE type;
    UBYTE in;
};

struct sNVGate
{
    UWORD attack;     // parameter 16
    UWORD release;    // parameter 17
    UWORD hold;       // parameter 18
    UWORD threshold;  // parameter 14
    UWORD depth;      // parameter 15
    UWORD scFreq;     // side-chain filter frequency code (20)
    UBYTE scType;     // side-chain filter type (21)
    UBYTE scIn;       // side-chain filter in (22)
    UBYTE carried;    // kept byte for byte
    UBYTE in;         // parameter 12
};

struct sNVPEQBand
{
    UWORD gain;
    UWORD freq;  // frequency code
    UBYTE width;
    UBYTE type;  // settable for bands 1 and 4; carried for bands 2 and 3
};

struct sNVPEQ
{
    sNVPEQBand bands[4];
    UBYTE carried;  // kept byte for byte
    UBYTE in;       // parameter 26
};

struct sNVGEQ
{
    UWORD gains[31];  // band 0 (lowest) to 30
    UBYTE carried;    // kept byte for byte
    UBYTE type;       // parameter 13
    UBYTE in;         // parameter 12
};

struct sNVDelay
{
    UWORD time;  // DEST_DELAY parameter 13
    UBYTE in;    // parameter 12
};

// Bits of sNVChannel::flags.
enum : UBYTE
{
    NV_CHANNEL_FLAG_POLARITY = 0x01,  // DEST_PREAMP parameter 16
    NV_CHANNEL_FLAG_MUTE = 0x02,      // DEST_MIXER parameter 12
    NV_CHANNEL_FLAG_SAFE = 0x04,      // DEST_SCENEFILTER parameter 12 (channel safe)
    NV_CHANNEL_FLAG_MASK = 0x07,      // the bits the image carries
};

// sNVChannel, memory form.  Image offsets of the strip in the comments.
struct sNVChannel
{
    char name[13];               // 0   six characters set, the rest 0
    sNVColour colour;            // 16  colour word, 20 colour flags
    sNVRouting inputSource;      // 24  sink type 32
    sNVRouting insertReturn;     // 28  sink type 33
    sNVRouting gateSideChain;    // 32  sink type 34
    sNVRouting compSideChain;    // 36  sink type 36
    sNVRouting insertSendLeft;   // 40
    sNVRouting insertSendRight;  // 44
    UBYTE insertSetting;         // 48  insert settings byte 0
    UBYTE insertIn;              // 49  insert in (0 or 1)
    ULONG insertSetting2;        // 50  insert settings byte 2 (image holds the low byte)
    UWORD stereoWidth;           // 52  DEST_PREAMP parameter 18
    UBYTE stereoMode;            // 54  DEST_PREAMP parameter 17
    sNVPreampModel preampModel;  // 56-68 and 80-81
    sNVFilter hpf;               // 84
    sNVFilter lpf;               // 88
    sNVGate gate;                // 92-101 and 116-121
    sNVPEQ peq;                  // 124-147 and 172-173
    sNVGEQ geq;                  // 176-238 and 240-241
    sNVComp comp;                // 244-302
    sNVDelay delay;              // 304-306
    UBYTE gangIndex;             // 308 (255 = in no gang)
    UBYTE carried309[3];         // 309
    ULONG carried312;            // 312
    ULONG dcaAssign;             // 316 bit d = DCA d
    ULONG muteGroupAssign;       // 320 bit g = mute group g
    UWORD trim;                  // 324 DEST_PREAMP parameter 15
    UWORD directOutLevel;        // 326 DEST_MIXER parameter 25
    UBYTE sendSource;            // 328 mix type byte (DEST_MIXER parameter 18)
    UBYTE outputBalance;         // 329 DEST_MIXER parameter 17
    UBYTE routingSwitch14;       // 330 DEST_ROUTER parameter 14
    UBYTE routingSwitch15;       // 331 DEST_ROUTER parameter 15
    UBYTE flags;                 // 332 bits 0-2 (NV_CHANNEL_FLAG_*); bits 3-7 not in the image
};

// Offsets of the blocks inside a strip's image form.
enum : size_t
{
    NV_CH_OFS_NAME = 0,
    NV_CH_OFS_COLOUR = 16,
    NV_CH_OFS_ROUTES = 24,
    NV_CH_OFS_INSERT_SETTING = 48,
    NV_CH_OFS_STEREO_WIDTH = 52,
    NV_CH_OFS_PREAMP_MODEL = 56,
    NV_CH_OFS_PREAMP_MODEL_TAIL = 80,
    NV_CH_OFS_HPF = 84,
    NV_CH_OFS_LPF = 88,
    NV_CH_OFS_GATE = 92,
    NV_CH_OFS_GATE_TAIL = 116,
    NV_CH_OFS_PEQ = 124,
    NV_CH_OFS_PEQ_TAIL = 172,
    NV_CH_OFS_GEQ = 176,
    NV_CH_OFS_GEQ_TAIL = 238,
    NV_CH_OFS_COMP = 244,
    NV_CH_OFS_DELAY = 304,
    NV_CH_OFS_GANG = 308,
    NV_CH_OFS_DCA = 316,
    NV_CH_OFS_TRIM = 324,
    NV_CH_OFS_FLAGS = 332,
};

// Converters.  Every function that reads bytes takes their length and refuses
// (logs, returns false, changes nothing) when they are too short; writers
// refuse an output that is too short in the same way.  Bytes of the output
// that no field covers are left as they were.

// Whole strip, 336 bytes.
bool SerialiseChannel(const sNVChannel& channel, UBYTE* out, size_t outLength);
bool DeserialiseChannel(const UBYTE* in, size_t inLength, sNVChannel& channel);

// Compressor block, 59 bytes: bytes 48-58 always, the union by compressor type
// (all 48 bytes for types 0-7, bytes 0, 2, 4, 5, 6 for type 8, bytes 0-5 for
// type 9, none for 10 and above).  The write takes the type from the record,
// the read from the image.
bool SerialiseComp(const sNVComp& comp, UBYTE* out, size_t outLength);
bool DeserialiseComp(const UBYTE* in, size_t inLength, sNVComp& comp);

// Block converters on a strip's image form (the pointer is the start of the
// 336-byte strip image, the length what is available from there).
bool SerialisePreampModelBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialisePreampModelBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);
bool SerialiseGateBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialiseGateBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);
bool SerialiseHighPassBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialiseHighPassBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);
bool SerialisePEQBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialisePEQBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);
bool SerialiseGEQBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialiseGEQBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);
bool SerialiseCompBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length);
bool DeserialiseCompBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel);

// One route word, 4 bytes: UWORD index, UBYTE kind, UBYTE flags.
bool SerialiseNVRouting(const sNVRouting& route, UBYTE* out, size_t outLength);
bool DeserialiseNVRouting(const UBYTE* in, size_t inLength, sNVRouting& route);

// The three insert setting bytes that follow the three insert routes of a
// DEST_INSERT parameter 13 message: the setting at strip byte 48, the insert-in
// switch (read as 1 for any non-zero byte), the low byte of the 32-bit setting.
constexpr size_t NV_INSERT_SETTINGS_SIZE = 3;
bool SerialiseInsertSettings(const sNVChannel& channel, UBYTE* out, size_t outLength);
bool DeserialiseInsertSettings(const UBYTE* in, size_t inLength, sNVChannel& channel);

// Unchecked forms for callers that have already checked the length of the
// whole buffer they pass into (the state image writer and reader).
void SerialiseChannelUnchecked(const sNVChannel& channel, UBYTE* out);
void DeserialiseChannelUnchecked(const UBYTE* in, sNVChannel& channel);
