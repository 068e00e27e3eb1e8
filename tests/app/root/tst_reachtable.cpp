// Every settable value the channels, the processing holders, the FX unit,
// the mixer setup and the recorder offer can be set from a page.  The table
// below names, for each driver property (a parameter driver, a fader or
// other continuous driver, a switch driver, or a list of them), the control
// of the running main document that writes it, found by its object name on
// the page that shows it; moving that control must change the driver's
// value.  A driver no page should write (a meter, a lamp, a read-only
// report, a value shown through another driver of the same parameter) has
// its reason in the same table.  The driver properties are found through
// the objects' meta-objects, so a new driver property without a row, or a
// row without its property, fails the test.
#include <functional>
#include <map>
#include <set>

#include <QGuiApplication>
#include <QMetaProperty>
#include <QSettings>
#include <QStyleHints>
#include <QTest>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "mainworldcase.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "services/gui/menumanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/hubfixture.h"

namespace
{
// One row: the property ("Class::property", the class that declares it),
// where its control is ("" for none), the control's object name path, and
// the reason when no page writes it.
struct sReach
{
    const char* mProperty;
    const char* mPlace;
    const char* mControl;
    const char* mReason;
};

// Places (see tst_reachtable::Show):
//   strips        the mixing page's strips, Main LR as the mix
//   strips@aux    the same with aux 1 as the mix (sends on faders)
//   bank:NAME     the strips of the bank NAME
//   tab:CH:TAB    the editor on channel CH (input, aux, group, main,
//                 fxreturn) at its tab TAB
//   comp:N        input 1's Compressor tab with compressor model N
//   valve         input 1's Preamp tab with the preamp model's tube stage
//   fx:N          FX return 1's FX Unit tab running FX program type N
//   fxback        FX return 1's back panel
//   options:BANK:STRIP  a strip's own settings (name, colour, assignments),
//                 its strip shown in BANK (empty: the inputs)
//   safes         the Scenes page's safes
//   routing:CH[:PREP]  the Routing page of channel CH [after a tap on PREP]
//   midi          the first custom strip, MIDI 1 its first strip
//   setup:OPEN:PAGE  a Setup page (OPEN its button)
//   listen:main   Setup's master fader mode at listen level, the strips
//   recorder      Utility's KX Drive page
// A control "A|B>C" is C after a tap on A (and, when that left the value,
// C after a tap on B): a choice applied with a button, or a band chosen
// before its knob; "A|B>" is A, then B.
//   amm[:sc]      Utility's AMM page [with its side chain]
//   insert        input 1's Insert tab with an insert that can be bypassed
//                 (a link-port send and a local return)
const sReach kTable[] = {
    // Every audio channel (input 1 for all of them).
    {"cAudioChannel::gateInDriver", "tab:input:Gate", "gateTab/gateInButton", nullptr},
    {"cAudioChannel::compInDriver", "tab:input:Compressor", "compTab/compInButton", nullptr},
    {"cAudioChannel::muteDriver", "strips", "strip_Ip1/mute", nullptr},
    {"cAudioChannel::colorDriver", "options::Ip1", "colourPicker/swatch3", nullptr},
    {"cAudioChannel::paflDriver", "", "",
     "a trigger with a fixed value: the strip's PAFL button sends a press, the console's lamp shows the state"},
    {"cAudioChannel::safeDriver", "safes", "safe_0", nullptr},
    {"cAudioChannel::assignDriver", "strips@aux", "strip_Ip1/assign", nullptr},
    {"cAudioChannel::preDriver", "strips@aux", "strip_Ip1/pre", nullptr},
    {"cAudioChannel::faderDriver", "strips", "strip_Ip1/fader", nullptr},
    {"cAudioChannel::faderValueDriver", "", "",
     "the fader's gain as a value, read for the text under the fader; the fader moves it through faderDriver"},
    {"cAudioChannel::panDriver", "strips", "strip_Ip1/pan", nullptr},
    {"cInputChannel::sourceTrimDriver", "", "",
     "the input's direct-out level as a value; its knob moves it through sourceTrimCCDriver"},
    {"cInputChannel::sourceTrimCCDriver", "routing:input", "directOutLevel", nullptr},
    // Every mix (aux 1), and Main LR's own.
    {"cMixChannel::sigGenInDriver", "setup:sigGenButton:sigGenPage", "sigGenFeed_Aux1", nullptr},
    {"cMixChannel::outputBalanceDriver", "tab:group:Mix Ext In", "preampTab/outputBalanceRotary", nullptr},
    {"cMainLRChannel::monitorFaderDriver", "listen:main", "masterStrip/monitorFader", nullptr},
    // DCAs, MIDI strips and mute groups (the first of each).
    {"cDCAChannel::faderDriver", "bank:DCAs", "strip_DCA1/fader", nullptr},
    {"cDCAChannel::faderValueDriver", "", "", "the DCA fader's gain as a value, for the text under the fader"},
    {"cDCAChannel::muteDriver", "bank:DCAs", "strip_DCA1/mute", nullptr},
    {"cDCAChannel::paflDriver", "", "", "a trigger with a fixed value, as every strip's PAFL button"},
    {"cDCAChannel::colorDriver", "options:DCAs:DCA1", "colourPicker/swatch3", nullptr},
    {"cMidiChannel::faderDriver", "midi", "strip_MIDI1/fader", nullptr},
    {"cMidiChannel::muteDriver", "midi", "strip_MIDI1/mute", nullptr},
    {"cMidiChannel::muteLedDriver", "", "", "the mute lamp the MIDI device reports"},
    {"cMidiChannel::selDriver", "midi", "strip_MIDI1/sel", nullptr},
    {"cMidiChannel::selLedDriver", "", "", "the select lamp the MIDI device reports"},
    {"cMidiChannel::paflDriver", "midi", "strip_MIDI1/pafl", nullptr},
    {"cMidiChannel::paflLedDriver", "", "", "the PAFL lamp the MIDI device reports"},
    {"cMuteGroupChannel::muteDriver", "bank:Mute Groups", "strip_MG 1/mute", nullptr},

    // The input section.
    {"cPreampDriverHolder::delayDriver", "tab:input:Preamp", "preampTab/delayRotary", nullptr},
    {"cPreampDriverHolder::delayInDriver", "tab:input:Preamp", "preampTab/delayInButton", nullptr},
    {"cPreampDriverHolder::polDriver", "tab:input:Preamp", "preampTab/polarityButton", nullptr},
    {"cPreampDriverHolder::trimDriver", "tab:aux:Mix Ext In", "preampTab/trimRotary", nullptr},
    {"cPreampDriverHolder::stereoModeDriver", "tab:input:Preamp", "preampTab/stereoModeUp", nullptr},
    {"cPreampDriverHolder::stereoWidthDriver", "tab:input:Preamp", "preampTab/stereoWidthRotary", nullptr},
    {"cChannelSourceDriverHolder::gainDriver", "tab:input:Preamp", "preampTab/gainUp", nullptr},
    {"cChannelSourceDriverHolder::phantomPwrDriver", "tab:input:Preamp", "preampTab/phantomButton", nullptr},
    {"cChannelSourceDriverHolder::padDriver", "tab:input:Preamp", "preampTab/padButton", nullptr},
    {"cChannelSourceDriverHolder::digitalSrcBypassDriver", "", "",
     "shown only for a digital socket feeding the channel (the offline inputs take local sockets)"},
    {"cPreampModelDriverHolder::tubeStageValveDriveDriver", "valve", "preampTab/valveDriveFader", nullptr},
    {"cPreampModelDriverHolder::tubeStageValveTrimDriver", "valve", "preampTab/valveTrimFader", nullptr},
    {"cPreampModelDriverHolder::tubeStageValveTypeDriver", "valve", "preampTab/valveNext", nullptr},
    {"cPreampModelDriverHolder::tubeStageValveInDriver", "tab:input:Preamp", "preampTab/modelInButton", nullptr},
    {"cPreampModelDriverHolder::modeDriver", "tab:input:Preamp", "preampTab/tubeStageButton", nullptr},

    // Equalisers.
    {"cPEQDriverHolder::gainDrivers", "tab:input:PEQ", "peqTab/gainRotary", nullptr},
    {"cPEQDriverHolder::freqDrivers", "tab:input:PEQ", "peqTab/freqRotary", nullptr},
    {"cPEQDriverHolder::widthDrivers", "tab:input:PEQ", "peqTab/wider", nullptr},
    {"cPEQDriverHolder::typeDrivers", "tab:input:PEQ", "peqTab/type_0|peqTab/type_1>", nullptr},
    {"cPEQDriverHolder::hpfFreqDriver", "tab:input:PEQ", "peqTab/chooseBand_4|>peqTab/hpfFreqRotary", nullptr},
    {"cPEQDriverHolder::hpfInDriver", "tab:input:PEQ", "peqTab/chooseBand_4|>peqTab/hpfInButton", nullptr},
    {"cHPFDriverHolder::hpfTypeDriver", "tab:input:HPF", "hpfTab/hpfSlopePicker", nullptr},
    {"cHPFDriverHolder::hpfFreqDriver", "tab:input:HPF", "hpfTab/hpfFreqRotary", nullptr},
    {"cHPFDriverHolder::hpfInDriver", "tab:input:HPF", "hpfTab/hpfInButton", nullptr},
    {"cAMMSideChainDriverHolder::hpfFreqDriver", "amm:sc", "sideChainHpf", nullptr},
    {"cAMMSideChainDriverHolder::lpfFreqDriver", "amm:sc", "sideChainLpf", nullptr},
    {"cGEQDriverHolder::typeDriver", "tab:aux:GEQ", "geqTab/geqType_1", nullptr},
    {"cGEQDriverHolder::inDriver", "tab:aux:GEQ", "geqTab/geqInButton", nullptr},
    {"cGEQDriverHolder::bandGainDrivers", "tab:aux:GEQ", "geqTab/geqBand_0", nullptr},

    // Gate and compressor (input 1), with their side chains and the
    // parallel path.
    {"cGateDriverHolder::thresholdDriver", "tab:input:Gate", "gateTab/gateThreshold", nullptr},
    {"cGateDriverHolder::depthDriver", "tab:input:Gate", "gateTab/gateDepth", nullptr},
    {"cGateDriverHolder::attackDriver", "tab:input:Gate", "gateTab/gateAttack", nullptr},
    {"cGateDriverHolder::holdDriver", "tab:input:Gate", "gateTab/gateHold", nullptr},
    {"cGateDriverHolder::releaseDriver", "tab:input:Gate", "gateTab/gateRelease", nullptr},
    // (The compressor's side chain; the gate's is the same panel.)
    {"cSideChainDriverPackage::scFilterType", "comp:0", "compTab/scFilterLPF", nullptr},
    {"cSideChainDriverPackage::scFilterFreq", "comp:0", "compTab/scFreqRotary", nullptr},
    {"cSideChainDriverPackage::scFilterIn", "comp:0", "compTab/scInButton", nullptr},
    {"cCompDriverHolder::typeDriver", "comp:0", "compTab/compModel_5", nullptr},
    {"cCompDriverHolder::thresholdDriver", "comp:0", "compTab/comp_thresholdDriver", nullptr},
    {"cCompDriverHolder::ratioDriver", "comp:0", "compTab/compRatio", nullptr},
    {"cCompDriverHolder::makeUpGainDriver", "comp:0", "compTab/comp_makeUpGainDriver", nullptr},
    {"cCompDriverHolder::attackDriver", "comp:0", "compTab/comp_attackDriver", nullptr},
    {"cCompDriverHolder::releaseDriver", "comp:0", "compTab/comp_releaseDriver", nullptr},
    {"cCompDriverHolder::softKneeDriver", "comp:0", "compTab/compSoftKnee", nullptr},
    {"cCompDriverHolder::optoAttackStateDriver", "comp:2", "compTab/comp_optoAttackStateDriver", nullptr},
    {"cCompDriverHolder::optoRecoveryStateDriver", "comp:2", "compTab/comp_optoRecoveryStateDriver", nullptr},
    {"cCompDriverHolder::optoBurnDriver", "comp:2", "compTab/comp_optoBurnDriver", nullptr},
    {"cCompDriverHolder::optoTransientDriver", "comp:2", "compTab/comp_optoTransientDriver", nullptr},
    {"cCompDriverHolder::signedGainDriver", "comp:2", "compTab/comp_signedGainDriver", nullptr},
    {"cCompDriverHolder::duckerAttackDriver", "comp:5", "compTab/comp_duckerAttackDriver", nullptr},
    {"cCompDriverHolder::duckerReleaseDriver", "comp:5", "compTab/comp_duckerReleaseDriver", nullptr},
    {"cCompDriverHolder::duckerThresholdDriver", "comp:5", "compTab/comp_duckerThresholdDriver", nullptr},
    {"cCompDriverHolder::duckerDepthDriver", "comp:5", "compTab/comp_duckerDepthDriver", nullptr},
    {"cCompDriverHolder::duckerHoldDriver", "comp:5", "compTab/comp_duckerHoldDriver", nullptr},
    {"cCompDriverHolder::a76RatioStateDriver", "comp:6", "compTab/comp_a76RatioStateDriver", nullptr},
    {"cCompDriverHolder::a76ABStateDriver", "comp:6", "compTab/comp_a76ABStateDriver", nullptr},
    {"cCompDriverHolder::levelAmpPeakDriver", "comp:8", "compTab/comp_levelAmpPeakDriver", nullptr},
    {"cCompDriverHolder::levelAmpLimitDriver", "comp:8", "compTab/comp_levelAmpLimitDriver", nullptr},
    {"cCompDriverHolder::r37Driver", "comp:8", "compTab/comp_r37Driver", nullptr},
    {"cCompDriverHolder::nonLinearA76AttackDriver", "comp:6", "compTab/comp_nonLinearA76AttackDriver", nullptr},
    {"cCompDriverHolder::nonLinearA76ReleaseDriver", "comp:6", "compTab/comp_nonLinearA76ReleaseDriver", nullptr},
    {"cCompDriverHolder::nonLinearInGainDriver", "comp:6", "compTab/comp_nonLinearInGainDriver", nullptr},
    {"cCompDriverHolder::nonLinearOutGainDriver", "comp:6", "compTab/comp_nonLinearOutGainDriver", nullptr},
    {"cCompDriverHolder::inGainDriver", "", "",
     "the Amplifier 76's input gain as a value; its knob moves it through nonLinearInGainDriver"},
    {"cCompDriverHolder::outGainDriver", "", "",
     "the Amplifier 76's output gain as a value; its knob moves it through nonLinearOutGainDriver"},
    {"cCompDriverHolder::dynaDetectorDriver", "comp:7", "compTab/comp_dynaDetectorDriver", nullptr},
    {"cCompDriverHolder::nonLinearDynaThreshDriver", "comp:7", "compTab/comp_nonLinearDynaThreshDriver", nullptr},
    {"cCompDriverHolder::nonLinearDynaReleaseDriver", "comp:7", "compTab/comp_nonLinearDynaReleaseDriver", nullptr},
    {"cParallelPathDriverPackage::parallelPathDriver", "comp:0", "compTab/compParallelIn", nullptr},
    {"cParallelPathDriverPackage::dryDriver", "", "",
     "the dry level as a value; the Dry fader moves it through dryCCDriver"},
    {"cParallelPathDriverPackage::wetDriver", "", "",
     "the wet level as a value; the Wet fader moves it through wetCCDriver"},
    {"cParallelPathDriverPackage::dryCCDriver", "comp:0", "compTab/compDry", nullptr},
    {"cParallelPathDriverPackage::wetCCDriver", "comp:0", "compTab/compWet", nullptr},

    // Sends (input 1's to Main LR and to aux 1).
    {"cRoutingDriverPackage::levelCCDriver", "routing:input", "send_1/sendFader", nullptr},
    {"cRoutingDriverPackage::levelDriver", "", "",
     "the send level as a value, for the text over its fader; the fader moves it through levelCCDriver"},
    {"cRoutingDriverPackage::assignDriver", "routing:input", "send_1/sendOn", nullptr},
    {"cRoutingDriverPackage::preDriver", "routing:input", "send_1/sendPre", nullptr},
    {"cRoutingDriverPackage::panDriver", "routing:input", "send_0/sendPan", nullptr},

    // Inserts and routing settings.
    {"cInsertDriverHolder::insertInDriver", "insert", "insertTab/insertInButton", nullptr},
    {"cRoutingSettingsDriverHolder::sourceMenuDriver", "routing:input", "sourcePicker", nullptr},
    {"cRoutingSettingsDriverHolder::directOutFollowMuteDriver", "routing:input", "directOutFollowMute", nullptr},
    {"cRoutingSettingsDriverHolder::directOutFollowFaderDriver", "routing:input", "directOutFollowFader", nullptr},
    {"cRoutingSettingsDriverHolder::directOutFollowDcaMuteDriver", "routing:input", "directOutFollowDcaMute", nullptr},
    {"cRoutingSettingsDriverHolder::directOutFollowDcaFaderDriver", "routing:input", "directOutFollowDcaFader",
     nullptr},
    {"cRoutingSettingsDriverHolder::directOutFollowMuteGroupMuteDriver", "routing:input",
     "directOutFollowMuteGroupMute", nullptr},
    {"cRoutingSettingsDriverHolder::allOnDriver", "routing:aux:allOff", "allOn", nullptr},
    {"cRoutingSettingsDriverHolder::allOffDriver", "routing:aux:allOn", "allOff", nullptr},
    {"cRoutingSettingsDriverHolder::allPreDriver", "routing:aux:allPost", "allPre", nullptr},
    {"cRoutingSettingsDriverHolder::allPostDriver", "routing:aux:allPre", "allPost", nullptr},

    // The FX unit (FX return 1), its back panel and its dynamic EQ.
    {"cFXDriverHolder::fxParamDriverList", "fx:35", "fxTab/fxParam_0/knob", nullptr},
    {"cFXDriverHolder::leftBpmDriver", "", "",
     "the note of the delay's left side, set by its program control (fxParamDriverList); shown as the side's tempo"},
    {"cFXDriverHolder::rightBpmDriver", "", "",
     "the note of the delay's right side, set by its program control (fxParamDriverList); shown as the side's tempo"},
    {"cFXDriverHolder::progTypeDriver", "", "",
     "the unit's program, which the console reports (a library recall loads another)"},
    {"cFXDriverHolder::dryLevelDriver", "fx:35", "fxTab/fxDry", nullptr},
    {"cFXDriverHolder::wetLevelDriver", "fx:35", "fxTab/fxWet", nullptr},
    {"cDynEQDriverHolder::bypassAllDriver", "fx:28", "fxTab/bypassButton", nullptr},
    {"cQtFxBackPanelDriver::sourceTrimDriver", "", "", "the source trim as a value, shown through sourceTrimCCDriver"},
    {"cQtFxBackPanelDriver::sourceSendDriver", "", "", "the source send as a value, shown through sourceSendCCDriver"},
    {"cQtFxBackPanelDriver::returnSendDriver", "", "", "the return level as a value, shown through returnSendCCDriver"},
    {"cQtFxBackPanelDriver::sourceTrimCCDriver", "fxback", "fxTab/fxLevel0", nullptr},
    {"cQtFxBackPanelDriver::sourceSendCCDriver", "fxback", "fxTab/fxLevel1", nullptr},
    {"cQtFxBackPanelDriver::returnSendCCDriver", "fxback", "fxTab/fxLevel2", nullptr},
    {"cQtFxBackPanelDriver::returnPeqInDriver", "fxback", "fxTab/fxReturnPeqIn", nullptr},
    {"cQtFxBackPanelDriver::insertInDriver", "fxback", "fxTab/fxInsertIn", nullptr},

    // The mixer setup: listen and signal generator.
    {"cPaflSetupDriverModel::additiveDriver", "setup:listenButton:listenPage", "listenPage/additive", nullptr},
    {"cPaflSetupDriverModel::selFollowsPaflDriver", "setup:listenButton:listenPage", "listenPage/selFollows", nullptr},
    {"cPaflSetupDriverModel::followsMixDriver", "setup:listenButton:listenPage", "listenPage/followsMix", nullptr},
    {"cPaflSetupDriverModel::inputOverrideMixDriver", "setup:listenButton:listenPage", "listenPage/inputOverride",
     nullptr},
    {"cPaflSetupDriverModel::lrToPaflDriver", "setup:listenButton:listenPage", "listenPage/lrToPafl", nullptr},
    {"cPaflSetupDriverModel::extInMuteDriver", "setup:listenButton:listenPage", "listenPage/extInMute", nullptr},
    {"cPaflSetupDriverModel::outputAflDriver", "setup:listenButton:listenPage", "listenPage/outputAfl", nullptr},
    {"cPaflSetupDriverModel::inputAflDriver", "setup:listenButton:listenPage", "listenPage/inputAfl", nullptr},
    {"cPaflSetupDriverModel::paflTrimDriver", "setup:listenButton:listenPage", "listenPage/paflTrim", nullptr},
    {"cPaflSetupDriverModel::paflOutTrimDriver", "setup:listenButton:listenPage", "listenPage/paflOutTrim", nullptr},
    {"cPaflSetupDriverModel::paflOutTrimCCDriver", "", "",
     "the listen output trim on the fader law, for a fader; the page's knob moves it through paflOutTrimDriver"},
    {"cPaflSetupDriverModel::extInTrim", "setup:listenButton:listenPage", "listenPage/extInTrim", nullptr},
    {"cPaflSetupDriverModel::delayPaflTime", "setup:listenButton:listenPage", "listenPage/paflDelay", nullptr},
    {"cPaflSetupDriverModel::mixerSendSource", "setup:listenButton:listenPage", "listenPage/sendSourcePicker", nullptr},
    // The frequency while the generator plays its sine (the type's row
    // leaves it on white noise, which has none).
    {"cSigGenDriverModel::freqDriver", "setup:sigGenButton:sigGenPage", "sigGenPage/sigGenFreq", nullptr},
    {"cSigGenDriverModel::signalTypeDriver", "setup:sigGenButton:sigGenPage", "sigGenPage/signalTypePicker", nullptr},
    {"cSigGenDriverModel::levelDriver", "setup:sigGenButton:sigGenPage", "sigGenPage/sigGenLevel", nullptr},
    {"cSigGenDriverModel::muteDriver", "setup:sigGenButton:sigGenPage", "sigGenPage/sigGenMute", nullptr},

    // The recorder.
    {"cUSBConfigManager::sample48kDriver", "recorder", "dataRate_0|dataRate_1>dataRateApply", nullptr},
};

// --- Each compressor model's own values -------------------------------------
//
// One row per model and parameter: input 1's Compressor tab with the model,
// the holder's driver property, the control that writes it, and the text the
// control shows at the top of its range (empty for an on/off button, which a
// tap moves).  everyCompressorModelReachesItsValues checks that the rows of
// each model are exactly the parameters the type capability table gives it
// (kCompCapabilities), with threshold and ratio for types 0 to 4 and 9.
struct sCompReach
{
    int mModel;
    int mParam;
    const char* mProperty;
    const char* mControl;
    const char* mTopText;
};

// The capability table: a gated parameter and the types whose capability
// word has its bit.  Types 8 and 9 have every bit set, so they gate nothing:
// the other models' parameters share their places (a Level Amp's attack
// would overwrite its gain, a Bus ducker threshold its attack and release),
// and their rows are the parameters kept in places of their own
// (kCompOwnPlaces).
const std::map<int, std::set<int>> kCompCapabilities = {
    {17, {0, 1, 8, 9}}, {18, {0, 1, 8, 9}}, {16, {0, 1, 8, 9}},       {33, {6, 8, 9}},       {34, {6, 8, 9}},
    {24, {5, 8, 9}},    {25, {5, 8, 9}},    {26, {5, 8, 9}},          {27, {5, 8, 9}},       {28, {5, 8, 9}},
    {29, {6, 8, 9}},    {30, {6, 8, 9}},    {31, {6, 8, 9}},          {32, {6, 8, 9}},       {20, {2, 8, 9}},
    {21, {2, 8, 9}},    {23, {2, 8, 9}},    {22, {2, 8, 9}},          {19, {0, 1, 3, 8, 9}}, {36, {7, 8, 9}},
    {37, {7, 8, 9}},    {38, {7, 8, 9}},    {35, {2, 3, 4, 7, 8, 9}},
};
const std::map<int, std::set<int>> kCompOwnPlaces = {{8, {16, 32, 39, 40, 41}}, {9, {14, 15, 16, 17, 18}}};

const sCompReach kCompModelTable[] = {
    // Manual peak and RMS.
    {0, 14, "thresholdDriver", "comp_thresholdDriver", "18.0 dB"},
    {0, 15, "ratioDriver", "compRatio", "Infinity"},
    {0, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "18.0 dB"},
    {0, 17, "attackDriver", "comp_attackDriver", "300 ms"},
    {0, 18, "releaseDriver", "comp_releaseDriver", "2.00 s"},
    {0, 19, "softKneeDriver", "compSoftKnee", ""},
    {1, 14, "thresholdDriver", "comp_thresholdDriver", "18.0 dB"},
    {1, 15, "ratioDriver", "compRatio", "Infinity"},
    {1, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "18.0 dB"},
    {1, 17, "attackDriver", "comp_attackDriver", "300 ms"},
    {1, 18, "releaseDriver", "comp_releaseDriver", "2.00 s"},
    {1, 19, "softKneeDriver", "compSoftKnee", ""},
    // Opto.
    {2, 14, "thresholdDriver", "comp_thresholdDriver", "18.0 dB"},
    {2, 15, "ratioDriver", "compRatio", "Infinity"},
    {2, 20, "optoAttackStateDriver", "comp_optoAttackStateDriver", "2"},
    {2, 21, "optoRecoveryStateDriver", "comp_optoRecoveryStateDriver", "2"},
    {2, 22, "optoBurnDriver", "comp_optoBurnDriver", ""},
    {2, 23, "optoTransientDriver", "comp_optoTransientDriver", ""},
    {2, 35, "signedGainDriver", "comp_signedGainDriver", "18.0 dB"},
    // 16T and 16 VU.
    {3, 14, "thresholdDriver", "comp_thresholdDriver", "18.0 dB"},
    {3, 15, "ratioDriver", "compRatio", "Infinity"},
    {3, 19, "softKneeDriver", "compSoftKnee", ""},
    {3, 35, "signedGainDriver", "comp_signedGainDriver", "18.0 dB"},
    {4, 14, "thresholdDriver", "comp_thresholdDriver", "18.0 dB"},
    {4, 15, "ratioDriver", "compRatio", "Infinity"},
    {4, 35, "signedGainDriver", "comp_signedGainDriver", "18.0 dB"},
    // Ducker.
    {5, 24, "duckerAttackDriver", "comp_duckerAttackDriver", "300 ms"},
    {5, 25, "duckerReleaseDriver", "comp_duckerReleaseDriver", "2.00 s"},
    {5, 26, "duckerThresholdDriver", "comp_duckerThresholdDriver", "18.0 dB"},
    {5, 27, "duckerDepthDriver", "comp_duckerDepthDriver", "60.0 dB"},
    {5, 28, "duckerHoldDriver", "comp_duckerHoldDriver", "5.00 s"},
    // Amplifier 76.
    {6, 29, "a76RatioStateDriver", "comp_a76RatioStateDriver", "4"},
    {6, 30, "nonLinearA76AttackDriver", "comp_nonLinearA76AttackDriver", "7.0"},
    {6, 31, "nonLinearA76ReleaseDriver", "comp_nonLinearA76ReleaseDriver", "7.0"},
    {6, 32, "a76ABStateDriver", "comp_a76ABStateDriver", ""},
    {6, 33, "nonLinearInGainDriver", "comp_nonLinearInGainDriver", "18.0 dB"},
    {6, 34, "nonLinearOutGainDriver", "comp_nonLinearOutGainDriver", "18.0 dB"},
    // Dyna.
    {7, 35, "signedGainDriver", "comp_signedGainDriver", "18.0 dB"},
    {7, 36, "dynaDetectorDriver", "comp_dynaDetectorDriver", ""},
    {7, 37, "nonLinearDynaThreshDriver", "comp_nonLinearDynaThreshDriver", "18.0 dB"},
    {7, 38, "nonLinearDynaReleaseDriver", "comp_nonLinearDynaReleaseDriver", "1.40 s"},
    // Level Amp: its gain is the make-up parameter, 0 to 100.
    {8, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "100"},
    {8, 32, "a76ABStateDriver", "comp_a76ABStateDriver", ""},
    {8, 39, "r37Driver", "comp_r37Driver", "100"},
    {8, 40, "levelAmpLimitDriver", "comp_levelAmpLimitDriver", "100"},
    {8, 41, "levelAmpPeakDriver", "comp_levelAmpPeakDriver", "100"},
    // Bus: threshold, attack and release are its steps.
    {9, 14, "thresholdDriver", "comp_thresholdDriver", "120 / 120"},
    {9, 15, "ratioDriver", "compRatio", "Infinity"},
    {9, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "18.0 dB"},
    {9, 17, "attackDriver", "comp_attackDriver", "5 / 5"},
    {9, 18, "releaseDriver", "comp_releaseDriver", "4 / 4"},
};

// A property whose value is a driver or a list of drivers.
bool IsDriverType(const QMetaProperty& p)
{
    const QByteArray name = p.typeName();
    if (name.startsWith("QQmlObjectListModel<") && !name.contains("Metering"))
        return true;
    const QMetaObject* type = p.metaType().metaObject();
    if (!type)
        return false;
    for (const char* base : {"iQtValueDriverInterface", "cCCDriver", "cNonLinearCCDriver", "cQtWideValueDriver"})
        for (const QMetaObject* at = type; at; at = at->superClass())
            if (qstrcmp(at->className(), base) == 0)
                return true;
    return false;
}

// "Class::property" of every driver property each object declares, class
// by class up its meta-object chain.
void DriverProperties(const QObject* object, std::set<QString>& out)
{
    for (const QMetaObject* mo = object->metaObject(); mo && mo != &QObject::staticMetaObject; mo = mo->superClass())
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (IsDriverType(mo->property(i)))
                out.insert(QString::fromLatin1(mo->className()) + "::" + QString::fromLatin1(mo->property(i).name()));
}

// What a driver holds: its value, or for a continuous face its position.
QVariant DriverValue(const QObject* driver)
{
    const QVariant v = driver->property("value");
    return v.isValid() ? v : driver->property("floatValue");
}

// Setup's preferences: every setting object of the local settings with the
// switch (or stepper button) of the Preferences page that writes it, or why
// that page has none.  A new setting without a row fails.
struct sPreferenceReach
{
    const char* mSetting;  // property of cPersistentLocalSettings
    const char* mControl;  // object name on the Preferences page
    const char* mReason;
};
const sPreferenceReach kPreferenceTable[] = {
    {"followSelectChannel", "prefFollowChannelSwitch", nullptr},
    {"followSelectMix", "prefFollowMixSwitch", nullptr},
    {"rtaFollowMe", "prefRtaFollowMeSwitch", nullptr},
    {"lockBankScrolling", "prefLockBankScrollSwitch", nullptr},
    {"numberOfChannelsInTray", "prefStripsFewer", nullptr},
    {"displayMixName", "prefDisplayMixNameSwitch", nullptr},
    {"offlineMetering", "prefOfflineMeteringSwitch", nullptr},
    {"showLineRTA", "prefShowLineRTASwitch", nullptr},
    {"doubleClickMenu", "prefDoubleClickMenuSwitch", nullptr},
    {"eulaAccepted", nullptr, "the agreement page accepts it"},
    {"mixLock", nullptr, "no page reads it"},
    {"peqLock", nullptr, "no page reads it"},
    {"geqLock", nullptr, "no page reads it"},
    {"compressorLock", nullptr, "no page reads it"},
    {"mixFaderLocked", nullptr, "no page reads it"},
    {"otaHideMessage", nullptr, "no page reads it"},
    {"otaHideTabIndicator", nullptr, "no page reads it"},
    {"lastSessionWasOffline", nullptr, "the connection's record of the last session"},
    {"lastSessionWasOther", nullptr, "the connection's record of the last session"},
    {"lastConnectedHost", nullptr, "the connection's record of the last console"},
    {"workingShowDir", nullptr, "Setup's working folder chooses it"},
    {"showRTA", nullptr, "the analysers' own pages show or hide their bars"},
    {"masterFaderListenMode", nullptr,
     "Setup's \"Master fader\" button: online it stores the mode, offline it sets the console state's mode"},
    {"ioPatchButton", nullptr, "nothing says what the button it names does on the I/O patch page"},
    {"followDeskLayers", nullptr, "no message of the console's layer selection is known to follow"},
};

}  // namespace

