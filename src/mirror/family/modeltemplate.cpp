#include "mirror/family/modeltemplate.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/defaults/factorydefaults.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/library/channelmetersmanagerrecipient.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kTemplateRouteFlags = 0xFE;

template <typename F>
void ForEachRoute(sNVData& d, F f)
{
    for (sNVChannel& c : d.channels)
        for (sNVRouting* r : {&c.inputSource, &c.insertReturn, &c.gateSideChain, &c.compSideChain, &c.insertSendLeft,
                              &c.insertSendRight})
            f(*r);
    for (sNVRouting* table : {d.localSinks, d.pmSinks, d.linkSinks, d.usbSinks, d.ioSinks})
    {
        const int n = table == d.localSinks ? NV_NUM_LOCAL_SINKS
                      : table == d.pmSinks  ? NV_NUM_PM_SINKS
                      : table == d.usbSinks ? NV_NUM_USB_SINKS
                                            : NV_NUM_LINK_SINKS;  // link and I/O port: 128
        for (int i = 0; i < n; ++i)
            f(table[i]);
    }
    for (sNVFXInput& in : d.fxInputs)
        f(in.route);
    for (sNVRouting& r : d.monitorBlock.routes)
        f(r);
}

// Fields that no default, rule or constant of the mirror gives a value.
// Everything not named here stays 0.
void SetUnsourcedFields(sNVData& d)
{
    for (sNVChannel& c : d.channels)
    {
        c.trim = 0x8000;       // 0 dB
        c.outputBalance = 37;  // centre of 0-74
        c.hpf.freq = 10699;    // 20 Hz, the lowest frequency code
        c.lpf.freq = 56621;    // 20 kHz, the highest
        // 12 dB/octave: the filters' types are 1 to 3, and the high/low-pass
        // recipient repairs any other on a whole-state update (type 0 would
        // reach the EQ graph as a slope it does not know).
        c.hpf.type = 1;
        c.lpf.type = 1;
        // The gate's key filter: a high-pass at its lowest, 20 Hz (type and
        // frequency 0 would be no filter type at 4 Hz); the compressor's
        // comes with its factory defaults.
        c.gate.scFreq = 10699;
        c.gate.scType = 11;
        c.gangIndex = 255;  // in no gang
    }
    // The signal generator offline: a muted 1 kHz sine at -30 dB (no table
    // gives its power-on state; 0 would read 4 Hz at -128 dB, below the
    // ranges of its frequency, 20 Hz to 20 kHz, and level, -72 to +18 dB).
    // Frequency codes are 4608 a doubling over 4 Hz; gain codes 256 a dB
    // over 0x8000 (0 dB).
    sNVMixerSwitches& sw = d.mixerSwitches;
    sw.monitorParam27 = 0;       // sine
    sw.monitorParam28 = 0x8F62;  // 1 kHz
    sw.monitorParam29 = 0x6200;  // -30 dB
    sw.monitorParam30 = 1;       // muted
    // The listen trims at 0 dB, inside their ranges (-24 to +24 dB and -24
    // to 0 dB).
    sw.monitorParam22 = 0x8000;
    sw.monitorParam25 = 0x8000;
}