// ---- Texts in their unit: the FX programs' labels and the delays --------
// A control on a place (as in kTable), given a value first (or turned to its
// top, kTop), and the text it then shows: each FX program's controls read in
// words with their bands numbered as the band buttons are, the delays in ms
// at 96 kHz up to the channel's longest, the dynamic EQ's widths in octaves.
struct sReachText
{
    const char* mPlace;
    const char* mControl;
    int mValue;             // written to the control's driver first; -1 none
    const char* mProperty;  // the text's property ("child/property" for a child's)
    const char* mText;
};
constexpr int kTop = -2;  // the control turned to the top of its range

const sReachText kReachTexts[] = {
    {"tab:input:Preamp", "preampTab/delayRotary", 960, "valueText", "10.0 ms"},
    {"tab:input:Preamp", "preampTab/delayRotary", kTop, "valueText", "341.2 ms"},
    {"tab:aux:Mix Ext In", "preampTab/delayRotary", kTop, "valueText", "682.5 ms"},
    {"setup:listenButton:listenPage", "listenPage/paflDelay", 960, "valueText", "10.0 ms"},
    {"setup:listenButton:listenPage", "listenPage/paflDelay", kTop, "valueText", "682.5 ms"},
    {"fx:7", "fxTab/fxParam_2/knob", -1, "label", "LFO speed"},
    {"fx:7", "fxTab/fxParam_11/knob", -1, "label", "Pre-delay"},
    {"fx:28", "fxTab/fxParam_33/knob", -1, "label", "Trim"},
    {"fx:28", "fxTab/widthStepper", 0x8000 + 16 * 11, "valueText/text", "1 oct"},
    {"fx:28", "fxTab/widthStepper", 0x8000, "valueText/text", "Shelf"},
    {"fx:29", "fxTab/fxParam_28/knob", -1, "label", "Band 1 attack"},
    {"fx:29", "fxTab/fxParam_35/knob", -1, "label", "Band 4 release"},
    {"fx:30", "fxTab/fxParam_30/knob", -1, "label", "Band 3 attack"},
    {"fx:30", "fxTab/fxParam_34/knob", -1, "label", "Band 3 release"},
    {"fx:34", "fxTab/fxParam_0/knob", -1, "label", "Delay left"},
    {"fx:34", "fxTab/fxParam_14/knob", -1, "label", "Note left"},
    {"fx:35", "fxTab/fxParam_5/knob", -1, "label", "Input high-pass"},
    {"fx:35", "fxTab/fxParam_8/knob", -1, "label", "Damping slope"},
    {"fx:35", "fxTab/fxParam_14/knob", -1, "label", "Note mode"},
};

class tst_reachtable : public MainWorldCase
{
    Q_OBJECT

private slots:
    // The table has one row for every driver property of the objects, and
    // none more; every row names either a control or a reason.
    void everyDriverPropertyHasARow()
    {
        QVERIFY(OfflineHome());
        std::set<QString> found;
        for (QObject* object : Owners())
            DriverProperties(object, found);
        std::set<QString> rows;
        QStringList faults;
        for (const sReach& r : kTable)
        {
            if (!rows.insert(QString::fromLatin1(r.mProperty)).second)
                faults << QStringLiteral("%1 has two rows").arg(r.mProperty);
            const bool control = r.mControl && *r.mControl && r.mPlace && *r.mPlace;
            const bool reason = r.mReason && *r.mReason;
            if (control == reason)
                faults << QStringLiteral("%1 needs a control or a reason, not both").arg(r.mProperty);
        }
        for (const QString& p : found)
            if (!rows.count(p))
                faults << QStringLiteral("%1 has no row: name the control that writes it, or why none does").arg(p);
        for (const QString& p : rows)
            if (!found.count(p))
                faults << QStringLiteral("%1 is in the table but no object has it").arg(p);
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

    // Each control of the table, on its page, moves its driver.
    void everyControlMovesItsDriver()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        int moved = 0;
        // NORVIK_REACH_ONLY=text: only the rows whose property contains it.
        const QString only = qEnvironmentVariable("NORVIK_REACH_ONLY");
        for (const sReach& r : kTable)
        {
            if (r.mReason || !QString::fromLatin1(r.mProperty).contains(only))
                continue;
            const QString fault = Reach(r);
            if (fault.isEmpty())
                ++moved;
            else
                faults << QStringLiteral("%1 (%2 on %3): %4").arg(r.mProperty, r.mControl, r.mPlace, fault);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " rows failed, listed above"));
        QVERIFY(!only.isEmpty() || moved > 100);
    }

    // Each compressor model: its rows are the parameters the capability
    // table gives it, and each row's control, on the model's tab, moves its
    // driver and reads the literal at the top of its range.
    void everyCompressorModelReachesItsValues()
    {
        QStringList faults;
        std::map<int, std::set<int>> expected;
        for (int model = 0; model < 10; ++model)
        {
            if (kCompOwnPlaces.count(model))
            {
                expected[model] = kCompOwnPlaces.at(model);
                continue;
            }
            for (const auto& [param, types] : kCompCapabilities)
                for (int type : types)
                    if (type == model)
                        expected[model].insert(param);
            if (model <= 4)
                expected[model].insert({14, 15});
        }
        std::map<int, std::set<int>> rows;
        for (const sCompReach& r : kCompModelTable)
            rows[r.mModel].insert(r.mParam);
        for (int model = 0; model < 10; ++model)
            if (rows[model] != expected[model])
                faults << QStringLiteral("model %1: the rows are not the parameters of its capabilities").arg(model);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

        QVERIFY(OfflineHome());
        (void)Owners();
        for (const sCompReach& r : kCompModelTable)
        {
            const QString fault = ReachCompModel(r);
            if (!fault.isEmpty())
                faults << QStringLiteral("model %1 parameter %2 (%3): %4")
                              .arg(r.mModel)
                              .arg(r.mParam)
                              .arg(r.mControl, fault);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " rows failed, listed above"));
    }

    // ---- Texts in their unit (kReachTexts) ----
    void controlsReadInTheirUnit()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        for (const sReachText& r : kReachTexts)
        {
            const QString where = QStringLiteral("%1 on %2").arg(r.mControl, r.mPlace);
            const QString shown = Show(QString::fromLatin1(r.mPlace));
            QQuickItem* control = nullptr;
            if (shown.isEmpty())
                (void)QTest::qWaitFor([&] { return (control = ShownItem(r.mControl)) != nullptr; }, 5000);
            if (control == nullptr)
            {
                faults << where + ": not shown " + shown;
                continue;
            }
            if (r.mValue == kTop)
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 1.0));
            else if (r.mValue >= 0)
                if (QObject* driver = control->property("driver").value<QObject*>())
                    driver->setProperty("value", r.mValue);
            const QString property = QString::fromLatin1(r.mProperty);
            QObject* holder = control;
            if (property.contains('/'))
                holder = control->findChild<QObject*>(property.section('/', 0, 0));
            const QByteArray name = property.section('/', -1).toLatin1();
            const auto text = [&] { return holder ? holder->property(name.constData()).toString() : QString(); };
            if (!QTest::qWaitFor([&] { return text() == QLatin1String(r.mText); }, 2000))
                faults << QStringLiteral("%1: \"%2\", not \"%3\"").arg(where, text(), r.mText);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " rows failed, listed above"));
    }

    // Every setting object has a row of the preference table; each switch
    // of the Preferences page moves its setting, and the store holds the new
    // value (what the next start reads).
    void everyPreferenceHasASwitch()
    {
        QVERIFY(OfflineHome());
        cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
        std::set<QString> found;
        const QMetaObject* mo = settings->metaObject();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (QByteArray(mo->property(i).typeName()).startsWith("cPersistentSetting"))
                found.insert(QString::fromLatin1(mo->property(i).name()));
        std::set<QString> rows;
        QStringList faults;
        for (const sPreferenceReach& r : kPreferenceTable)
        {
            rows.insert(QString::fromLatin1(r.mSetting));
            if (!found.count(QString::fromLatin1(r.mSetting)))
                faults << QStringLiteral("%1 is in the table but the settings have no such object").arg(r.mSetting);
            if (bool(r.mControl) == bool(r.mReason))
                faults << QStringLiteral("%1 needs a control or a reason, not both").arg(r.mSetting);
        }
        for (const QString& p : found)
            if (!rows.count(p))
                faults << QStringLiteral("%1 has no row: name its switch, or why none").arg(p);
        QVERIFY(mWorld->Press("pageButton_Setup") && Comes("setupPage"));
        QVERIFY(mWorld->Press("preferencesButton") && Comes("preferencesPage"));
        for (const sPreferenceReach& r : kPreferenceTable)
        {
            if (!r.mControl)
                continue;
            auto* setting = settings->property(r.mSetting).value<cPersistentSetting*>();
            QVERIFY2(setting, r.mSetting);
            const QVariant before = setting->property("value");
            QQuickItem* control = ShownItem(QString::fromLatin1(r.mControl));
            if (!control || !mWorld->Press(control))
            {
                faults << QStringLiteral("%1: no %2 to tap").arg(r.mSetting, r.mControl);
                continue;
            }
            if (!QTest::qWaitFor([&] { return setting->property("value") != before; }, 2000))
                faults << QStringLiteral("%1: %2 left it at %3").arg(r.mSetting, r.mControl, before.toString());
            else if (QSettings().value(setting->key()) != setting->property("value"))
                faults << QStringLiteral("%1: the store holds %2")
                              .arg(r.mSetting, QSettings().value(setting->key()).toString());
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

private:
    QString ReachCompModel(const sCompReach& row)
    {
        const QString shown = Show(QStringLiteral("comp:%1").arg(row.mModel));
        if (!shown.isEmpty())
            return shown;
        QObject* holder = Channels()
                              ->selected()
                              ->property("channelDrivers")
                              .value<QObject*>()
                              ->property("compDriverHolder")
                              .value<QObject*>();
        QObject* type = holder->property("typeDriver").value<QObject*>();
        if (!QTest::qWaitFor([&] { return type->property("value").toInt() == row.mModel; }, 2000))
            return "the model did not come";
        QObject* driver = holder->property(row.mProperty).value<QObject*>();
        if (!driver)
            return "no driver";
        QQuickItem* control = nullptr;
        const QString path = QStringLiteral("compTab/") + row.mControl;
        if (!QTest::qWaitFor([&] { return (control = ShownItem(path)) && control->isEnabled(); }, 3000))
            return "no control shown";
        if (control->property("driver").value<QObject*>() != driver &&
            control->property("positionDriver").value<QObject*>() != driver)
            return "the control writes another driver";
        const QVariant before = DriverValue(driver);
        if (*row.mTopText)
        {
            QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 1.0));
            if (!QTest::qWaitFor([&] { return control->property("valueText").toString() == row.mTopText; }, 2000))
                return QStringLiteral("reads \"%1\" at the top, not \"%2\"")
                    .arg(control->property("valueText").toString(), row.mTopText);
            if (DriverValue(driver) == before)
            {
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 0.0));
                if (!QTest::qWaitFor([&] { return DriverValue(driver) != before; }, 2000))
                    return QStringLiteral("the value stayed %1").arg(before.toString());
            }
            return QString();
        }
        // A tap, and another past the double-click time (as everyControlMovesItsDriver).
        for (int turn = 0; turn < 2; ++turn)
        {
            if (turn > 0)
                QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
            if (!Settled(control) || !mWorld->Press(control))
                return "could not tap it";
            if (QTest::qWaitFor([&] { return DriverValue(driver) != before; }, 1000))
                return QString();
        }
        return QStringLiteral("the value stayed %1").arg(before.toString());
    }

    cConnectionInterface* Root() const { return cConnectionInterface::Instance(); }
    cChannelManager* Channels() const { return Root()->channelManager(); }

    // One object of each class whose drivers the table lists: the channels,
    // the selected channel's holders (an input's and an FX return's), the
    // setup models and the recorder's configuration.
    QList<QObject*> Owners()
    {
        cChannelManager* channels = Channels();
        // An FX channel's selection makes the FX unit's holders.
        Select(channels->fxReturns()->items().at(0));
        Select(channels->inputChannels()->items().at(0));
        return OwnersNow();
    }
    // The same objects, the holders as the selection holds them now.
    QList<QObject*> OwnersNow()
    {
        QList<QObject*> out;
        cChannelManager* channels = Channels();
        out << channels->inputChannels()->items().at(0) << channels->mixChannels()->items().at(0)
            << channels->groupChannels()->items().at(0) << channels->mainLRChannel()
            << channels->matrixChannels()->items().at(0) << channels->fxReturns()->items().at(0)
            << channels->fxSends()->items().at(0) << channels->dcaChannels()->items().at(0)
            << channels->midiChannels()->items().at(0) << channels->muteGroupChannels()->items().at(0);
        QObject* holder = channels->selected()->property("channelDrivers").value<QObject*>();
        const QMetaObject* mo = holder->metaObject();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (QObject* sub = mo->property(i).read(holder).value<QObject*>())
                out << Holders(sub);
        // Input 1's sends (to Main LR, then the aux mixes).
        QObject* sends = channels->inputChannels()->items().at(0)->property("sends").value<QObject*>();
        if (auto* all = sends ? sends->property("allSendList").value<QQmlObjectListModelBase*>() : nullptr)
            for (int i = 0; i < all->count() && i < 2; ++i)
                out << all->get(i);
        QObject* setup = Root()->property("setupDriverModels").value<QObject*>();
        out << setup->property("pafl").value<QObject*>() << setup->property("sigGen").value<QObject*>();
        out << Root()->property("usbConfigManager").value<QObject*>();
        return out;
    }
    // A holder and the holders and packages it holds.
    QList<QObject*> Holders(QObject* holder)
    {
        QList<QObject*> out{holder};
        const QMetaObject* mo = holder->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i)
        {
            const QByteArray type = mo->property(i).typeName();
            if (!type.endsWith("Holder*") && !type.endsWith("Package*") && !type.endsWith("EditorBase*") &&
                type != "cChannelSourceDriverHolder*")
                continue;
            if (QObject* sub = mo->property(i).read(holder).value<QObject*>())
                out << Holders(sub);
        }
        return out;
    }

    void Select(cChannel* channel) { Channels()->selected()->setChannelWithStrip(channel, false); }

    QQuickWindow* OfflineHome()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        if (!window)
            return nullptr;
        if (!QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 10000) || !mWorld->Press("connectButton"))
            return nullptr;
        if (!QTest::qWaitFor([this] { return mWorld->Shown("processingPage"); }, 10000))
            return nullptr;
        return window;
    }

    bool Comes(const char* name) const
    {
        return QTest::qWaitFor([&] { return mWorld->Shown(name); }, 5000);
    }

    // The driver (or list of drivers) a row names, as the objects hold it
    // now.
    QObject* Driver(const QString& property, const QQuickItem* control)
    {
        const QString cls = property.section("::", 0, 0);
        const QByteArray name = property.section("::", 1).toLatin1();
        // The selected channel first: a row on a channel's page means that
        // channel.  Of several objects of the class, the one whose driver
        // the control shows.
        QList<QObject*> owners = OwnersNow();
        owners.prepend(Channels()->selected()->channel());
        QObject* first = nullptr;
        for (QObject* object : owners)
            for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
                if (cls == QLatin1String(mo->className()))
                {
                    QObject* driver = object->property(name).value<QObject*>();
                    if (!first)
                        first = driver;
                    for (const char* face : {"driver", "positionDriver"})
                        if (driver && control && control->property(face).value<QObject*>() == driver)
                            return driver;
                }
        return first;
    }

    // Shows the row's place; empty when it came up, else why not.
    QString Show(const QString& place);
    // Moves the row's control and checks its driver; empty when it moved.
    QString Reach(const sReach& row);
    static void Collect(QObject* parent, const QString& name, QList<QObject*>& out);
    static bool Settled(QQuickItem* item);
    QQuickItem* ShownItem(const QString& path);
};