// The values the image format fixes for the model templates.
void SetTemplateValues(sNVData& d)
{
    d.header = sNVFileHeader{NV_KIND_STATE, 0, 0xFE, 0xFF, 0xFFFF, 0xFFFF, 0xFFFFFFFFu};
    d.version = sNVVersion{kTemplateVersion[0], kTemplateVersion[1], kTemplateVersion[2], kTemplateVersion[3]};
    d.format = NV_FORMAT_WORD;
    d.reserved = 0xFF;
    SetNVSentinels(d);
    for (sNVLayerBank& b : d.layers)
        b.flag = 0xFF;
    for (sNVDCA& dca : d.dcas)
        std::memset(dca.name + 7, 0, sizeof dca.name - 7);
    for (sNVMuteGroup& g : d.muteGroups)
        std::memset(g.name + 7, 0, sizeof g.name - 7);
    for (auto& source : d.sends)
        for (sNVSend& s : source)
        {
            s.flags = UBYTE((s.flags & (NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED)) | 0xFC);
            s.extra = 0xFF;
        }
    for (sNVPreamp& p : d.localPreamps)
        p.gain = kDefaultPreampGain;
    for (sNVPreamp& p : d.linkPreamps)
        p.gain = kDefaultPreampGain;
    for (sNVPreamp& p : d.ioPreamps)
        p.gain = kDefaultPreampGain;
    ForEachRoute(d, [](sNVRouting& r) { r.flags = kTemplateRouteFlags; });
    for (sNVFXInput& in : d.fxInputs)
        in.carried[0] = in.carried[1] = 0;
    d.monitorBlock.routes[0] = sNVRouting{0xFFFF, 0xFF, 0xFF};
    d.monitorBlock.routes[1] = sNVRouting{0xFFFF, 0xFF, 0xFF};
    sNVMixerSwitches& sw = d.mixerSwitches;
    sw.carried8 = 0x8000;
    sw.carried10 = 0x5A67;
    sw.carried12[0] = sw.carried12[1] = 1;
    sw.carried20 = 0x5853;
    sw.carried26[0] = 0;
    sw.carried26[1] = 0xFF;
    sw.carried26[2] = 0xFF;
    sw.carried26[3] = 0;
    d.optionFlags.carried[0] = d.optionFlags.carried[1] = d.optionFlags.carried[2] = 1;
    d.fx[0].carried0 = 2;
    std::memset(d.linkSourceDigital, 0, sizeof d.linkSourceDigital);
    std::memset(d.ioSourceDigital, 0, sizeof d.ioSourceDigital);
    std::memset(d.linkSinkDigital, 3, sizeof d.linkSinkDigital);
    std::memset(d.ioSinkDigital, 3, sizeof d.ioSinkDigital);
    for (int t = 0; t < NV_NUM_CONTROL_SETUPS; ++t)
    {
        std::memset(d.controlSetup[t].name, 0, sizeof d.controlSetup[t].name);
        std::snprintf(d.controlSetup[t].name, sizeof d.controlSetup[t].name, "Tab %lu",
                      static_cast<unsigned long>(t + 1));
        d.controlSetup[t].word600 = 0;
    }
}

// Applies the migration of the oldest layout to d: every constant a current
// image carries.
void SetCurrentLayoutConstants(sNVData& d)
{
    InstallSceneFilterMigrationSteps();
    d.version = sNVVersion{1, 0, 0, 0};
    cNVData::MigrateNVData(d, d, nullptr);
}
}  // namespace

const char* ModelTemplateFileName(UBYTE boxType)
{
    switch (boxType)
    {
        case BOX_TYPE_DI5: return "KX5.DAT";
        case BOX_TYPE_ZE6: return "KX6.DAT";
        case BOX_TYPE_RO7: return "KX7.DAT";
        case BOX_TYPE_KXR: return "KXR.DAT";
        default: return nullptr;
    }
}

bool BuildModelTemplateState(UBYTE boxType, sNVData& data)
{
    if (ModelTemplateFileName(boxType) == nullptr)
    {
        LOG_ERROR("%s - Unexpected box type %d", "BuildModelTemplateState", int(boxType));
        return false;
    }
    // The seed: unsourced fields and the template values.
    auto seed = std::make_unique<cScene>();
    SetUnsourcedFields(seed->Data());
    SetTemplateValues(seed->Data());

    // The recipients' power-on defaults, over a channel table of the standard
    // bus layout with every input strip its own.
    static const UBYTE kStandardConfig[MIXCFG_NUM_BYTES] = {0, 4, 4, 0, 0, 8, 0, 3, 1, 1};
    std::memcpy(seed->Data().mixerConfig.config, kStandardConfig, sizeof kStandardConfig);
    ResetChannelTable();
    RebuildChannelTable(seed->Data());
    auto hub = std::make_unique<cKXCMNet2System>(*seed, nullptr);
    for (int dest = 1; dest < kRegistryDestCount; ++dest)
        hub->mRecipients[dest]->SetNVDefaults();
    // The defaulted strips are the initial state the factory defaults copy.
    auto initial = std::make_unique<cScene>(static_cast<const cScene&>(hub->NVData()));
    hub.reset();

    sNVData& d = data;
    d = initial->Data();
    BuildDefaultNVData(DEFAULTS_ROLE_STANDARD, boxType, d, initial->Data());
    RebuildChannelTable(d);
    SetCurrentLayoutConstants(d);
    std::memcpy(d.meterThresholds, cChannelMetersManagerRecipient::FactoryThresholds(), sizeof d.meterThresholds);
    SetTemplateValues(d);
    ResetChannelTable();
    return true;
}

bool BuildModelTemplateImage(UBYTE boxType, UBYTE* image, size_t length)
{
    if (image == nullptr || length < NV_IMAGE_SIZE)
    {
        LOG_ERROR("%s - Output too short", "BuildModelTemplateImage");
        return false;
    }
    auto scene = std::make_unique<cScene>();
    if (!BuildModelTemplateState(boxType, scene->Data()))
        return false;
    return cScene::WriteImage(scene->Data(), image, length);
}