QString tst_reachtable::Show(const QString& place)
{
    cChannelManager* channels = Channels();
    cMenuManager* menu = Root()->menu();
    const QStringList part = place.split(':');
    // Away from any page over the home page.
    if (mWorld->Shown("setupSubClose"))
        mWorld->Press("setupSubClose");
    if (mWorld->Shown("channelOptionsDone"))
        mWorld->Press("channelOptionsDone");
    if (mWorld->Shown("safesClose"))
        mWorld->Press("safesClose");
    const auto channel = [&](const QString& kind) -> cChannel*
    {
        if (kind == "input")
            return channels->inputChannels()->items().at(0);
        if (kind == "aux")
            return channels->mixChannels()->items().at(0);
        if (kind == "group")
            return channels->groupChannels()->items().at(0);
        if (kind == "main")
            return channels->mainLRChannel();
        if (kind == "fxreturn")
            return channels->fxReturns()->items().at(0);
        return nullptr;
    };
    const auto strips = [&](cChannel* mix)
    {
        if (!mWorld->Press("pageButton_Processing") || !Comes("processingPage"))
            return false;
        Select(channels->inputChannels()->items().at(0));
        menu->setBarPosition(QStringLiteral("top"));
        channels->selected()->setMix(mix);
        // The inputs, not a bank.
        mWorld->Item("processingPage")->setProperty("shownBank", QVariant::fromValue<QObject*>(nullptr));
        return Comes("stripArea");
    };
    const auto tab = [&](cChannel* edited, const QString& name)
    {
        if (!mWorld->Press("pageButton_Processing") || !Comes("processingPage"))
            return false;
        Select(edited);
        menu->setBarPosition(QStringLiteral("bottom"));
        return Comes("processingEditor") && mWorld->Press(qPrintable("tab_" + name));
    };
    // One of the selected channel's holders of drivers.
    const auto holder = [&](const char* name)
    { return channels->selected()->property("channelDrivers").value<QObject*>()->property(name).value<QObject*>(); };
    const auto fxProgram = [&](int type)
    {
        cCMNetLocker lock;
        gCMNetSystem->mNVData->Data().fx[0].progType = UBYTE(type);
        cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, 0, 0, 0);
        gCMNetSystem->mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_LIB_RECALL, 0, msg, nullptr);
    };
    QObject* mode = Root()->property("monitorFaderModeDriver").value<QObject*>();
    mode->setProperty("modeIsListenLevel", part[0] == "listen");

    if (part[0] == "strips" || part[0] == "listen")
        return strips(channels->mainLRChannel()) ? QString() : "no strips";
    if (part[0] == "strips@aux")
        return strips(channel("aux")) ? QString() : "no strips";
    if (part[0] == "bank")
    {
        if (!strips(channels->mainLRChannel()))
            return "no strips";
        QQuickItem* page = mWorld->Item("processingPage");
        for (const QVariant& choice : page->property("bankChoices").toList())
        {
            QObject* bank = choice.value<QObject*>();
            if (bank && bank->property("buttonText").toString() == part[1])
            {
                page->setProperty("shownBank", QVariant::fromValue(bank));
                return QString();
            }
        }
        QStringList names;
        for (const QVariant& choice : page->property("bankChoices").toList())
            if (QObject* bank = choice.value<QObject*>())
                names << bank->property("buttonText").toString();
        return "no bank " + part[1] + " among " + names.join(", ");
    }
    if (part[0] == "tab")
        return tab(channel(part[1]), part[2]) ? QString() : "no tab " + part[2];
    if (part[0] == "valve")
    {
        if (!tab(channel("input"), "Preamp"))
            return "no Preamp tab";
        QObject* model = holder("preampModelDriverHolder");
        if (!model->property("showTubeStageValve").toBool() && !mWorld->Press(ShownItem("preampTab/tubeStageButton")))
            return "no tube stage";
        return QTest::qWaitFor([&] { return model->property("showTubeStageValve").toBool(); }, 2000) ? QString()
                                                                                                     : "no tube stage";
    }
    if (part[0] == "comp")
    {
        if (!tab(channel("input"), "Compressor"))
            return "no Compressor tab";
        holder("compDriverHolder")->property("typeDriver").value<QObject*>()->setProperty("value", part[1].toInt());
        // The console's type reaches the mirror (and the model's values the
        // knobs) before a knob is turned, as a user's finger comes later.
        const auto mirrored = [&]
        {
            cCMNetLocker lock;
            return int(gCMNetSystem->mRecipients[DEST_COMP]->GetNVValueForParam(0, 0, 13, nullptr)) == part[1].toInt();
        };
        if (!QTest::qWaitFor(mirrored, 2000))
            return "the model did not reach the mirror";
        return Comes("compTab") ? QString() : "no Compressor tab";
    }
    if (part[0] == "fx" || part[0] == "fxback")
    {
        fxProgram(part[0] == "fx" ? part[1].toInt() : 35);
        if (!tab(channel("fxreturn"), "FX Unit") || !Comes("fxTab"))
            return "no FX Unit tab";
        QQuickItem* fx = mWorld->Item("fxTab");
        fx->setProperty("backPanelShown", part[0] == "fxback");
        return QString();
    }
    if (part[0] == "options")
    {
        if (part[1].isEmpty() ? !strips(channels->mainLRChannel()) : !Show("bank:" + part[1]).isEmpty())
            return "no strips";
        // A tap selects the strip, another on the selected strip opens its
        // settings.
        const QByteArray name = ("strip_" + part[2] + "/selectArea").toLatin1();
        for (int tap = 0; tap < 2; ++tap)
        {
            if (tap > 0)
                QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
            if (!mWorld->Press(name.constData()))
                return "no " + part[2];
            if (QTest::qWaitFor([this] { return mWorld->Shown("channelOptions"); }, 1500))
                return QString();
        }
        return "no options";
    }
    if (part[0] == "safes")
    {
        Select(channel("input"));
        return mWorld->Press("pageButton_Scenes") && mWorld->Press("scenesPage/safesButton") && Comes("safesPage")
                   ? QString()
                   : "no safes";
    }
    if (part[0] == "routing")
    {
        Select(channel(part[1]));
        if (!mWorld->Press("pageButton_Routing") || !Comes("routingPage"))
            return "no routing page";
        if (part.size() > 2)
        {
            // The other state first; the console's answer comes at a tick.
            if (!mWorld->Press(ShownItem(part[2])))
                return "could not tap " + part[2];
            QTest::qWait(500);
        }
        return QString();
    }
    if (part[0] == "midi")
    {
        QObject* layers = Root()->property("layerManager").value<QObject*>();
        cChannel* midi = channels->midiChannels()->items().at(0);
        QQmlObjectListModelBase* custom = nullptr;
        QMetaObject::invokeMethod(layers, "getLayerChannels", Q_RETURN_ARG(QQmlObjectListModelBase*, custom),
                                  Q_ARG(int, 0), Q_ARG(bool, true));
        bool answer = false;  // the editor answers false whatever it did
        QMetaObject::invokeMethod(
            layers, !custom || custom->count() == 0 ? "insertChannelIntoLayer" : "replaceChannelInLayer",
            Q_RETURN_ARG(bool, answer), Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(cChannel*, midi), Q_ARG(bool, true));
        if (!custom || custom->count() == 0 || custom->get(0) != midi)
            return "MIDI 1 not in the custom strip";
        return Show("bank:Custom 1");
    }
    if (part[0] == "setup")
    {
        if (!mWorld->Press("pageButton_Setup") || !Comes("setupPage"))
            return "no Setup page";
        QQuickItem* open = mWorld->Item(qPrintable(part[1]));
        if (!open)
            return "no " + part[1];
        QMetaObject::invokeMethod(open, "clicked");  // may lie below the fold
        return Comes(qPrintable(part[2])) ? QString() : "no " + part[2];
    }
    if (part[0] == "recorder")
        return mWorld->Press("pageButton_Utility") && mWorld->Press("utilityTab_KX Drive") && Comes("recorderPage")
                   ? QString()
                   : "no KX Drive page";
    if (part[0] == "amm")
    {
        if (!mWorld->Press("pageButton_Utility") || !mWorld->Press("utilityTab_AMM") || !Comes("utilityAmmPage"))
            return "no AMM page";
        if (part.size() > 1 && !mWorld->Shown("sideChainPanel") && !mWorld->Press("sideChainButton"))
            return "no side chain";
        return QString();
    }
    if (part[0] == "insert")
    {
        if (!tab(channel("input"), "Insert") || !Comes("insertTab"))
            return "no Insert tab";
        QObject* insert = holder("insertDriverHolder")->property("insertDriver").value<QObject*>();
        if (insert->property("bypassEnabled").toBool())
            return QString();
        const auto choose = [&](const char* model, int value)
        {
            QObject* menu = insert->property(model).value<QObject*>();
            int index = -1;
            QMetaObject::invokeMethod(menu, "indexForValue", Q_RETURN_ARG(int, index), Q_ARG(int, value));
            menu->setProperty("currentIndex", index);
        };
        choose("sendLTypeModel", 28);
        choose("returnTypeModel", 1);
        insert->property("sendLIndexModel").value<QObject*>()->setProperty("currentIndex", 19);
        QMetaObject::invokeMethod(insert, "apply");
        return QTest::qWaitFor([&] { return insert->property("bypassEnabled").toBool(); }, 3000)
                   ? QString()
                   : "no insert that can be bypassed";
    }
    return "unknown place";
}

QString tst_reachtable::Reach(const sReach& row)
{
    const QString shown = Show(QString::fromLatin1(row.mPlace));
    if (!shown.isEmpty())
        return shown;
    const QString path = QString::fromLatin1(row.mControl);
    const QStringList choices = path.contains('>') ? path.section('>', 0, 0).split('|') : QStringList();
    const QString name = path.section('>', -1);
    QQuickItem* control = choices.isEmpty() ? ShownItem(name) : nullptr;
    // The driver, or every row of a list of drivers.
    const QString property = QString::fromLatin1(row.mProperty);
    QList<QObject*> drivers;
    QObject* found = Driver(property, control);
    if (auto* rows = qobject_cast<QQmlObjectListModelBase*>(found))
        for (int i = 0; i < rows->count(); ++i)
            drivers << rows->get(i);
    else if (found)
        drivers << found;
    if (drivers.isEmpty())
        return "no driver";
    QVariantList before;
    for (QObject* d : drivers)
        before << DriverValue(d);
    const auto moved = [&]
    {
        for (int i = 0; i < drivers.size(); ++i)
            if (DriverValue(drivers[i]) != before[i])
                return true;
        return false;
    };
    // A control that turns or slides: to each end; a picker: its first two
    // rows; anything else: a tap, and another.  A choice before it is
    // tapped first (the second choice before the second try).
    for (int turn = 0; turn < 2 && !moved(); ++turn)
    {
        if (turn > 0)
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        if (turn < choices.size() && !choices[turn].isEmpty() && !mWorld->Press(ShownItem(choices[turn])))
            return "could not tap " + choices[turn];
        if (name.isEmpty())
        {
            (void)QTest::qWaitFor(moved, 1000);
            continue;
        }
        if (!QTest::qWaitFor([&] { return (control = ShownItem(name)) && control->isEnabled(); }, 3000))
        {
            if (!choices.isEmpty())
                continue;
            return "no control shown";
        }
        if (control->metaObject()->indexOfMethod("moveTo(QVariant)") >= 0)
        {
            QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 0.0));
            if (!moved())
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 1.0));
        }
        else if (control->metaObject()->indexOfSignal("picked(int)") >= 0)
            QMetaObject::invokeMethod(control, "picked", Q_ARG(int, turn));
        else if (!Settled(control) || !mWorld->Press(control))
            return "could not tap it";
        (void)QTest::qWaitFor(moved, 1000);
    }
    if (!QTest::qWaitFor(moved, 2000))
        return QStringLiteral("the value stayed %1").arg(before.first().toString());
    return QString();
}

// Whether the item stands still (a row just shown may move the page's
// layout for a frame or two): its place the same over 50 ms.
bool tst_reachtable::Settled(QQuickItem* item)
{
    for (int i = 0; i < 40; ++i)
    {
        const QPointF at = item->mapToScene(QPointF(0, 0));
        QTest::qWait(50);
        if (item->mapToScene(QPointF(0, 0)) == at)
            return true;
    }
    return false;
}

// Every object of the document's scene under `parent` named `name`, depth
// first over the QObject children and the child items.
void tst_reachtable::Collect(QObject* parent, const QString& name, QList<QObject*>& out)
{
    QList<QObject*> children = parent->children();
    if (auto* item = qobject_cast<QQuickItem*>(parent))
        for (QQuickItem* child : item->childItems())
            if (child->parent() != parent)
                children << child;
    for (QObject* child : children)
    {
        auto* item = qobject_cast<QQuickItem*>(child);
        if (item && !item->window())
            continue;  // a delegate on its way out
        if (child->objectName() == name)
            out << child;
        Collect(child, name, out);
    }
}

// The first shown item at `path` ("a/b": a b inside an a), or null.
QQuickItem* tst_reachtable::ShownItem(const QString& path)
{
    QList<QObject*> at{mWorld->Window()->contentItem()};
    for (const QString& part : path.split('/'))
    {
        QList<QObject*> next;
        for (QObject* object : at)
            Collect(object, part, next);
        at = next;
    }
    for (QObject* object : at)
        if (auto* item = qobject_cast<QQuickItem*>(object); item && item->isVisible())
            return item;
    return nullptr;
}

QTEST_MAIN(tst_reachtable)
#include "tst_reachtable.moc"
