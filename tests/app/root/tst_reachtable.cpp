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
// row without its property, fails the test.  Beside that table stand the
// variants one row does not show: every parameter of every FX program,
// every row of the lists (bands, sends), the managers and editors, and the
// texts the controls read in their units.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <QGuiApplication>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSettings>
#include <QStyleHints>
#include <QTest>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "mainworldcase.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "services/gui/menumanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/hubfixture.h"
#include "support/recordingnetwork.h"
#include "support/splitmain.h"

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
    {"cAudioChannel::channelNameDriver", "options::Ip1", "nameField", nullptr},
    {"cAudioChannel::dcaBfAssignDriver", "options::Ip1", "dcaAssign/group0", nullptr},
    {"cAudioChannel::muteGroupBfAssignDriver", "options::Ip1", "muteGroupAssign/group0", nullptr},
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
    {"cDCAChannel::channelNameDriver", "options:DCAs:DCA1", "nameField", nullptr},
    {"cMidiChannel::faderDriver", "midi", "strip_MIDI1/fader", nullptr},
    {"cMidiChannel::muteDriver", "midi", "strip_MIDI1/mute", nullptr},
    {"cMidiChannel::muteLedDriver", "", "", "the mute lamp the MIDI device reports"},
    {"cMidiChannel::selDriver", "midi", "strip_MIDI1/sel", nullptr},
    {"cMidiChannel::selLedDriver", "", "", "the select lamp the MIDI device reports"},
    {"cMidiChannel::paflDriver", "midi", "strip_MIDI1/pafl", nullptr},
    {"cMidiChannel::paflLedDriver", "", "", "the PAFL lamp the MIDI device reports"},
    {"cMuteGroupChannel::muteDriver", "bank:Mute Groups", "strip_MG 1/mute", nullptr},
    {"cMuteGroupChannel::channelNameDriver", "options:Mute Groups:MG 1", "nameField", nullptr},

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
    {"cChannelSourceDriverHolder::digitalSrcBypassDriver", "digital", "preampTab/srcBypassButton", nullptr},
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
    // The insert editor: a return chosen, then Apply; what is in force moves.
    {"cInsertDriverHolder::insertDriver.currentReturn", "tab:input:Insert",
     "insertTab/insertReturnType|insertTab/insertReturnType>insertTab/insertApply", nullptr},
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
    {"cFXDriverHolder::presetNameDriver", "", "",
     "the name of the library preset last recalled into the unit, shown over the program; a recall sets it"},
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
// the holder's driver property, the control that writes it, the texts the
// control shows at the top and at the bottom of its range (empty for an
// on/off button, which a tap moves), and the codes it writes there: the
// ranges of the compressor recipient's parameter table (the Level Amp's 0 to
// 100, the Bus model's steps; the Amp 76's and the Dyna's curves from their
// tables' first to last value, the Amp 76's input and output over what the
// console keeps, 0x8000 to 0x9200).  everyCompressorModelReachesItsValues
// checks that the rows of each model are exactly the parameters the type
// capability table gives it (kCompCapabilities), with threshold and ratio for
// types 0 to 4 and 9.
struct sCompReach
{
    int mModel;
    int mParam;
    const char* mProperty;
    const char* mControl;
    const char* mTopText;
    const char* mBottomText;
    int mTopCode;
    int mBottomCode;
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
    {0, 14, "thresholdDriver", "comp_thresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {0, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {0, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "+18.0 dB", "0.0 dB", 0x9200, 0x8000},
    {0, 17, "attackDriver", "comp_attackDriver", "300 ms", "30.0 \u00b5s", 0x7f79, 0x2261},
    {0, 18, "releaseDriver", "comp_releaseDriver", "2.00 s", "50.0 ms", 0x92a5, 0x6d5c},
    {0, 19, "softKneeDriver", "compSoftKnee", "", "", 0, 0},
    {1, 14, "thresholdDriver", "comp_thresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {1, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {1, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "+18.0 dB", "0.0 dB", 0x9200, 0x8000},
    {1, 17, "attackDriver", "comp_attackDriver", "300 ms", "30.0 \u00b5s", 0x7f79, 0x2261},
    {1, 18, "releaseDriver", "comp_releaseDriver", "2.00 s", "50.0 ms", 0x92a5, 0x6d5c},
    {1, 19, "softKneeDriver", "compSoftKnee", "", "", 0, 0},
    // Opto: its attack and recovery are steps, as the Bus model's.
    {2, 14, "thresholdDriver", "comp_thresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {2, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {2, 20, "optoAttackStateDriver", "comp_optoAttackStateDriver", "2 / 2", "0 / 2", 2, 0},
    {2, 21, "optoRecoveryStateDriver", "comp_optoRecoveryStateDriver", "2 / 2", "0 / 2", 2, 0},
    {2, 22, "optoBurnDriver", "comp_optoBurnDriver", "", "", 0, 0},
    {2, 23, "optoTransientDriver", "comp_optoTransientDriver", "", "", 0, 0},
    {2, 35, "signedGainDriver", "comp_signedGainDriver", "+18.0 dB", "-18.0 dB", 0x9200, 0x6e00},
    // 16T and 16 VU.
    {3, 14, "thresholdDriver", "comp_thresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {3, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {3, 19, "softKneeDriver", "compSoftKnee", "", "", 0, 0},
    {3, 35, "signedGainDriver", "comp_signedGainDriver", "+18.0 dB", "-18.0 dB", 0x9200, 0x6e00},
    {4, 14, "thresholdDriver", "comp_thresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {4, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {4, 35, "signedGainDriver", "comp_signedGainDriver", "+18.0 dB", "-18.0 dB", 0x9200, 0x6e00},
    // Ducker.
    {5, 24, "duckerAttackDriver", "comp_duckerAttackDriver", "300 ms", "30.0 \u00b5s", 0x7f79, 0x2261},
    {5, 25, "duckerReleaseDriver", "comp_duckerReleaseDriver", "2.00 s", "50.0 ms", 0x92a5, 0x6d5c},
    {5, 26, "duckerThresholdDriver", "comp_duckerThresholdDriver", "+18.0 dB", "-46.0 dB", 0x9200, 0x5200},
    {5, 27, "duckerDepthDriver", "comp_duckerDepthDriver", "60.0 dB", "0.0 dB", 0xbc00, 0x8000},
    {5, 28, "duckerHoldDriver", "comp_duckerHoldDriver", "5.00 s", "10.0 ms", 0x9be8, 0x5d18},
    // Amplifier 76: input and output travel over what the console keeps of
    // them (0 to +18 dB); the ratio is a step, and so are attack and release
    // (their codes have no unit: the steps of their curves).
    {6, 29, "a76RatioStateDriver", "comp_a76RatioStateDriver", "4 / 4", "0 / 4", 4, 0},
    {6, 30, "nonLinearA76AttackDriver", "comp_nonLinearA76AttackDriver", "126 / 126", "0 / 126", 0xc481, 0xa9e9},
    {6, 31, "nonLinearA76ReleaseDriver", "comp_nonLinearA76ReleaseDriver", "126 / 126", "0 / 126", 0x94e4, 0x73dd},
    {6, 32, "a76ABStateDriver", "comp_a76ABStateDriver", "", "", 0, 0},
    {6, 33, "nonLinearInGainDriver", "comp_nonLinearInGainDriver", "+18.0 dB", "0.0 dB", 0x9200, 0x8000},
    {6, 34, "nonLinearOutGainDriver", "comp_nonLinearOutGainDriver", "+18.0 dB", "0.0 dB", 0x9200, 0x8000},
    // Dyna.
    {7, 35, "signedGainDriver", "comp_signedGainDriver", "+18.0 dB", "-18.0 dB", 0x9200, 0x6e00},
    {7, 36, "dynaDetectorDriver", "comp_dynaDetectorDriver", "", "", 0, 0},
    {7, 37, "nonLinearDynaThreshDriver", "comp_nonLinearDynaThreshDriver", "+18.0 dB", "-36.0 dB", 0x9200, 0x5c00},
    {7, 38, "nonLinearDynaReleaseDriver", "comp_nonLinearDynaReleaseDriver", "1.40 s", "5.00 ms", 0x8f0a, 0x5616},
    // Level Amp: its gain is the make-up parameter, 0 to 100.
    {8, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "100", "0", 100, 0},
    {8, 32, "a76ABStateDriver", "comp_a76ABStateDriver", "", "", 0, 0},
    {8, 39, "r37Driver", "comp_r37Driver", "100", "0", 100, 0},
    {8, 40, "levelAmpLimitDriver", "comp_levelAmpLimitDriver", "100", "0", 100, 0},
    {8, 41, "levelAmpPeakDriver", "comp_levelAmpPeakDriver", "100", "0", 100, 0},
    // Bus: threshold, attack and release are its steps.
    {9, 14, "thresholdDriver", "comp_thresholdDriver", "120 / 120", "0 / 120", 120, 0},
    {9, 15, "ratioDriver", "compRatio", "Infinity", "1 : 1", 40, 0},
    {9, 16, "makeUpGainDriver", "comp_makeUpGainDriver", "+18.0 dB", "0.0 dB", 0x9200, 0x8000},
    {9, 17, "attackDriver", "comp_attackDriver", "5 / 5", "0 / 5", 5, 0},
    {9, 18, "releaseDriver", "comp_releaseDriver", "4 / 4", "0 / 4", 4, 0},
};

// What the Bus and Level Amp models read offline after a switch to them
// from any other model: the start values this application, answering as
// the console, gives the controls (the record the console keeps has none
// for them).
struct sCompStart
{
    int mModel;
    const char* mControl;
    const char* mText;  // empty: an on/off button that is off
};
const sCompStart kCompStartTable[] = {
    {8, "comp_makeUpGainDriver", "50"},
    {8, "comp_levelAmpPeakDriver", "50"},
    {8, "comp_levelAmpLimitDriver", "0"},
    {8, "comp_r37Driver", "50"},
    {8, "comp_a76ABStateDriver", ""},
    {9, "comp_thresholdDriver", "60 / 120"},
    {9, "compRatio", "4 : 1"},
    {9, "comp_attackDriver", "2 / 5"},
    {9, "comp_releaseDriver", "2 / 4"},
    {9, "comp_makeUpGainDriver", "0.0 dB"},
    // As with every other model, the compressor is switched out (it was in).
    {8, "compInButton", ""},
    {9, "compInButton", ""},
};

// The managers and editors, each on its page (more places: see Show).
//   rta:N         the Meters page's analyser N (0, or 1 for the PEQ's)
//   iopatch       Home's I/O Patch page
//   globalfilter  the Scenes page's global recall filter
//   library       input 1's library pop-up over its Preamp tab
//   setup:OPEN:PAGE  as above (mixer configuration, surface, soft keys,
//                 soft rotaries, ganging, layers)
const sReach kManagerTable[] = {
    {"cQtAmmManager::amm1BypassDriver", "amm", "bypass1", nullptr},
    {"cQtAmmManager::amm2BypassDriver", "amm", "twoAmms|>bypass2", nullptr},
    {"cQtAmmManager::ammFollowFaderDriver", "amm", "followFader", nullptr},
    {"cRTAManager::rtaBiasDriver", "rta:0", "analyser0/biasRotary", nullptr},
    {"cRTAManager::rtaAvgDriver", "rta:0", "analyser0/avgRotary", nullptr},
    {"cRTAManager::rtaMaxDriver", "rta:0", "analyser0/maxRotary", nullptr},
    {"cRTAManager::rtaOpacityDriver", "rta:0", "analyser0/opacityRotary", nullptr},
    {"cRTAManager::rtaPeakModeDriver", "rta:0", "analyser0/peakModeRotary", nullptr},
    {"cRTAManager::rtaBarLineDriver", "rta:0", "analyser0/lineButton", nullptr},
    {"cRTAManager::rtaFreqWeightDriver", "rta:0", "analyser0/weightButton", nullptr},
    {"cRTAManager::rtaBiasDriver@1", "rta:1", "analyser1/biasRotary", nullptr},
    {"cRTAManager::rtaAvgDriver@1", "rta:1", "analyser1/avgRotary", nullptr},
    {"cRTAManager::rtaMaxDriver@1", "rta:1", "analyser1/maxRotary", nullptr},
    {"cRTAManager::rtaOpacityDriver@1", "rta:1", "analyser1/opacityRotary", nullptr},
    {"cRTAManager::rtaPeakModeDriver@1", "rta:1", "analyser1/peakModeRotary", nullptr},
    {"cRTAManager::rtaBarLineDriver@1", "rta:1", "analyser1/lineButton", nullptr},
    {"cRTAManager::rtaFreqWeightDriver@1", "rta:1", "analyser1/weightButton", nullptr},
    {"cSurfaceOptionsDriverHolder::ledBrightness", "setup:surfaceButton:surfacePage", "ledBrightness/sliderArea",
     nullptr},
    {"cSurfaceOptionsDriverHolder::touchBrightness", "setup:surfaceButton:surfacePage", "touchBrightness/sliderArea",
     nullptr},
    {"cSurfaceOptionsDriverHolder::stripBrightness", "setup:surfaceButton:surfacePage", "stripBrightness/sliderArea",
     nullptr},
    {"cSurfaceOptionsDriverHolder::barBrightness", "setup:surfaceButton:surfacePage", "barBrightness/sliderArea",
     nullptr},
    {"cSurfaceOptionsDriverHolder::barBalance", "setup:surfaceButton:surfacePage", "barBalance/sliderArea", nullptr},
    {"cLibraryManager::optionHpfDriver", "library:PEQ", "option_Recall HPF", nullptr},
    {"cLibraryManager::optionPreampDriver", "library:Preamp", "tab_0|>option_Recall Preamp", nullptr},
    {"cLibraryManager::optionNameDriver", "library:Preamp", "tab_0|>option_Recall Name", nullptr},
    {"cLibraryManager::optionColourDriver", "library:Preamp", "tab_0|>option_Recall Colour", nullptr},
    {"cAmmChannel::priorityLevelDriver", "amm:assigned", "amm1Row_0/priorityUp", nullptr},
    {"cAmmChannel::activeDriver", "", "", "the AMM's report of the channel it holds open, a lamp on its row"},
    {"cRTAManager::rtaStereoModeDriver", "rta:0", "analyser0/stereoButton", nullptr},
    {"cRTAManager::rtaCoreDriver", "", "", "the bands the console measures, drawn by the analyser"},
    {"cMixerConfigManager::mixerConfigDriver", "setup:mixerConfigButton:mixerConfigPage", "groupsUp", nullptr},
    {"cMixerConfigManager::inputStereoDriver", "setup:mixerConfigButton:mixerConfigPage",
     "inputPair_0|>inputApply>confirm/yes", nullptr},
    {"cMixerConfigManager::mixStereoDriver", "setup:mixerConfigButton:mixerConfigPage", "mix_0|>mixApply>confirm/yes",
     nullptr},
    {"cQtMonitorFaderModeDriver::modeIsListenLevel", "setup::", "masterFaderButton", nullptr},
    {"cIOPatchManager::ioGainDrivers", "iopatch:0:0:0", "column0|>socketPreamp/gainUp", nullptr},
    {"cIOPatchManager::ioPadDrivers", "iopatch:0:0:0", "column0|>socketPreamp/padButton", nullptr},
    {"cIOPatchManager::ioPPDrivers", "iopatch:0:0:0", "column0|>socketPreamp/phantomButton", nullptr},
    {"cIOPatchManager::ioInvertDrivers", "iopatch:1:0:0", "rowHeader0|>socketPolarity", nullptr},
    {"cIOPatchManager::ioTovelInvertDrivers", "iopatch:1:0:1", "rowHeader0|>socketPolarity", nullptr},
    {"cIOPatchManager::ioPortInvertDrivers", "iopatch:1:0:4", "rowHeader0|>socketPolarity", nullptr},
    {"cIOPatchManager::hasLib", "", "",
     "whether the console keeps input patch libraries (its features say), which shows the Library button"},
    {"cSoftKeyChannel::recallDriver", "", "",
     "a trigger: a soft key's Press sends a recall each tap, the console's lamp shows the key"},
    {"cUSBConfigManager::kxDriveStereoDriver", "", "",
     "the drive's stereo transport: its buttons call the driver's commands, which the recorder's tests check"},
    {"cUSBConfigManager::kxDriveMultiDriver", "", "",
     "the drive's multitrack transport: its buttons call the driver's commands, which the recorder's tests check"},
};

// Every item of the global recall filter, its toggle named as its driver.
const sReach kFilterTable[] = {
    {"cSceneFilterDriverHolder::*", "globalfilter", "globalFilterGrid/*", nullptr},
    {"cSceneFilterDriverHolder::firstMixIndexDriver", "", "",
     "where the mix items begin in the console's filter record, which the holder reads, not an item"},
    {"cSceneFilterDriverHolder::firstOtherIndexDriver", "", "",
     "where the console items begin in the console's filter record, which the holder reads, not an item"},
};

// Every band of the dynamic EQ and of the four- and three-band compressors
// (FX return 1 running each), their drivers handed out by functions: the
// dynamic EQ's six band parameters (width, frequency, ratio, threshold,
// above/below, in) of each band; each crossover, the slope, and each band's
// in, threshold, ratio and gain of the multiband compressors.  A width "-"
// narrows (a higher index), as the PEQ's.
const sReach kBandTable[] = {
    {"cDynEQDriverHolder::bandDriver(0, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/widthStepper/down", nullptr},
    {"cDynEQDriverHolder::bandDriver(1, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/freqRotary", nullptr},
    {"cDynEQDriverHolder::bandDriver(2, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/ratioStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(3, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/thresholdStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(4, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/aboveBelowButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(5, 0)", "fx:28", "fxTab/chooseBand_0|>fxTab/bandInButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(0, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/widthStepper/down", nullptr},
    {"cDynEQDriverHolder::bandDriver(1, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/freqRotary", nullptr},
    {"cDynEQDriverHolder::bandDriver(2, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/ratioStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(3, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/thresholdStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(4, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/aboveBelowButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(5, 1)", "fx:28", "fxTab/chooseBand_1|>fxTab/bandInButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(0, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/widthStepper/down", nullptr},
    {"cDynEQDriverHolder::bandDriver(1, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/freqRotary", nullptr},
    {"cDynEQDriverHolder::bandDriver(2, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/ratioStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(3, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/thresholdStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(4, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/aboveBelowButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(5, 2)", "fx:28", "fxTab/chooseBand_2|>fxTab/bandInButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(0, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/widthStepper/down", nullptr},
    {"cDynEQDriverHolder::bandDriver(1, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/freqRotary", nullptr},
    {"cDynEQDriverHolder::bandDriver(2, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/ratioStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(3, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/thresholdStepper/up", nullptr},
    {"cDynEQDriverHolder::bandDriver(4, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/aboveBelowButton", nullptr},
    {"cDynEQDriverHolder::bandDriver(5, 3)", "fx:28", "fxTab/chooseBand_3|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetFreqDriver(0)", "fx:29", "fxTab/crossover_0", nullptr},
    {"cMBCDriverHolder::GetFreqDriver(1)", "fx:29", "fxTab/crossover_1", nullptr},
    {"cMBCDriverHolder::GetFreqDriver(2)", "fx:29", "fxTab/crossover_2", nullptr},
    {"cMBCDriverHolder::GetSlopeDriver()", "fx:29", "fxTab/slope_0|fxTab/slope_1>", nullptr},
    {"cMBCDriverHolder::GetInDriver(0)", "fx:29", "fxTab/chooseBand_0|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(0)", "fx:29", "fxTab/chooseBand_0|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(0)", "fx:29", "fxTab/chooseBand_0|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(0)", "fx:29", "fxTab/chooseBand_0|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetInDriver(1)", "fx:29", "fxTab/chooseBand_1|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(1)", "fx:29", "fxTab/chooseBand_1|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(1)", "fx:29", "fxTab/chooseBand_1|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(1)", "fx:29", "fxTab/chooseBand_1|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetInDriver(2)", "fx:29", "fxTab/chooseBand_2|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(2)", "fx:29", "fxTab/chooseBand_2|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(2)", "fx:29", "fxTab/chooseBand_2|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(2)", "fx:29", "fxTab/chooseBand_2|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetInDriver(3)", "fx:29", "fxTab/chooseBand_3|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(3)", "fx:29", "fxTab/chooseBand_3|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(3)", "fx:29", "fxTab/chooseBand_3|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(3)", "fx:29", "fxTab/chooseBand_3|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetFreqDriver(0)@mbc3", "fx:30", "fxTab/crossover_0", nullptr},
    {"cMBCDriverHolder::GetFreqDriver(1)@mbc3", "fx:30", "fxTab/crossover_1", nullptr},
    {"cMBCDriverHolder::GetSlopeDriver()@mbc3", "fx:30", "fxTab/slope_0|fxTab/slope_1>", nullptr},
    {"cMBCDriverHolder::GetInDriver(0)@mbc3", "fx:30", "fxTab/chooseBand_0|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(0)@mbc3", "fx:30", "fxTab/chooseBand_0|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(0)@mbc3", "fx:30", "fxTab/chooseBand_0|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(0)@mbc3", "fx:30", "fxTab/chooseBand_0|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetInDriver(1)@mbc3", "fx:30", "fxTab/chooseBand_1|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(1)@mbc3", "fx:30", "fxTab/chooseBand_1|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(1)@mbc3", "fx:30", "fxTab/chooseBand_1|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(1)@mbc3", "fx:30", "fxTab/chooseBand_1|>fxTab/gainStepper/up", nullptr},
    {"cMBCDriverHolder::GetInDriver(2)@mbc3", "fx:30", "fxTab/chooseBand_2|>fxTab/bandInButton", nullptr},
    {"cMBCDriverHolder::GetThresholdDriver(2)@mbc3", "fx:30", "fxTab/chooseBand_2|>fxTab/thresholdStepper/up", nullptr},
    {"cMBCDriverHolder::GetRatioDriver(2)@mbc3", "fx:30", "fxTab/chooseBand_2|>fxTab/ratioStepper/up", nullptr},
    {"cMBCDriverHolder::GetGainDriver(2)@mbc3", "fx:30", "fxTab/chooseBand_2|>fxTab/gainStepper/up", nullptr},
};

// The ends of each band control of kBandTable that turns or steps: the code
// written, and the text read, with "+" tapped until it can go no further (a
// knob turned to its top), then "-" (its bottom).  The FX program parameter
// is the first index plus the band chosen.  The tables' ranges: the
// multiband make-up is type 124 "Gain", 0x7f40 to 0x8240; the ratios index
// 0 to 48 (dynamic EQ) and 0 to 52 (multiband), the widths 0 to 32, the
// frequencies 20 Hz (10699) to 20 kHz (56622); the thresholds, the dynamic
// EQ's and the multiband's alike, -80 to 0 dB.
struct sBandEnds
{
    const char* mPlace;
    const char* mControl;
    int mFirstIndex;
    int mTop;
    int mBottom;
    const char* mTopText;
    const char* mBottomText;
};
const sBandEnds kBandEnds[] = {
    // A width "+" widens: down to index 0, the shelf.
    {"fx:28", "widthStepper", 0, 0x8000, 0x8200, "Shelf", "1/9 oct"},
    {"fx:28", "freqRotary", 4, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:28", "ratioStepper", 8, 0x8300, 0x8000, "25 : 1", "1 : 25"},
    {"fx:28", "thresholdStepper", 12, 0x8120, 0x7c20, "0 dB", "-80 dB"},
    {"fx:29", "crossover_0", 20, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:29", "crossover_1", 21, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:29", "crossover_2", 22, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:29", "thresholdStepper", 0, 0x8120, 0x7c20, "0 dB", "-80 dB"},
    {"fx:29", "gainStepper", 8, 0x8240, 0x7f40, "+18.0 dB", "-6.0 dB"},
    {"fx:29", "ratioStepper", 12, 0x8340, 0x8000, "20 : 1", "1 : 1"},
    {"fx:30", "crossover_0", 20, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:30", "crossover_1", 21, 56622, 10699, "20.0 kHz", "20.0 Hz"},
    {"fx:30", "thresholdStepper", 0, 0x8120, 0x7c20, "0 dB", "-80 dB"},
    {"fx:30", "gainStepper", 8, 0x8240, 0x7f40, "+18.0 dB", "-6.0 dB"},
    {"fx:30", "ratioStepper", 12, 0x8340, 0x8000, "20 : 1", "1 : 1"},
};

// The controls each band view shows, and no other: the named items in it
// that take a touch and write a driver or are pressed.  The dynamic EQ: its
// bypass, a button per band, the graph its bands are dragged on, and the
// chosen band's in, above/below, frequency, width, threshold and ratio.  A
// multiband compressor: a button per band, the three slopes, a crossover
// between each two bands, and the chosen band's in, threshold, ratio and
// make-up.
const std::map<QString, std::set<QString>> kBandViewControls = {
    {"fx:28",
     {"bypassButton", "chooseBand_0", "chooseBand_1", "chooseBand_2", "chooseBand_3", "dynEqGraph", "bandInButton",
      "aboveBelowButton", "freqRotary", "widthStepper", "thresholdStepper", "ratioStepper"}},
    {"fx:29",
     {"chooseBand_0", "chooseBand_1", "chooseBand_2", "chooseBand_3", "slope_0", "slope_1", "slope_2", "crossover_0",
      "crossover_1", "crossover_2", "bandInButton", "thresholdStepper", "ratioStepper", "gainStepper"}},
    {"fx:30",
     {"chooseBand_0", "chooseBand_1", "chooseBand_2", "slope_0", "slope_1", "slope_2", "crossover_0", "crossover_1",
      "bandInButton", "thresholdStepper", "ratioStepper", "gainStepper"}},
};

// The multiband slopes, each tapped after another (24 dB/oct from each of
// the others): the code it writes to FX parameter 23, 6, 18 and 24 dB per
// octave, and it alone lit.
struct sSlopeTap
{
    const char* mButton;
    int mCode;
};
const sSlopeTap kSlopeTaps[] = {
    {"slope_0", 0x8000}, {"slope_2", 0x8020}, {"slope_1", 0x8010}, {"slope_2", 0x8020}, {"slope_0", 0x8000},
};

// Every row of the lists: "Class::list[*]" is a row for each driver of
// the list, the control's "*" its index (the counts in kListRows).
const sReach kListTable[] = {
    {"cGEQDriverHolder::bandGainDrivers[*]", "tab:aux:GEQ", "geqTab/geqBand_*", nullptr},
    {"cPEQDriverHolder::gainDrivers[*]", "tab:input:PEQ", "peqTab/chooseBand_*|>peqTab/gainRotary", nullptr},
    {"cPEQDriverHolder::freqDrivers[*]", "tab:input:PEQ", "peqTab/chooseBand_*|>peqTab/freqRotary", nullptr},
    {"cPEQDriverHolder::widthDrivers[*]", "tab:input:PEQ", "peqTab/chooseBand_*|>peqTab/wider", nullptr},
    {"cPEQDriverHolder::in", "tab:input:PEQ", "peqTab/peqInButton", nullptr},
};
// The number of rows of each list walked row by row, and of the rows the
// list holds (the PEQ's fifth frequency is the high pass, hpfFreqDriver).
struct sListRows
{
    int mWalked;
    int mHeld;
};
const std::map<QString, sListRows> kListRows = {
    {"cGEQDriverHolder::bandGainDrivers", {31, 31}},
    {"cPEQDriverHolder::gainDrivers", {4, 4}},
    {"cPEQDriverHolder::freqDrivers", {4, 5}},
    {"cPEQDriverHolder::widthDrivers", {4, 4}},
};

// The FX programs, with the name the unit shows: every one the tables give
// parameters to (a program number and entries, or entries the console
// supplies).  Those whose parameters the tables give
// (kFxProgramParameters) have a control for each, each moved; the others
// show that the console supplies theirs.
struct sFxProgram
{
    int mType;
    const char* mName;
};
const sFxProgram kFxPrograms[] = {
    {2, "Classic"},
    {3, "Hall"},
    {4, "EMT"},
    {5, "Room"},
    {7, "Flanger"},
    {8, "Chorus"},
    {9, "Doubler"},
    {12, "Chorus"},
    {13, "Sub Harmonic Synth"},
    {14, "GatedVerb"},
    {16, "Phaser"},
    {21, "Deesser"},
    {28, "Dynamic EQ 4"},
    {29, "MultiBC Four"},
    {30, "MultiBCThree"},
    {34, "Bucket Brigade"},
    {35, "Delay"},
    {36, "Echo"},
};
// The set of parameters each program shows, pinned for every program (each
// knob turned to both its ends, as the compressor models' are): the
// indexes whose entries the tables give, none where the console supplies
// them.  The dynamic EQ and the multiband compressors show their extension
// entries as knobs beside their views (the dynamic EQ's band in switches,
// bypass, trim and side chain; the multiband's trim, type, soft knee,
// bypass, each band's attack and release and the link state), their band
// entries in the views (kBandTable).
const std::map<int, QList<int>> kFxProgramParameters = {
    {2, {}},
    {3, {}},
    {4, {}},
    {5, {}},
    {7, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}},
    {8, {}},
    {9, {}},
    {12, {}},
    {13, {}},
    {14, {}},
    {16, {}},
    {21, {}},
    {28, {24, 25, 26, 27, 32, 33, 34}},
    {29, {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
    {30, {24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 36}},
    {34, {0, 1, 4, 13, 14, 15, 16}},
    {35, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {36, {}},
};

// The ends, top and bottom, of every FX program parameter shown as a knob
// (program type, parameter index); the on/off switches run from 0x8000 to
// 0x8010, and so does a choice of two, which is a knob.  The tables print the tap delays' 5 to 2700 ms and the notes'
// 0x8000 to 0x80e0.  The rest are this project's own: the flanger's speeds
// 0.05 to 10 Hz (0x8000 to 0x8c70), its phase 0 to 180 degrees (0x8b40),
// depths, width, regeneration and manual LFO 0 to 100 % (0x8640), pre-delay
// 0 to 20 ms (0x8140); the delay's mode and note mode a choice of three
// (0x8020), its damping slope of two, regeneration and width 0 to 100 %, input high-pass 20 Hz to
// 2 kHz (10699 to 41314), low-pass and damping 1 kHz to 20 kHz (36707 to
// 56622); the dynamic EQ's and the multiband's trims -12 to +12 dB (0x7e80
// to 0x8180), the multiband's attacks and releases its steps 0 to 32
// (0x8000 to 0x8200).
const std::map<std::pair<int, int>, std::pair<int, int>> kFxKnobEnds = {
    // Flanger: its LFO, type and mode each a choice of two.
    {{7, 0}, {0x8010, 0x8000}},
    {{7, 1}, {0x8b40, 0x8000}},
    {{7, 2}, {0x8c70, 0x8000}},
    {{7, 3}, {0x8640, 0x8000}},
    {{7, 4}, {0x8640, 0x8000}},
    {{7, 5}, {0x8640, 0x8000}},
    {{7, 6}, {0x8010, 0x8000}},
    {{7, 8}, {0x8c70, 0x8000}},
    {{7, 9}, {0x8640, 0x8000}},
    {{7, 10}, {0x8010, 0x8000}},
    {{7, 11}, {0x8140, 0x8000}},
    {{7, 12}, {0x8640, 0x8000}},
    // Dynamic EQ: trim.
    {{28, 33}, {0x8180, 0x7e80}},
    // Multiband, four and three bands: trim, type (a choice of two),
    // attacks, releases.
    {{29, 24}, {0x8180, 0x7e80}},
    {{29, 25}, {0x8010, 0x8000}},
    {{29, 28}, {0x8200, 0x8000}},
    {{29, 29}, {0x8200, 0x8000}},
    {{29, 30}, {0x8200, 0x8000}},
    {{29, 31}, {0x8200, 0x8000}},
    {{29, 32}, {0x8200, 0x8000}},
    {{29, 33}, {0x8200, 0x8000}},
    {{29, 34}, {0x8200, 0x8000}},
    {{29, 35}, {0x8200, 0x8000}},
    {{30, 24}, {0x8180, 0x7e80}},
    {{30, 25}, {0x8010, 0x8000}},
    {{30, 28}, {0x8200, 0x8000}},
    {{30, 29}, {0x8200, 0x8000}},
    {{30, 30}, {0x8200, 0x8000}},
    {{30, 32}, {0x8200, 0x8000}},
    {{30, 33}, {0x8200, 0x8000}},
    {{30, 34}, {0x8200, 0x8000}},
    // Bucket Brigade: tap delays and notes.
    {{34, 0}, {2700, 5}},
    {{34, 1}, {2700, 5}},
    {{34, 14}, {0x80e0, 0x8000}},
    {{34, 15}, {0x80e0, 0x8000}},
    // Delay.
    {{35, 0}, {2700, 5}},
    {{35, 1}, {2700, 5}},
    {{35, 2}, {0x8020, 0x8000}},
    {{35, 3}, {0x8640, 0x8000}},
    {{35, 4}, {0x8640, 0x8000}},
    {{35, 5}, {41314, 10699}},
    {{35, 6}, {56622, 36707}},
    {{35, 7}, {56622, 36707}},
    {{35, 8}, {0x8010, 0x8000}},
    {{35, 11}, {0x80e0, 0x8000}},
    {{35, 12}, {0x80e0, 0x8000}},
    {{35, 14}, {0x8020, 0x8000}},
};

// The editors that take a choice from a menu and apply it: the next row of
// each picker (the first is the choice checked), then Apply (none where
// the pick is sent at once).  What was applied is what the page shows when
// it is opened again and any pending choice is cancelled.
struct sMenuEditor
{
    const char* mWhat;
    const char* mPlace;
    const char* mPickers;
    const char* mApply;
    const char* mCancel;
};
// (The insert's editor is a row of kTable: its return in force moves.)
const sMenuEditor kMenuTable[] = {
    {"gate key source", "tab:input:Gate", "gateTab/scSourcePicker", "", ""},
    {"compressor key source", "comp:0", "compTab/scSourcePicker", "", ""},
    {"FX unit back panel", "fxback", "fxTab/fxRoutingModePicker", "fxTab/fxApply", "fxTab/fxCancel"},
    {"listen external input", "setup:listenButton:listenPage",
     "listenPage/extInTypePicker|listenPage/extInSocketPicker", "listenPage/extInApply", "listenPage/extInCancel"},
};

// What a control reads: its driver set to a value (a continuous driver to
// the position value / 1000), the text it shows.
struct sReads
{
    const char* mProperty;
    const char* mPlace;
    const char* mControl;
    int mValue;
    const char* mText;
};
const sReads kTextTable[] = {
    // Faders and pans of the strips: one decimal and "dB", pan by side.
    {"cAudioChannel::faderValueDriver", "strips", "strip_Ip1", 28672, "-16.0dB"},
    {"cAudioChannel::faderValueDriver", "strips", "strip_Ip1", 0, "-Inf"},
    {"cDCAChannel::faderValueDriver", "bank:DCAs", "strip_DCA1", 32768, "0.0dB"},
    {"cAudioChannel::panDriver", "strips", "strip_Ip1", 0, "L 37"},
    {"cAudioChannel::panDriver", "strips", "strip_Ip1", 1000, "R 37"},
    // Gains in dB with one decimal.
    {"cPEQDriverHolder::gainDrivers[0]", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/gainRotary", 31232, "-6.0 dB"},
    {"cGateDriverHolder::thresholdDriver", "tab:input:Gate", "gateTab/gateThreshold", 27648, "-20.0 dB"},
    // Frequencies: by the whole Hz, one decimal below 100 Hz, two from
    // 1 kHz, one from 10 kHz.
    {"cPEQDriverHolder::freqDrivers[0]", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 10699, "20.0 Hz"},
    {"cPEQDriverHolder::freqDrivers[0]@1k", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 36706,
     "1.00 kHz"},
    {"cPEQDriverHolder::freqDrivers[0]@20k", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 56622,
     "20.0 kHz"},
    {"cPEQDriverHolder::freqDrivers[0]@365", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 30000, "365 Hz"},
    // The three codes under 10 kHz that read as 10 kHz to two decimals read
    // as 10 kHz does, on every page that shows a frequency.
    {"cPEQDriverHolder::freqDrivers[0]@9994", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 52010,
     "9.99 kHz"},
    {"cPEQDriverHolder::freqDrivers[0]@9996", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 52011,
     "10.0 kHz"},
    {"cPEQDriverHolder::freqDrivers[0]@9997", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 52012,
     "10.0 kHz"},
    {"cPEQDriverHolder::freqDrivers[0]@9999", "tab:input:PEQ", "peqTab/chooseBand_0>peqTab/freqRotary", 52013,
     "10.0 kHz"},
    {"cDynEQDriverHolder::bandDriver(1, 3)", "fx:28", "fxTab/chooseBand_3>fxTab/freqRotary", 52012, "10.0 kHz"},
    {"cMBCDriverHolder::GetFreqDriver(2)", "fx:29", "fxTab/crossover_2", 52012, "10.0 kHz"},
    {"cAMMSideChainDriverHolder::lpfFreqDriver", "amm:sc", "sideChainLpf", 52012, "10.0 kHz"},
    {"cAMMSideChainDriverHolder::lpfFreqDriver@20k", "amm:sc", "sideChainLpf", 56622, "20.0 kHz"},
    {"cHPFDriverHolder::hpfFreqDriver", "tab:input:HPF", "hpfTab/hpfFreqRotary", 10699, "20.0 Hz"},
    {"cSideChainDriverPackage::scFilterFreq", "tab:input:Gate", "gateTab/scFreqRotary", 36706, "1.00 kHz"},
    // Times: the code's decade chooses the unit and the decimals.
    {"cGateDriverHolder::attackDriver", "tab:input:Gate", "gateTab/gateAttack", 35747, "1.00 s"},
    {"cGateDriverHolder::attackDriver@100ms", "tab:input:Gate", "gateTab/gateAttack", 29790, "100 ms"},
    {"cGateDriverHolder::attackDriver@10ms", "tab:input:Gate", "gateTab/gateAttack", 23832, "10.0 ms"},
    {"cGateDriverHolder::attackDriver@1ms", "tab:input:Gate", "gateTab/gateAttack", 17874, "1.00 ms"},
    {"cGateDriverHolder::attackDriver@100us", "tab:input:Gate", "gateTab/gateAttack", 11916, "100 \u00b5s"},
    {"cGateDriverHolder::attackDriver@7us", "tab:input:Gate", "gateTab/gateAttack", 5000, "6.90 \u00b5s"},
    {"cGateDriverHolder::releaseDriver", "tab:input:Gate", "gateTab/gateRelease", 41705, "10.0 s"},
};

// A type that is a driver: a value, continuous, wide, name, membership or
// surface driver (any class named "...Driver" but the meters), or a value
// interface.
bool IsDriverClass(const QMetaObject* type)
{
    for (const QMetaObject* at = type; at; at = at->superClass())
    {
        const QByteArray cls = at->className();
        if (cls.contains("Meter"))
            return false;
        if (cls.endsWith("Driver") || cls == "iQtValueDriverInterface" || cls == "iQtWideValueInterface")
            return true;
    }
    return false;
}

// A property whose value is a driver or a list of drivers, or a switch the
// object itself offers (a writable bool with a change signal, as the PEQ's
// In).
bool IsDriverType(const QMetaProperty& p)
{
    const QByteArray name = p.typeName();
    if (name.startsWith("QQmlObjectListModel<") && !name.contains("Meter"))
        return true;
    if (p.metaType().id() == QMetaType::Bool && p.isWritable() && p.hasNotifySignal())
        return true;
    if (p.isEnumType())
        return false;
    const QMetaObject* type = p.metaType().metaObject();
    return type && IsDriverClass(type);
}

// "Class::property" of every driver property each object declares, class
// by class up its meta-object chain, and "Class::function()" of every
// function that hands out a driver (a band's).
void DriverProperties(const QObject* object, std::set<QString>& out)
{
    for (const QMetaObject* mo = object->metaObject(); mo && mo != &QObject::staticMetaObject; mo = mo->superClass())
    {
        const QString cls = QString::fromLatin1(mo->className());
        if (cls.startsWith("QQuick") || cls.startsWith("QQml"))
            break;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (IsDriverType(mo->property(i)))
                out.insert(cls + "::" + QString::fromLatin1(mo->property(i).name()));
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        {
            const QMetaMethod m = mo->method(i);
            const QMetaObject* type = QMetaType(m.returnType()).metaObject();
            if (m.access() == QMetaMethod::Public && type && IsDriverClass(type))
                out.insert(cls + "::" + QString::fromLatin1(m.name()) + "()");
        }
    }
}

// What a row moves: a driver's value (the object, "value"), or a switch
// of the object itself (the object and the property's name).
struct sTarget
{
    QObject* mObject = nullptr;
    QByteArray mProperty;
};

// What a target holds: a driver's value, or for a continuous face its
// position, a name driver's name; a switch's state.
QVariant TargetValue(const sTarget& target)
{
    if (!target.mObject)
        return QVariant();
    if (!target.mProperty.isEmpty())
        return target.mObject->property(target.mProperty);
    for (const char* face : {"value", "floatValue", "channelName"})
        if (const QVariant v = target.mObject->property(face); v.isValid())
            return v;
    return QVariant();
}

// The targets' values when made; called, whether any has left its value.
struct sMoved
{
    explicit sMoved(const QList<sTarget>& targets) : mTargets(targets)
    {
        for (const sTarget& t : mTargets)
            mBefore << TargetValue(t);
    }
    bool operator()() const
    {
        for (int i = 0; i < mTargets.size(); ++i)
            if (TargetValue(mTargets[i]) != mBefore[i])
                return true;
        return false;
    }
    // Empty once a target moves within `ms`, else the value that stayed.
    QString Wait(int ms) const
    {
        return QTest::qWaitFor(*this, ms) ? QString()
                                          : QStringLiteral("the value stayed %1").arg(mBefore.first().toString());
    }
    QList<sTarget> mTargets;
    QVariantList mBefore;
};

// Past the double-click time, so that a second tap is a tap of its own.
void PastDoubleClick() { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1); }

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
    {"showRTA", "prefShowRTASwitch", nullptr},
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
    {"masterFaderListenMode", nullptr,
     "Setup's \"Master fader\" button: online it stores the mode, offline it sets the console state's mode"},
    {"ioPatchButton", nullptr, "nothing says what the button it names does on the I/O patch page"},
    {"followDeskLayers", nullptr, "no message of the console's layer selection is known to follow"},
};

// What a driver holds: its value, or for a continuous face its position.
QVariant DriverValue(const QObject* driver)
{
    const QVariant v = driver->property("value");
    return v.isValid() ? v : driver->property("floatValue");
}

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
    // The tables have one row for every driver property of the objects,
    // and none more; every row names either a control or a reason.
    void everyDriverPropertyHasARow()
    {
        QVERIFY(OfflineHome());
        std::set<QString> found;
        for (QObject* object : Owners())
            DriverProperties(object, found);
        std::set<QString> rows;
        std::set<QString> covered;
        QStringList faults;
        for (const auto& table : Tables())
            for (const sReach& r : table)
            {
                if (!rows.insert(QString::fromLatin1(r.mProperty)).second)
                    faults << QStringLiteral("%1 has two rows").arg(r.mProperty);
                covered.insert(Covered(QString::fromLatin1(r.mProperty)));
                const bool control = r.mControl && *r.mControl && r.mPlace && *r.mPlace;
                const bool reason = r.mReason && *r.mReason;
                if (control == reason)
                    faults << QStringLiteral("%1 needs a control or a reason, not both").arg(r.mProperty);
            }
        // A row "Class::*" covers every driver property of the class.
        const auto has = [&](const QString& p)
        { return covered.count(p) || covered.count(p.section("::", 0, 0) + "::*"); };
        for (const QString& p : found)
            if (!has(p))
                faults << QStringLiteral("%1 has no row: name the control that writes it, or why none does").arg(p);
        for (const QString& p : covered)
            if (!found.count(p) && !p.endsWith("::*"))
                faults << QStringLiteral("%1 is in the table but no object has it").arg(p);
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

    // Each control of the table, on its page, moves its driver: the
    // processing editor's tabs, then every other page.
    void everyProcessingControlMovesItsDriver() { Walk(kTable, 50, &IsProcessingPlace); }
    void everyControlMovesItsDriver()
    {
        Walk(kTable, 50, [](const QString& place) { return !IsProcessingPlace(place); });
    }
    // The managers and editors: AMM, mixer configuration, the analysers,
    // the surface, the I/O patch lists, the recall filters, the library
    // options, the master fader mode, the soft keys, soft rotaries, gangs
    // and layers.
    void everyManagerControlMovesItsDriver() { Walk(kManagerTable, 10); }
    // Every row of the lists: each band of the GEQ and the PEQ, each send.
    void everyListRowMovesItsDriver()
    {
        Walk(kListTable, 10);
        if (QTest::currentTestFailed())
            return;
        for (const auto& [list, rows] : kListRows)
            QCOMPARE(Targets(list, nullptr).size(), rows.mHeld);
        Sends();
    }
    // Every item of the global recall filter.
    void everyRecallFilterItemMovesItsDriver() { Walk(kFilterTable, 80); }
    // The bands of the dynamic EQ and the multiband compressors: each
    // control moves its driver, and each that turns or steps reaches both
    // ends of its range and no further (kBandEnds).
    void everyBandControlMovesItsDriver()
    {
        Walk(kBandTable, 59);
        if (QTest::currentTestFailed())
            return;
        BandEnds();
        if (QTest::currentTestFailed())
            return;
        BandViewsShowTheirControls();
        if (QTest::currentTestFailed())
            return;
        SlopesPressed();
    }
    // Each parameter of each FX program the unit runs has its control,
    // which moves that parameter.
    void everyFxProgramParameterMovesItsDriver() { FxProgramParameters(); }
    // Every knob that moves in steps (a Rotary given a step), found in the
    // window at every place a user can put it in (each place of the tables,
    // each FX program and compressor model, every tab of the editor for each
    // kind of channel, every page and every page of Utility and Setup),
    // reaches each value it offers by drags, up from its first to its last
    // and down again (StepThrough), at each standard window size: the places
    // are brought up at 1024 x 768, and where one shows such a knob its
    // knobs are walked at every size.  The analysers' Peak knobs, both of
    // them, read 1, 2, 3, 4 and back at every size.
    void everySteppedKnobReachesEachValue()
    {
        QVERIFY(OfflineHome());
        const QSize sizes[] = {{1024, 768}, {1024, 749}, {1280, 800}, {1920, 1200}};
        const auto resize = [this](const QSize& size)
        {
            mWorld->Window()->resize(size);
            return QTest::qWaitFor([&] { return mWorld->Window()->contentItem()->size() == QSizeF(size); }, 5000);
        };
        QVERIFY(resize(sizes[0]));
        QStringList faults;
        std::map<QString, QList<QPointer<QQuickItem>>> done;  // by size
        QStringList peakTexts;
        for (const QString& place : EveryPlace())
        {
            QVERIFY(resize(sizes[0]));
            const QString shown = Show(place);
            if (!shown.isEmpty())
            {
                faults << place + ": " + shown;
                continue;
            }
            QList<QQuickItem*> knobs;
            SteppedKnobs(mWorld->Window()->contentItem(), knobs);
            QList<QPointer<QQuickItem>>& first = done[QStringLiteral("1024x768")];
            if (std::all_of(knobs.cbegin(), knobs.cend(), [&](QQuickItem* k) { return first.contains(k); }))
                continue;
            std::set<const QQuickItem*> failed;  // the place's knobs that failed
            for (const QSize& size : sizes)
            {
                const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
                QVERIFY2(resize(size), qPrintable(at));
                knobs.clear();
                SteppedKnobs(mWorld->Window()->contentItem(), knobs);
                for (QQuickItem* knob : std::as_const(knobs))
                {
                    const QString name = QStringLiteral("%1 \"%2\" on %3")
                                             .arg(knob->objectName(), knob->property("label").toString(), place);
                    // A knob that failed is told once, at the first size.
                    if (done[at].contains(knob) || failed.count(knob))
                        continue;
                    done[at] << knob;
                    QStringList texts;
                    const QString fault = StepThrough(knob, texts);
                    if (!fault.isEmpty())
                    {
                        faults << QStringLiteral("%1 at %2: %3").arg(name, at, fault);
                        failed.insert(knob);
                    }
                    else if (knob->objectName() == QLatin1String("peakModeRotary"))
                        peakTexts << at + ": " + texts.join(' ');
                }
            }
        }
        for (const QString& f : std::as_const(faults))
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QString::number(faults.size()) + " places or knobs failed, listed above"));
        qInfo("%d stepped knobs walked at 1024 x 768", int(done[QStringLiteral("1024x768")].size()));
        QStringList peaks;
        for (const char* size : {"1024x768", "1024x749", "1280x800", "1920x1200"})
            for (int analyser = 0; analyser < 2; ++analyser)
                peaks << QLatin1String(size) + QLatin1String(": 1 2 3 4 3 2 1");
        QCOMPARE(peakTexts, peaks);
    }

    // Each menu-and-apply editor applies the row picked.
    void everyMenuEditorApplies()
    {
        QVERIFY(OfflineHome());
        // A standard size: the pickers and Apply side by side.
        mWorld->Window()->resize(1280, 800);
        (void)Owners();
        QStringList faults;
        for (const sMenuEditor& e : kMenuTable)
        {
            const QString fault = Apply(e);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 (%2 on %3): %4").arg(e.mWhat, e.mPickers, e.mPlace, fault);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " editors failed, listed above"));
    }
    // Each control reads the value its driver holds in its unit.
    void everyControlReadsInItsUnit() { ReadAll(kTextTable); }

    // A strip's PAFL button sends a press every time it is tapped: its
    // value does not move (a trigger), so the frame is what shows it.
    void paflPressesAreSent()
    {
        QVERIFY(OfflineHome());
        QVERIFY(Show("strips").isEmpty());
        cRecordingNetworkHook hook;
        for (int press = 0; press < 2; ++press)
        {
            if (press > 0)
                PastDoubleClick();
            QVERIFY(PressShown("strip_Ip1/pafl"));
            // Parameter 12 of the monitor (21), input 1 (channel 0), mix 0,
            // value 0: a press.
            QTRY_COMPARE_WITH_TIMEOUT(Frames(hook, "f715150c00000000"), press + 1, 2000);
        }
    }

private:
    cConnectionInterface* Root() const { return cConnectionInterface::Instance(); }
    cChannelManager* Channels() const { return Root()->channelManager(); }

    // Each send of input 1 (Main LR, the aux mixes, the groups, the FX
    // sends, the matrices) on the Routing page: its level, on, pre and pan,
    // where the pair has them.
    void Sends()
    {
        QVERIFY(Show("routing:input").isEmpty());
        QObject* sends = Channels()->inputChannels()->items().at(0)->property("sends").value<QObject*>();
        auto* all = sends ? sends->property("allSendList").value<QQmlObjectListModelBase*>() : nullptr;
        QVERIFY(all);
        QQuickItem* list = mWorld->Item("sendList");
        QVERIFY(list);
        QStringList faults;
        for (int i = 0; i < all->count(); ++i)
        {
            QObject* send = all->get(i);
            // As the arrows page the sends.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 2 /* Contain */));
            const QString strip = QStringLiteral("send_%1/").arg(i);
            // What the pair has: a level (and pan), an on switch, pre/post.
            struct sSendControl
            {
                const char* mHas;
                const char* mProperty;
                const char* mControl;
            };
            for (const sSendControl& c :
                 {sSendControl{"hasLevel", "levelCCDriver", "sendFader"},
                  sSendControl{"hasAssign", "assignDriver", "sendOn"},
                  sSendControl{"hasPrePost", "preDriver", "sendPre"}, sSendControl{"hasLevel", "panDriver", "sendPan"}})
            {
                if (!send->property(c.mHas).toBool())
                    continue;
                const char* property = c.mProperty;
                const char* control = c.mControl;
                QObject* driver = send->property(property).value<QObject*>();
                if (!driver)
                {
                    faults << QStringLiteral("send %1 has no %2").arg(i).arg(property);
                    continue;
                }
                const QString fault = MoveControl(ShownItem(strip + control), {sTarget{driver, {}}});
                if (!fault.isEmpty())
                    faults << QStringLiteral("send %1 %2 (%3): %4").arg(i).arg(property, strip + control, fault);
            }
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " sends failed, listed above"));
        QVERIFY(all->count() > 10);
    }

    QString Apply(const sMenuEditor& e)
    {
        QString shown = Show(QString::fromLatin1(e.mPlace));
        if (!shown.isEmpty())
            return shown;
        const QStringList pickers = QString::fromLatin1(e.mPickers).split('|');
        const auto menuOf = [&](const QString& path) -> QObject*
        {
            QQuickItem* picker = ShownItem(path);
            return picker ? picker->property("menuModel").value<QObject*>() : nullptr;
        };
        int chosen = -1;
        for (const QString& path : pickers)
        {
            QQuickItem* picker = ShownItem(path);
            QObject* menu = menuOf(path);
            if (!menu)
                return "no picker " + path;
            const int rows = menu->property("items").value<QObject*>()->property("count").toInt();
            if (rows < 2)
                return "fewer than two rows in " + path;
            const int row = (menu->property("currentIndex").toInt() + 1) % rows;
            if (chosen < 0)
                chosen = row;
            if (picker->property("selectOnTap").toBool())
                menu->setProperty("currentIndex", row);
            QMetaObject::invokeMethod(picker, "picked", Q_ARG(int, row));
        }
        // Apply once the page has laid out the rows the picks changed.
        QQuickItem* apply = *e.mApply ? ShownItem(QString::fromLatin1(e.mApply)) : nullptr;
        if (*e.mApply && (!apply || !Settled(apply) || !mWorld->Press(apply)))
            return "could not apply";
        // Away and back: the page shows what is in force.
        QTest::qWait(200);
        shown = Show(QStringLiteral("strips"));
        if (shown.isEmpty())
            shown = Show(QString::fromLatin1(e.mPlace));
        if (!shown.isEmpty())
            return shown;
        if (QQuickItem* cancel = *e.mCancel ? ShownItem(QString::fromLatin1(e.mCancel)) : nullptr;
            cancel && cancel->isEnabled())
            mWorld->Press(cancel);
        if (!QTest::qWaitFor(
                [&] {
                    return menuOf(pickers.first()) &&
                           menuOf(pickers.first())->property("currentIndex").toInt() == chosen;
                },
                2000))
            return QStringLiteral("row %1 picked, row %2 in force")
                .arg(chosen)
                .arg(menuOf(pickers.first()) ? menuOf(pickers.first())->property("currentIndex").toInt() : -1);
        return QString();
    }

    void FxProgramParameters()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        for (const sFxProgram& program : kFxPrograms)
        {
            const QString fault = FxProgram(program);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 (%2): %3").arg(program.mType).arg(program.mName, fault);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " programs failed, listed above"));
    }
    // One program's name and parameters; empty when all is well.
    QString FxProgram(const sFxProgram& program)
    {
        const QString shown = Show(QStringLiteral("fx:%1").arg(program.mType));
        if (!shown.isEmpty())
            return shown;
        QObject* fx = Channels()
                          ->selected()
                          ->property("channelDrivers")
                          .value<QObject*>()
                          ->property("fxDriverHolder")
                          .value<QObject*>();
        auto* list = fx ? fx->property("fxParamDriverList").value<QQmlObjectListModelBase*>() : nullptr;
        if (!list)
            return "no parameter list";
        const QString name = QString::fromLatin1(program.mName);
        if (!QTest::qWaitFor([&] { return mWorld->Item("fxTab/fxProgramName")->property("text").toString() == name; },
                             2000))
            return "the program reads " + mWorld->Item("fxTab/fxProgramName")->property("text").toString();
        QList<int> shownParameters;
        std::set<int> knobs;
        QStringList faults;
        for (int i = 0; i < list->count(); ++i)
        {
            QString label;
            QMetaObject::invokeMethod(fx, "fxParamName", Q_RETURN_ARG(QString, label), Q_ARG(int, i));
            if (label.isEmpty())
                continue;
            shownParameters << i;
            // Its knob, or the switch that shows its driver.
            const QString path = QStringLiteral("fxTab/fxParam_%1").arg(i);
            QQuickItem* knob = ShownItem(path + "/knob");
            QQuickItem* control = knob ? knob : Showing(ShownItem(path), list->get(i));
            QString fault = MoveControl(control, {sTarget{list->get(i), {}}});
            // A knob reaches both ends of its range (kFxKnobEnds), each read
            // in words.
            if (knob)
                knobs.insert(i);
            if (fault.isEmpty() && knob)
            {
                const auto ends = kFxKnobEnds.find({program.mType, i});
                if (ends == kFxKnobEnds.end())
                    fault = "a knob without its ends pinned";
                else if (FxParamEnds(fx, i) != ends->second)
                    fault = QStringLiteral("the unit gives it %1 to %2")
                                .arg(FxParamEnds(fx, i).second)
                                .arg(FxParamEnds(fx, i).first);
                else
                    fault = KnobEnds(knob, list->get(i), ends->second);
            }
            if (!fault.isEmpty())
                faults << QStringLiteral("parameter %1 (%2): %3").arg(i).arg(label, fault);
        }
        for (const auto& [key, ends] : kFxKnobEnds)
            if (key.first == program.mType && !knobs.count(key.second))
                faults << QStringLiteral("parameter %1 has its ends pinned but no knob").arg(key.second);
        const auto given = kFxProgramParameters.find(program.mType);
        const auto joined = [](const QList<int>& l)
        {
            QStringList out;
            for (int i : l)
                out << QString::number(i);
            return out.join(", ");
        };
        if (given == kFxProgramParameters.end())
            faults << QStringLiteral("no set of parameters pinned (shown: %1)").arg(joined(shownParameters));
        else if (shownParameters != given->second)
            faults << QStringLiteral("the parameters shown (%1) are not the program's (%2)")
                          .arg(joined(shownParameters), joined(given->second));
        if (shownParameters.isEmpty() && !mWorld->Shown("fxTab/fxConsoleParameters"))
            faults << "neither parameters nor the console's note";
        return faults.join("; ");
    }

    // Sets each row's driver and reads its control's text.
    template <size_t N>
    void ReadAll(const sReads (&table)[N])
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        for (const sReads& r : table)
        {
            const QString shown = Show(QString::fromLatin1(r.mPlace));
            // "A>C": C after a tap on A (a band chosen first).
            const QString path = QString::fromLatin1(r.mControl);
            if (shown.isEmpty() && path.contains('>'))
                PressShown(path.section('>', 0, 0));
            QQuickItem* control = shown.isEmpty() ? ShownItem(path.section('>', -1)) : nullptr;
            const QList<sTarget> targets = Targets(QString::fromLatin1(r.mProperty), control);
            if (!control || targets.isEmpty() || !targets.first().mObject)
            {
                faults << QStringLiteral("%1 (%2 on %3): %4")
                              .arg(r.mProperty, r.mControl, r.mPlace, shown.isEmpty() ? "not found" : shown);
                continue;
            }
            // A value driver takes the value; a continuous one its position
            // (the value over 1000).
            QObject* driver = targets.first().mObject;
            if (driver->property("value").isValid())
                driver->setProperty("value", r.mValue);
            else
                driver->setProperty("floatValue", r.mValue / 1000.0);
            const QString text = QString::fromUtf8(r.mText);
            if (!QTest::qWaitFor([&] { return Texts(control).contains(text); }, 2000))
                faults << QStringLiteral("%1 = %2 (%3 on %4): reads %5, not %6")
                              .arg(r.mProperty)
                              .arg(r.mValue)
                              .arg(r.mControl, r.mPlace, Texts(control).join(" | "), text);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " texts failed, listed above"));
    }
    // Every text an item and the items in it show.
    static QStringList Texts(QQuickItem* item)
    {
        QStringList out;
        if (!item || !item->isVisible())
            return out;
        for (const char* face : {"text", "valueText"})
            if (const QVariant v = item->property(face); v.typeId() == QMetaType::QString && !v.toString().isEmpty())
                out << v.toString();
        for (QQuickItem* child : item->childItems())
            out << Texts(child);
        return out;
    }

    static std::vector<std::vector<sReach>> Tables()
    {
        return {std::vector<sReach>(std::begin(kTable), std::end(kTable)),
                std::vector<sReach>(std::begin(kManagerTable), std::end(kManagerTable)),
                std::vector<sReach>(std::begin(kListTable), std::end(kListTable)),
                std::vector<sReach>(std::begin(kBandTable), std::end(kBandTable)),
                std::vector<sReach>(std::begin(kFilterTable), std::end(kFilterTable))};
    }
    // The property a row covers: "Class::list[2]" covers "Class::list",
    // "Class::function(0, 1)" covers "Class::function()".
    static QString Covered(QString row)
    {
        row = row.section('@', 0, 0);
        if (row.section("::", 1).contains('.') && !row.contains('('))
            row = row.section('.', 0, 0);
        if (row.contains('['))
            return row.section('[', 0, 0);
        if (row.contains('('))
            return row.section('(', 0, 0) + "()";
        return row;
    }

    // The frames the hook saw that are `frame` (hex).
    static int Frames(const cRecordingNetworkHook& hook, const char* frame)
    {
        return int(hook.frames().count(QByteArray::fromHex(frame)));
    }

    // Walks the rows of a table with a control; at least `least` moved.
    // A place on the processing editor (a tab, a compressor model, the
    // FX unit).
    static bool IsProcessingPlace(const QString& place)
    {
        for (const char* editor : {"tab:", "comp:", "valve", "fx", "insert", "digital"})
            if (place.startsWith(QLatin1String(editor)))
                return true;
        return false;
    }

    template <size_t N>
    void Walk(const sReach (&table)[N], int least, const std::function<bool(const QString&)>& where = nullptr)
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        int moved = 0;
        // NORVIK_REACH_ONLY=text: only the rows whose property contains it.
        const QString only = qEnvironmentVariable("NORVIK_REACH_ONLY");
        for (const sReach& r : table)
        {
            if (r.mReason || !QString::fromLatin1(r.mProperty).contains(only) ||
                (where && !where(QString::fromLatin1(r.mPlace))))
                continue;
            for (const sReach& each : Expanded(r))
            {
                const QString fault = Reach(each);
                if (fault.isEmpty())
                    ++moved;
                else
                    faults
                        << QStringLiteral("%1 (%2 on %3): %4").arg(each.mProperty, each.mControl, each.mPlace, fault);
            }
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " rows failed, listed above"));
        QVERIFY(!only.isEmpty() || moved >= least);
    }

private slots:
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
        // Each model shows the controls of its rows and no other: a control
        // of another model's parameter would write over one of its own.
        for (int model = 0; model < 10; ++model)
        {
            std::set<QString> pinned;
            for (const sCompReach& r : kCompModelTable)
                if (r.mModel == model)
                    pinned.insert(QString::fromLatin1(r.mControl));
            const QString fault = CompModelShows(model, pinned);
            if (!fault.isEmpty())
                faults << QStringLiteral("model %1: %2").arg(model).arg(fault);
        }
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

    // Offline, a tap on Bus or Level Amp after any other model (with the
    // compressor in) gives each of the model's controls its start value, read
    // in its range and unit, and switches the compressor out
    // (kCompStartTable).
    void compressorBusAndLevelAmpStartInRange()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        for (int to : {8, 9})
            for (int from = 0; from < 10; ++from)
            {
                if (from == to)
                    continue;
                const QString where = QStringLiteral("model %1 after %2").arg(to).arg(from);
                const QString shown = Show(QStringLiteral("comp:%1").arg(from));
                if (!shown.isEmpty())
                {
                    faults << where + ": " + shown;
                    continue;
                }
                // The compressor in, so that the switch out shows.
                QQuickItem* in = ShownItem(QStringLiteral("compTab/compInButton"));
                QObject* inDriver = in ? in->property("driver").value<QObject*>() : nullptr;
                if (inDriver)
                    inDriver->setProperty("value", 1);
                if (!inDriver || !QTest::qWaitFor([&] { return in->property("on").toBool(); }, 3000))
                {
                    faults << where + ": the compressor could not be switched in";
                    continue;
                }
                QQuickItem* button = ShownItem(QStringLiteral("compTab/compModel_%1").arg(to));
                if (!button || !mWorld->Press(button))
                {
                    faults << where + ": no model button to tap";
                    continue;
                }
                for (const sCompStart& r : kCompStartTable)
                {
                    if (r.mModel != to)
                        continue;
                    QQuickItem* control = nullptr;
                    const QString path = QStringLiteral("compTab/") + r.mControl;
                    const auto reads = [&]
                    {
                        control = ShownItem(path);
                        if (!control)
                            return false;
                        return *r.mText ? control->property("valueText").toString() == QLatin1String(r.mText)
                                        : !control->property("on").toBool();
                    };
                    if (!QTest::qWaitFor(reads, 3000))
                    {
                        if (!*r.mText)
                            faults << QStringLiteral("%1: %2 is %3, not off")
                                          .arg(where, r.mControl, control ? "still on" : "not shown");
                        else
                            faults << QStringLiteral("%1: %2 reads \"%3\", not \"%4\"")
                                          .arg(where, r.mControl,
                                               control ? control->property("valueText").toString() : "nothing",
                                               r.mText);
                        break;  // one is enough: the model's other controls would wait as long
                    }
                }
                PastDoubleClick();
            }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " controls failed, listed above"));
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
            PastDoubleClick();
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

private:
    // The value of the last parameter message to (dest, param, channel) the
    // hook saw (of `mix` too, unless it is -1): what was written to the
    // console; -1 when none was.
    static int LastWritten(const cRecordingNetworkHook& hook, int dest, int param, int channel, int mix = -1)
    {
        const QList<cCMNetMessage> sent = hook.messages();
        for (qsizetype i = sent.size() - 1; i >= 0; --i)
        {
            const cCMNetMessage& m = sent[i];
            if (m.GetType() == TD_MT_PARAM && m.GetLength() >= 7 && m[1] == dest && m[2] == param && m[3] == channel &&
                (mix < 0 || m[4] == mix))
                return m[5] | (m[6] << 8);
        }
        return -1;
    }

    // The mirror's value of (dest, param, channel, mix).
    static int Mirrored(int dest, int param, int channel, int mix)
    {
        cCMNetLocker lock;
        return int(
            gCMNetSystem->mRecipients[dest]->GetNVValueForParam(UWORD(channel), UBYTE(mix), UBYTE(param), nullptr));
    }

    // Each band control of kBandTable that turns or steps, on its band, to
    // both ends (kBandEnds): the code written there and the text read.
    void BandEnds()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        std::set<const sBandEnds*> used;
        cRecordingNetworkHook hook;
        for (const sReach& r : kBandTable)
        {
            const QString path = QString::fromLatin1(r.mControl);
            const QString choice = path.contains('>') ? path.section('>', 0, 0).section('|', 0, 0) : QString();
            QString control = path.section('>', -1);
            if (control.endsWith(QLatin1String("/up")) || control.endsWith(QLatin1String("/down")))
                control = control.section('/', 0, -2);
            const QString where = QStringLiteral("%1 (%2 on %3)").arg(r.mProperty, control, r.mPlace);
            const sBandEnds* ends = nullptr;
            for (const sBandEnds& e : kBandEnds)
                if (QLatin1String(e.mPlace) == QLatin1String(r.mPlace) &&
                    QLatin1String(e.mControl) == control.section('/', -1))
                    ends = &e;
            const QString shown = Show(QString::fromLatin1(r.mPlace));
            if (!shown.isEmpty() || (!choice.isEmpty() && !PressShown(choice)))
            {
                faults << where + ": " + (shown.isEmpty() ? "could not tap " + choice : shown);
                continue;
            }
            QQuickItem* item = ShownItem(control);
            const bool knob = item && item->metaObject()->indexOfMethod("moveTo(QVariant)") >= 0;
            const bool stepper = item && item->property("plusLowersIndex").isValid();
            if (!knob && !stepper)
                continue;  // a switch or a choice: the walk taps it
            if (!ends)
            {
                faults << where + ": no ends pinned in kBandEnds";
                continue;
            }
            used.insert(ends);
            const QRegularExpressionMatch band = QRegularExpression("chooseBand_(\\d)").match(choice);
            const int mix = ends->mFirstIndex + (band.hasMatch() ? band.captured(1).toInt() : 0);
            const QString fault = ToBandEnds(item, knob, control, *ends, mix, hook);
            if (!fault.isEmpty())
                faults << where + ": " + fault;
        }
        for (const sBandEnds& e : kBandEnds)
            if (!used.count(&e))
                faults << QStringLiteral("%1 on %2 is in kBandEnds but no band row shows it").arg(e.mControl, e.mPlace);
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " controls failed, listed above"));
    }
    // Each band view shows the controls kBandViewControls pins, and no
    // other: a control of another program's would write over a parameter.
    void BandViewsShowTheirControls()
    {
        QStringList faults;
        for (const auto& view : kBandViewControls)
        {
            const QString& place = view.first;
            const std::set<QString>& pinned = view.second;
            const QString shown = Show(place);
            if (!shown.isEmpty())
            {
                faults << place + ": " + shown;
                continue;
            }
            std::set<QString> controls;
            const auto same = [&]
            {
                controls.clear();
                QQuickItem* loader = ShownItem(QStringLiteral("fxTab/fxGraph"));
                if (QQuickItem* item = loader ? loader->property("item").value<QQuickItem*>() : nullptr)
                    ViewControls(item, controls);
                return controls == pinned;
            };
            if (!QTest::qWaitFor(same, 3000))
                faults << QStringLiteral("%1 shows %2, not %3")
                              .arg(place, QStringList(controls.begin(), controls.end()).join(", "),
                                   QStringList(pinned.begin(), pinned.end()).join(", "));
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " views failed, listed above"));
    }
    // Whether an item, or a visible item in it, takes a touch.
    static bool TakesTouch(const QQuickItem* item)
    {
        if (!item->isVisible() || item->opacity() <= 0.0)
            return false;
        if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents())
            return true;
        for (const QObject* child : item->children())
            if (child->inherits("QQuickPointerHandler"))
                return true;
        for (const QQuickItem* child : item->childItems())
            if (TakesTouch(child))
                return true;
        return false;
    }
    // The names of the visible controls in `item`: a named item that writes
    // a driver or is pressed, and takes a touch (its own parts not counted).
    static void ViewControls(const QQuickItem* item, std::set<QString>& out)
    {
        for (const QQuickItem* child : item->childItems())
        {
            if (!child->isVisible())
                continue;
            const QMetaObject* mo = child->metaObject();
            if (!child->objectName().isEmpty() &&
                (mo->indexOfProperty("driver") >= 0 || mo->indexOfSignal("clicked()") >= 0) && TakesTouch(child))
                out.insert(child->objectName());
            else
                ViewControls(child, out);
        }
    }

    // Each slope of both multiband programs tapped in turn (kSlopeTaps):
    // the code written, and the button lit alone.
    void SlopesPressed()
    {
        QStringList faults;
        cRecordingNetworkHook hook;
        for (const char* place : {"fx:29", "fx:30"})
        {
            const QString shown = Show(QString::fromLatin1(place));
            if (!shown.isEmpty())
            {
                faults << QStringLiteral("%1: %2").arg(place, shown);
                continue;
            }
            // From 18 dB/oct, so that the first tap writes.
            if (!PressShown(QStringLiteral("fxTab/slope_1")) ||
                !QTest::qWaitFor(
                    [&]
                    {
                        QQuickItem* item = ShownItem(QStringLiteral("fxTab/slope_1"));
                        QObject* driver = item ? item->property("driver").value<QObject*>() : nullptr;
                        return driver && driver->property("value").toInt() == 0x8010 &&
                               Mirrored(DEST_FX, 12, 0, 23) == 0x8010;
                    },
                    2000))
                faults << QStringLiteral("slope_1 on %1: could not tap it").arg(place);
            for (const sSlopeTap& tap : kSlopeTaps)
            {
                const QString where = QStringLiteral("%1 on %2").arg(tap.mButton, place);
                if (!PressShown(QStringLiteral("fxTab/") + tap.mButton))
                {
                    faults << where + ": could not tap it";
                    break;
                }
                const auto lit = [&]
                {
                    for (const char* button : {"slope_0", "slope_1", "slope_2"})
                    {
                        QQuickItem* item = ShownItem(QStringLiteral("fxTab/") + button);
                        if (!item || item->property("highlighted").toBool() != (qstrcmp(button, tap.mButton) == 0))
                            return false;
                    }
                    return true;
                };
                if (!QTest::qWaitFor([&] { return LastWritten(hook, DEST_FX, 12, 0, 23) == tap.mCode && lit(); }, 2000))
                {
                    faults << QStringLiteral("%1: writes %2, not %3, or is not lit alone")
                                  .arg(where)
                                  .arg(LastWritten(hook, DEST_FX, 12, 0, 23))
                                  .arg(tap.mCode);
                    break;
                }
            }
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " slopes failed, listed above"));
    }

    // One band control to its top and its bottom; empty when each end writes
    // and reads what kBandEnds gives.
    QString ToBandEnds(QQuickItem* item, bool knob, const QString& path, const sBandEnds& ends, int mix,
                       cRecordingNetworkHook& hook)
    {
        const QPointer<QQuickItem> control(item);
        QPointer<QQuickItem> buttons[2];
        if (!knob)
        {
            buttons[0] = ShownItem(path + "/up");
            buttons[1] = ShownItem(path + "/down");
            if (!buttons[0] || !buttons[1])
                return "no \"+\" and \"-\"";
        }
        // Away from the top first, so that the top is written, and that
        // written before the walk to the ends begins.
        if (knob)
            QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 0.5));
        else
            // (A value another program left above the range steps to the
            // top first.)
            for (int taps = 0; taps < 3 && buttons[0] && !buttons[0]->isEnabled(); ++taps)
                mWorld->Press(buttons[1]);
        QObject* driver = control ? control->property("driver").value<QObject*>() : nullptr;
        if (!driver)
            return "no driver";
        if (!QTest::qWaitFor([&] { return Mirrored(DEST_FX, 12, 0, mix) == driver->property("value").toInt(); }, 2000))
            return QStringLiteral("the mirror holds %1 where the control holds %2")
                .arg(Mirrored(DEST_FX, 12, 0, mix))
                .arg(driver->property("value").toInt());
        hook.clear();
        QStringList faults;
        for (int e = 0; e < 2; ++e)
        {
            const char* end = e == 0 ? "top" : "bottom";
            const int code = e == 0 ? ends.mTop : ends.mBottom;
            const QString text = QString::fromUtf8(e == 0 ? ends.mTopText : ends.mBottomText);
            if (knob)
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, e == 0 ? 1.0 : 0.0));
            else
                // As a finger taps it, until it can go no further.
                for (int taps = 0; buttons[e] && buttons[e]->isEnabled(); ++taps)
                    if (taps > 200 || !mWorld->Press(buttons[e]))
                        return QStringLiteral("could not tap it to its %1").arg(end);
            if (!control)
                return "the control went";
            const auto there = [&]
            { return LastWritten(hook, DEST_FX, 12, 0, mix) == code && Texts(control).contains(text); };
            if (!QTest::qWaitFor(there, 2000))
                faults << QStringLiteral("at the %1 writes %2 and reads %3, not %4 and \"%5\"")
                              .arg(end)
                              .arg(LastWritten(hook, DEST_FX, 12, 0, mix))
                              .arg(Texts(control).join(" | "))
                              .arg(code)
                              .arg(text);
        }
        return faults.join("; ");
    }

    // The top and bottom of FX parameter `index`'s range, as the FX tables
    // give it to the unit's holder; the whole word where they give none.
    static std::pair<int, int> FxParamEnds(QObject* fx, int index)
    {
        UWORD min = 0;
        UWORD max = 0;
        QMetaObject::invokeMethod(fx, "fxParamMin", Q_RETURN_ARG(UWORD, min), Q_ARG(int, index));
        QMetaObject::invokeMethod(fx, "fxParamMax", Q_RETURN_ARG(UWORD, max), Q_ARG(int, index));
        return max > min ? std::pair<int, int>{max, min} : std::pair<int, int>{0xFFFF, 0};
    }
    // A knob turned to its top and to its bottom: its driver takes the
    // parameter's last and first value (`ends`), and it reads a text at
    // each, a different one, neither out of range; empty when so.
    QString KnobEnds(QQuickItem* knob, QObject* driver, std::pair<int, int> range)
    {
        const int ends[2] = {range.first, range.second};
        QString texts[2];
        for (int e = 0; e < 2; ++e)
        {
            const char* end = e == 0 ? "top" : "bottom";
            QMetaObject::invokeMethod(knob, "moveTo", Q_ARG(QVariant, e == 0 ? 1.0 : 0.0));
            if (!QTest::qWaitFor([&] { return DriverValue(driver).toInt() == ends[e]; }, 2000))
                return QStringLiteral("holds %1 at the %2, not %3")
                    .arg(DriverValue(driver).toString(), end)
                    .arg(ends[e]);
            texts[e] = knob->property("valueText").toString();
            if (texts[e].isEmpty() || texts[e].endsWith(QLatin1String(" range")))
                return QStringLiteral("reads \"%1\" at the %2").arg(texts[e], end);
        }
        return texts[0] != texts[1] ? QString() : QStringLiteral("reads \"%1\" at both ends").arg(texts[0]);
    }

    // Every place of the tables (each row's, each FX program, each
    // compressor model), every tab of the editor of each kind of channel,
    // every page, and every page of Utility and Setup.
    QStringList EveryPlace()
    {
        QStringList places;
        const auto add = [&places](const QString& place)
        {
            if (!place.isEmpty() && !places.contains(place))
                places << place;
        };
        for (const auto& table : Tables())
            for (const sReach& r : table)
                add(QString::fromLatin1(r.mPlace));
        for (const sFxProgram& program : kFxPrograms)
            add(QStringLiteral("fx:%1").arg(program.mType));
        for (const sCompReach& row : kCompModelTable)
            add(QStringLiteral("comp:%1").arg(row.mModel));
        const std::pair<const char*, cChannel*> kinds[] = {{"input", Channels()->inputChannels()->items().at(0)},
                                                           {"aux", Channels()->mixChannels()->items().at(0)},
                                                           {"group", Channels()->groupChannels()->items().at(0)},
                                                           {"main", Channels()->mainLRChannel()},
                                                           {"fxreturn", Channels()->fxReturns()->items().at(0)}};
        for (const auto& kind : kinds)
        {
            cChannel* channel = kind.second;
            Select(channel);
            (void)QTest::qWaitFor([&] { return Channels()->selected()->channel() == channel; }, 2000);
            for (const auto* tab : Root()->menu()->processingTypeList()->items())
                add(QStringLiteral("tab:%1:%2").arg(QLatin1String(kind.first), tab->buttonText()));
        }
        // The pages and Utility's, by their buttons.
        const std::function<void(const QQuickItem*)> buttons = [&](const QQuickItem* item)
        {
            const QString name = item->objectName();
            if (name.startsWith(QLatin1String("pageButton_")) || name.startsWith(QLatin1String("utilityTab_")))
                add("press:" + name);
            for (const QQuickItem* child : item->childItems())
                buttons(child);
        };
        buttons(mWorld->Window()->contentItem());
        for (const char* page : {"layersButton:layersPage", "softKeysButton:softKeysPage",
                                 "softRotariesButton:softRotaryPage", "mixerConfigButton:mixerConfigPage",
                                 "gangingButton:gangingPage", "surfaceButton:surfacePage", "listenButton:listenPage",
                                 "sigGenButton:sigGenPage", "devButton:devPage", "preferencesButton:preferencesPage"})
            add(QStringLiteral("setup:") + QLatin1String(page));
        return places;
    }
    // The knobs with a step the window shows under `item`.
    static void SteppedKnobs(QQuickItem* item, QList<QQuickItem*>& out)
    {
        if (!item->isVisible())
            return;
        if (QByteArray(item->metaObject()->className()).startsWith("Rotary_QML") && item->property("step").toInt() > 0)
        {
            out << item;
            return;
        }
        for (QQuickItem* child : item->childItems())
            SteppedKnobs(child, out);
    }
    // A drag of `dy` pixels (down when positive) on the knob, from a press
    // on the part of it the window shows; empty when the knob took it.
    QString DragKnob(QQuickItem* knob, int dy)
    {
        QQuickWindow* window = mWorld->Window();
        QRectF box =
            knob->mapRectToScene(QRectF(0, 0, knob->width(), knob->height())) & QRectF(QPointF(0, 0), window->size());
        for (const QQuickItem* at = knob->parentItem(); at; at = at->parentItem())
            if (at->clip())
                box &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        // The whole drag within the window.
        const qreal top = qMax(box.top() + 1, 1.0 - dy);
        const qreal bottom = qMin(box.bottom() - 1, window->height() - 2.0 - dy);
        if (box.isEmpty() || top > bottom)
            return QStringLiteral("no room in the window for a drag of %1 px from it").arg(dy);
        const QPoint from(qRound(box.center().x()), qRound(qBound(top, box.center().y(), bottom)));
        const QPoint to = from + QPoint(0, dy);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        const QQuickItem* taker = window->mouseGrabberItem();
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        if (!taker || taker->parentItem() != knob)
            return QStringLiteral("the press at %1,%2 taken by %3")
                .arg(from.x())
                .arg(from.y())
                .arg(taker ? QString::fromLatin1(taker->metaObject()->className()) + " " + taker->objectName()
                           : QStringLiteral("nothing"));
        return QString();
    }
    // The knob brought into view and dragged down to its first value, then
    // up to its last and down again, each drag a pixel or more and three
    // quarters of a step's share of the travel at most (a quarter of the
    // travel for four values): each drag moves it to the next value; every
    // value held lies on a step.  A knob whose steps are less than 4 px of
    // its travel each, which a drag cannot land on one by one, has "-" and
    // "+" (stepDown, stepUp): its drags move it on by the steps of their
    // pixels at most, and a tap of either moves it by one step exactly, tapped
    // through the values next to its first and its last and at a third and
    // two thirds of the way, and neither goes past its end.  The texts read
    // on the way up and down go to `texts`.  Empty when so.
    QString StepThrough(QQuickItem* knob, QStringList& texts)
    {
        QObject* driver = knob->property("driver").value<QObject*>();
        if (!driver || !knob->isEnabled())
            return "no driver";
        if (!mWorld->BringIntoView(knob))
            return "gone while brought into view";
        const int min = knob->property("min").toInt();
        const int max = knob->property("max").toInt();
        const int step = knob->property("step").toInt();
        if (max <= min || (max - min) % step != 0)
            return QStringLiteral("a range of %1 to %2 not in steps of %3").arg(min).arg(max).arg(step);
        const int steps = (max - min) / step;
        const qreal travel = knob->property("dragTravel").toReal();
        // More than half a step, so that the knob goes on to the next.
        const int drag = qMax(int(travel / (2 * steps)) + 1, int(0.75 * travel / steps));
        // A drag lands on each step where a step takes 4 px of the travel.
        const bool fine = steps * 4 > travel;
        QQuickItem* const down = knob->findChild<QQuickItem*>(QStringLiteral("stepDown"));
        QQuickItem* const up = knob->findChild<QQuickItem*>(QStringLiteral("stepUp"));
        if (fine && (!down || !up || !down->isVisible() || !up->isVisible()))
            return QStringLiteral("%1 steps over %2 px of drag, and no \"-\" and \"+\" to step by")
                .arg(steps)
                .arg(travel);
        // The most steps one drag may move.
        const int most = fine ? int(std::ceil(drag * steps / travel)) : 1;
        const auto value = [driver] { return driver->property("value").toInt(); };
        // `count` taps of the button, each moving the value by `by` steps.
        const auto tap = [&](QQuickItem* button, int by, int count) -> QString
        {
            for (int i = 0; i < count; ++i)
            {
                const int before = value();
                if (!mWorld->Press(button))
                    return QStringLiteral("%1 at %2 not shown and enabled").arg(button->objectName()).arg(before);
                (void)QTest::qWaitFor([&] { return value() != before; }, 1000);
                if (value() != before + by * step)
                    return QStringLiteral("a tap of %1 at %2 left %3, not %4")
                        .arg(button->objectName())
                        .arg(before)
                        .arg(value())
                        .arg(before + by * step);
            }
            return QString();
        };
        // At an end: taps away and back, and the button toward the end off.
        const auto tapAtEnd = [&](QQuickItem* away, QQuickItem* toward, int by) -> QString
        {
            const int end = value();
            QString fault = tap(away, by, 4);
            if (fault.isEmpty())
                fault = tap(toward, -by, 4);
            if (fault.isEmpty() && (toward->isEnabled() || value() != end))
                fault = QStringLiteral("%1 still on at %2").arg(toward->objectName()).arg(end);
            return fault;
        };
        const auto dragTo = [&](int dy) -> QString
        {
            const int before = value();
            const QString fault = DragKnob(knob, dy);
            if (!fault.isEmpty())
                return fault;
            (void)QTest::qWaitFor([&] { return value() != before; }, 1000);
            const int now = value();
            const int moved = (now - before) / step * (dy < 0 ? 1 : -1);
            if ((now - min) % step != 0 || now < min || now > max)
                return QStringLiteral("a drag of %1 px from %2 left %3, not a step").arg(dy).arg(before).arg(now);
            if (moved < 1 || moved > most)
                return QStringLiteral("a drag of %1 px from %2 left %3").arg(dy).arg(before).arg(now);
            return QString();
        };
        // From where it stands (perhaps between steps, or below the range
        // before the program's values came) down to the first, each drag
        // lowering it or taking it there.
        for (int i = 0; i <= steps && value() != min; ++i)
        {
            const int before = value();
            if (const QString fault = DragKnob(knob, drag); !fault.isEmpty())
                return "going down first: " + fault;
            if (!QTest::qWaitFor([&] { return value() < before || value() == min; }, 1000))
                return QStringLiteral("going down first: a drag of %1 px left %2").arg(drag).arg(value());
        }
        if (value() != min)
            return QStringLiteral("holds %1 after drags down, not %2").arg(value()).arg(min);
        texts << knob->property("valueText").toString();
        if (fine)
            if (const QString fault = tapAtEnd(up, down, 1); !fault.isEmpty())
                return fault;
        // The thirds of the way up, tapped through where the drags pass them.
        int third = 1;
        for (const auto& [dy, end] : {std::pair{-drag, max}, std::pair{drag, min}})
        {
            for (int i = 0; i <= steps && value() != end; ++i)
            {
                if (const QString fault = dragTo(dy); !fault.isEmpty())
                    return fault;
                texts << knob->property("valueText").toString();
                if (fine && dy < 0 && third < 3 && value() >= min + third * (max - min) / 3 && value() != max)
                {
                    ++third;
                    if (QString fault = tap(up, 1, 3); !fault.isEmpty() || !(fault = tap(down, -1, 3)).isEmpty())
                        return fault;
                }
            }
            if (value() != end)
                return QStringLiteral("holds %1 after %2 drags, not %3").arg(value()).arg(steps + 1).arg(end);
            if (fine && dy < 0)
                if (const QString fault = tapAtEnd(down, up, -1); !fault.isEmpty())
                    return fault;
        }
        return QString();
    }

    // The named controls the Compressor tab shows with `model`, against the
    // pinned set; empty when they are the same.
    QString CompModelShows(int model, const std::set<QString>& pinned)
    {
        const QString shown = Show(QStringLiteral("comp:%1").arg(model));
        if (!shown.isEmpty())
            return shown;
        std::set<QString> controls;
        const auto same = [&]
        {
            controls.clear();
            QQuickItem* flow = ShownItem(QStringLiteral("compTab/compControls"));
            if (!flow)
                return false;
            // Controls only: a note among them (the Bus make-up's) drives
            // nothing.
            for (QQuickItem* child : flow->childItems())
                if (child->isVisible() && !child->objectName().isEmpty() &&
                    child->metaObject()->indexOfProperty("driver") >= 0)
                    controls.insert(child->objectName());
            return controls == pinned;
        };
        if (QTest::qWaitFor(same, 3000))
            return QString();
        const auto joined = [](const std::set<QString>& set) { return QStringList(set.begin(), set.end()).join(", "); };
        return QStringLiteral("shows %1, not %2").arg(joined(controls), joined(pinned));
    }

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
        if (*row.mTopText)
        {
            // From the middle (so that each end is written) to both ends of
            // the range, each read in its unit and written as the range's
            // code; the value moves at one of them at least.
            QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 0.5));
            // The code the control holds (a curve's entry at its position).
            const auto held = [driver]
            {
                if (const QVariant v = driver->property("value"); v.isValid())
                    return v.toInt();
                UWORD code = 0;
                QMetaObject::invokeMethod(driver, "getUWORDValueForFloatValue", Q_RETURN_ARG(UWORD, code),
                                          Q_ARG(float, driver->property("floatValue").toFloat()));
                return int(code);
            };
            if (!QTest::qWaitFor([&] { return Mirrored(DEST_COMP, row.mParam, 0, 0) == held(); }, 2000))
                return QStringLiteral("the mirror holds %1 where the control holds %2 at the middle")
                    .arg(Mirrored(DEST_COMP, row.mParam, 0, 0))
                    .arg(held());
            const QVariant before = DriverValue(driver);
            cRecordingNetworkHook hook;
            bool moved = false;
            for (const auto& [position, text, code, end] :
                 {std::tuple{1.0, row.mTopText, row.mTopCode, "top"},
                  std::tuple{0.0, row.mBottomText, row.mBottomCode, "bottom"}})
            {
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, position));
                const QString wanted = QString::fromUtf8(text);
                if (!QTest::qWaitFor([&] { return control->property("valueText").toString() == wanted; }, 2000))
                    return QStringLiteral("reads \"%1\" at the %2, not \"%3\"")
                        .arg(control->property("valueText").toString(), end, wanted);
                // Input 1 is channel 0 of the compressor.
                if (!QTest::qWaitFor([&, code = code] { return LastWritten(hook, DEST_COMP, row.mParam, 0) == code; },
                                     2000))
                    return QStringLiteral("writes %1 at the %2, not %3")
                        .arg(LastWritten(hook, DEST_COMP, row.mParam, 0))
                        .arg(end)
                        .arg(code);
                moved = moved || DriverValue(driver) != before;
            }
            return moved ? QString() : QStringLiteral("the value stayed %1").arg(before.toString());
        }
        const QVariant before = DriverValue(driver);
        // A tap, and another past the double-click time (as everyControlMovesItsDriver).
        for (int turn = 0; turn < 2; ++turn)
        {
            if (turn > 0)
                PastDoubleClick();
            if (!Settled(control) || !mWorld->Press(control))
                return "could not tap it";
            if (QTest::qWaitFor([&] { return DriverValue(driver) != before; }, 1000))
                return QString();
        }
        return QStringLiteral("the value stayed %1").arg(before.toString());
    }

    // A row "Class::*" stands for a row per driver property of the class,
    // its control named as the property in place of the "*".
    std::vector<sReach> Expanded(const sReach& row)
    {
        const QString property = QString::fromLatin1(row.mProperty);
        if (property.endsWith("[*]"))
        {
            // A row for each driver of the list, as many as it should have.
            const QString list = property.chopped(3);
            const auto count = kListRows.find(list);
            std::vector<sReach> out;
            for (int i = 0; count != kListRows.end() && i < count->second.mWalked; ++i)
            {
                mExpanded.push_back(QStringLiteral("%1[%2]").arg(list).arg(i).toLatin1());
                mExpanded.push_back(QString::fromLatin1(row.mControl).replace('*', QString::number(i)).toLatin1());
                out.push_back({mExpanded[mExpanded.size() - 2].constData(), row.mPlace,
                               mExpanded[mExpanded.size() - 1].constData(), nullptr});
            }
            return out;
        }
        if (!property.endsWith("::*"))
            return {row};
        std::set<QString> found;
        for (QObject* object : OwnersNow())
            if (object->inherits(qPrintable(property.section("::", 0, 0))))
                DriverProperties(object, found);
        std::vector<sReach> out;
        for (const QString& p : found)
        {
            if (!p.startsWith(property.section("::", 0, 0) + "::"))
                continue;
            // A property with a row of its own (a reason) is not an item.
            bool own = false;
            for (const auto& table : Tables())
                for (const sReach& r : table)
                    own = own || p == QLatin1String(r.mProperty);
            if (own)
                continue;
            mExpanded.push_back(p.toLatin1());
            mExpanded.push_back(QString::fromLatin1(row.mControl).replace('*', p.section("::", 1)).toLatin1());
            out.push_back({mExpanded[mExpanded.size() - 2].constData(), row.mPlace,
                           mExpanded[mExpanded.size() - 1].constData(), nullptr});
        }
        return out;
    }
    std::deque<QByteArray> mExpanded;

    // One object of each class whose drivers the tables list: the channels,
    // the selected channel's holders (an input's and an FX return's), the
    // setup models, the recorder's configuration and the managers.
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
            << channels->midiChannels()->items().at(0) << channels->muteGroupChannels()->items().at(0)
            << channels->softKeyChannels()->items().at(0) << channels->softRotaryChannels()->items().at(0);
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
        // The managers and editors.
        for (const char* name : {"ammManager", "mixerConfigManager", "rtaManager", "rtaPEQManager",
                                 "surfaceOptionsDriver", "ioPatchManager", "libraryManager", "monitorFaderModeDriver",
                                 "softKeyManager", "softRotaryManager", "gangManager", "layerManager"})
            if (QObject* manager = Root()->property(name).value<QObject*>())
                out << manager;
        QObject* filters = Root()->property("sceneFilterManager").value<QObject*>();
        out << filters << filters->property("globalFilterDrivers").value<QObject*>();
        QObject* amm = nullptr;
        QMetaObject::invokeMethod(Root()->property("ammManager").value<QObject*>(), "getAmmChannel",
                                  QGenericReturnArgument("cAmmChannel*", &amm), Q_ARG(int, 0));
        if (amm)
            out << amm;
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

    // What a row names, as the objects hold it now: the driver, every row
    // of a list ("Class::list") or one ("Class::list[n]"), the driver a
    // function hands out ("Class::function(a, b)"), or the object's own
    // switch.
    QList<sTarget> Targets(const QString& property, const QQuickItem* control)
    {
        const QString cls = property.section("::", 0, 0);
        QString member = property.section("::", 1).section('@', 0, 0);
        // "Class::editor.face": what the editor has in force.
        QByteArray face;
        if (member.contains('.') && !member.contains('('))
        {
            face = member.section('.', 1).toLatin1();
            member = member.section('.', 0, 0);
        }
        const QByteArray name = member.section(QRegularExpression("[\\[(]"), 0, 0).toLatin1();
        // The selected channel first: a row on a channel's page means that
        // channel.  Of several objects of the class, the one whose driver
        // the control shows.
        QList<QObject*> owners = OwnersNow();
        owners.prepend(Channels()->selected()->channel());
        QList<sTarget> first;
        for (QObject* object : owners)
            for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
                if (cls == QLatin1String(mo->className()))
                {
                    QList<sTarget> targets = TargetsOf(object, member, name);
                    for (sTarget& t : targets)
                        if (!face.isEmpty())
                            t.mProperty = face;
                    if (first.isEmpty())
                        first = targets;
                    for (const sTarget& t : targets)
                        for (const char* face : {"driver", "positionDriver"})
                            if (t.mObject && control && control->property(face).value<QObject*>() == t.mObject)
                                return targets;
                }
        return first;
    }
    static QList<sTarget> TargetsOf(QObject* object, const QString& member, const QByteArray& name)
    {
        if (member.contains('('))
        {
            // A function of int arguments handing out a driver.
            const QStringList args = member.section('(', 1).chopped(1).split(',', Qt::SkipEmptyParts);
            const QMetaObject* mo = object->metaObject();
            for (int i = 0; i < mo->methodCount(); ++i)
            {
                const QMetaMethod m = mo->method(i);
                if (m.name() != name || m.parameterCount() != args.size())
                    continue;
                QVariantList values;
                for (int a = 0; a < args.size(); ++a)
                {
                    QVariant v(args[a].trimmed().toInt());
                    v.convert(QMetaType(m.parameterType(a)));
                    values << v;
                }
                QObject* driver = nullptr;
                QGenericArgument g[2];
                for (int a = 0; a < values.size() && a < 2; ++a)
                    g[a] = QGenericArgument(values[a].typeName(), values[a].constData());
                m.invoke(object, Qt::DirectConnection, QGenericReturnArgument(m.typeName(), &driver), g[0], g[1]);
                return {sTarget{driver, {}}};
            }
            return {};
        }
        const QMetaProperty p = object->metaObject()->property(object->metaObject()->indexOfProperty(name));
        if (p.metaType().id() == QMetaType::Bool)
            return {sTarget{object, name}};
        QObject* found = object->property(name).value<QObject*>();
        QList<sTarget> out;
        if (auto* rows = qobject_cast<QQmlObjectListModelBase*>(found))
        {
            const int only = member.contains('[') ? member.section('[', 1).chopped(1).toInt() : -1;
            for (int i = 0; i < rows->count(); ++i)
                if (only < 0 || only == i)
                    out << sTarget{rows->get(i), {}};
        }
        else if (found)
            out << sTarget{found, {}};
        return out;
    }

    // Shows the row's place; empty when it came up, else why not.
    QString Show(const QString& place);
    // Patches a digital socket to input 1 as a user does on the I/O Patch
    // page; empty when input 1 is fed from one.
    QString PatchDigitalSocket();
    // Moves a control as Reach does, without choices; empty when one of
    // the targets moved.
    QString MoveControl(QQuickItem* control, const QList<sTarget>& targets);
    // One try at moving a control: one that turns or slides to its bottom,
    // then its top if that left the value; a picker picks row `turn`;
    // anything else is tapped once it stands still.  Empty when done.
    QString Turn(QQuickItem* control, int turn, const sMoved& moved);
    // The shown item in `item` whose driver is `driver`, or null.
    static QQuickItem* Showing(QQuickItem* item, QObject* driver)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->property("driver").value<QObject*>() == driver)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = Showing(child, driver))
                return found;
        return nullptr;
    }
    // Moves the row's control and checks its driver; empty when it moved.
    QString Reach(const sReach& row);
    static void Collect(QObject* parent, const QString& name, QList<QObject*>& out);
    static bool Settled(QQuickItem* item);
    QQuickItem* ShownItem(const QString& path);
    QQuickItem* VisibleItem(const QString& path);
    // Taps the item ShownItem finds; one that its page remakes while it is
    // brought into view (a list made again once an answer arrives) is found
    // again, as a finger taps the one drawn.
    bool PressShown(const QString& path);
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
    if (mWorld->Shown("globalFilterClose") && part[0] != "globalfilter")
        mWorld->Press("globalFilterClose");
    if (mWorld->Shown("libraryTitle"))
        mWorld->Press("closeButton");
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
        if (!model->property("showTubeStageValve").toBool() && !PressShown("preampTab/tubeStageButton"))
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
                PastDoubleClick();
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
            if (!PressShown(part[2]))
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
        if (part[1].isEmpty())
            return QString();
        QQuickItem* open = mWorld->Item(qPrintable(part[1]));
        if (!open)
            return "no " + part[1];
        QMetaObject::invokeMethod(open, "clicked");  // may lie below the fold
        return Comes(qPrintable(part[2])) ? QString() : "no " + part[2];
    }
    if (part[0] == "press")
    {
        // A page or a page of Utility, by its button.
        if (part[1].startsWith(QLatin1String("utilityTab_")) && !mWorld->Press("pageButton_Utility"))
            return "no Utility page";
        if (!mWorld->Press(qPrintable(part[1])))
            return "could not tap " + part[1];
        QTest::qWait(50);
        return QString();
    }
    if (part[0] == "recorder")
        return mWorld->Press("pageButton_Utility") && mWorld->Press("utilityTab_KX Drive") && Comes("recorderPage")
                   ? QString()
                   : "no KX Drive page";
    if (part[0] == "amm")
    {
        if (!mWorld->Press("pageButton_Utility") || !mWorld->Press("utilityTab_AMM") || !Comes("utilityAmmPage"))
            return "no AMM page";
        // The side chain shown only where asked for (it stands over the
        // lists of inputs).
        const bool sideChain = part.size() > 1 && part[1] == "sc";
        if (sideChain != mWorld->Shown("sideChainPanel") && !mWorld->Press("sideChainButton"))
            return sideChain ? "no side chain" : "the side chain stays";
        // Input 1 in AMM 1: picked among the inputs, then a tap on the row.
        if (part.size() > 1 && part[1] == "assigned" && !mWorld->Shown("amm1Row_0/priorityUp") &&
            (!mWorld->Press("ammInput_0") || !mWorld->Press("amm1Row_0") || !Comes("amm1Row_0/priorityUp")))
            return "could not put input 1 in AMM 1";
        return QString();
    }
    if (part[0] == "digital")
    {
        // Input 1 fed from a digital socket, patched on the I/O Patch page.
        const QString patched = PatchDigitalSocket();
        if (!patched.isEmpty())
            return patched;
        return tab(channel("input"), "Preamp") && Comes("preampTab") ? QString() : "no Preamp tab";
    }
    if (part[0] == "iopatch")
    {
        // Home's I/O Patch page: its grid, sources and destinations.
        if (mWorld->Shown("socketPopupClose"))
            mWorld->Press("socketPopupClose");
        if (!mWorld->Press("pageButton_IOPatch"))
            return "no I/O Patch page";
        for (const QString& tab : {"patchPage" + part[1], "source" + part[2], "destination" + part[3]})
            if (!mWorld->Press(qPrintable(tab)))
                return "no " + tab;
        return QString();
    }
    if (part[0] == "rta")
    {
        if (!mWorld->Press("pageButton_Meters") || !Comes("metersPage"))
            return "no Meters page";
        return Comes(qPrintable("analyser" + part[1])) ? QString() : "no analyser " + part[1];
    }
    if (part[0] == "globalfilter")
    {
        if (mWorld->Shown("globalFilterPage"))
            return QString();
        return mWorld->Press("pageButton_Scenes") && mWorld->Press("scenesPage/globalFilterButton") &&
                       Comes("globalFilterPage")
                   ? QString()
                   : "no global filter page";
    }
    if (part[0] == "library")
    {
        // The library pop-up of input 1's tab part[1].
        if (mWorld->Shown("closeButton"))
            mWorld->Press("closeButton");
        if (!tab(channel("input"), part[1]))
            return "no tab " + part[1];
        return mWorld->Press("libraryButton") && Comes("libraryList") ? QString() : "no library pop-up";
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
    // "A|B>C>D": C is tapped after the choice, before D (an Apply).
    const QStringList steps = path.count('>') > 1 ? path.section('>', 1, -2).split('>') : QStringList();
    QQuickItem* control = choices.isEmpty() ? ShownItem(name) : nullptr;
    // The driver, or every row of a list of drivers.
    const QList<sTarget> drivers = Targets(QString::fromLatin1(row.mProperty), control);
    if (drivers.isEmpty() || !drivers.first().mObject)
        return "no driver";
    const sMoved moved(drivers);
    // A control that turns or slides: to each end; a picker: its first two
    // rows; anything else: a tap, and another.  A choice before it is
    // tapped first (the second choice before the second try).
    for (int turn = 0; turn < 2 && !moved(); ++turn)
    {
        if (turn > 0)
            PastDoubleClick();
        if (turn < choices.size() && !choices[turn].isEmpty())
        {
            QQuickItem* choice = ShownItem(choices[turn]);
            if (choice && choice->property("menuModel").value<QObject*>())
            {
                // A picker: its next row.
                QObject* menu = choice->property("menuModel").value<QObject*>();
                const int row = menu->property("currentIndex").toInt() + 1;
                menu->setProperty("currentIndex", row);
                QMetaObject::invokeMethod(choice, "picked", Q_ARG(int, row));
            }
            else if (!PressShown(choices[turn]))
                return "could not tap " + choices[turn];
        }
        for (const QString& step : steps)
            if (!PressShown(step))
                return "could not tap " + step;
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
        if (control->property("editing").isValid() && control->property("placeholder").isValid())
        {
            // A name field: tap, type, Enter.
            if (!mWorld->Press(control))
                return "could not tap it";
            for (const char c : QByteArray(turn == 0 ? "Kick" : "Snare"))
                QTest::keyClick(mWorld->Window(), c);
            QTest::keyClick(mWorld->Window(), Qt::Key_Return);
        }
        else if (const QString fault = Turn(control, turn, moved); !fault.isEmpty())
            return fault;
        (void)QTest::qWaitFor(moved, 1000);
    }
    return moved.Wait(2000);
}

QString tst_reachtable::MoveControl(QQuickItem* control, const QList<sTarget>& targets)
{
    if (!control || !control->isVisible())
        return "no control shown";
    if (!control->isEnabled())
        return "the control is disabled";
    const sMoved moved(targets);
    for (int turn = 0; turn < 2 && !moved(); ++turn)
    {
        if (turn > 0)
            PastDoubleClick();
        if (const QString fault = Turn(control, turn, moved); !fault.isEmpty())
            return fault;
        (void)QTest::qWaitFor(moved, 1000);
    }
    return moved.Wait(2000);
}

QString tst_reachtable::Turn(QQuickItem* control, int turn, const sMoved& moved)
{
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
    return QString();
}

QString tst_reachtable::PatchDigitalSocket()
{
    Select(Channels()->inputChannels()->items().at(0));
    QObject* holder = Channels()->selected()->property("channelDrivers").value<QObject*>();
    QObject* preamp = holder->property("preampDriverHolder").value<QObject*>();
    QObject* source = preamp ? preamp->property("preampControls").value<QObject*>() : nullptr;
    if (!source)
        return "no source holder";
    if (source->property("showSrcBypass").toBool())
        return QString();
    // Offline the option slot is empty: the console reports a MADI card in
    // it, its first eight inputs digital, as it does on connecting.
    {
        tSourceMapTable sockets{};
        for (int s = 0; s < 8; ++s)
        {
            sockets[s].mFlags = SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE | SOURCE_MAP_DIGITAL | SOURCE_MAP_MONO;
            sockets[s].mHardwareIndex = ULONG(s);
            sockets[s].mWord5 = 1;
        }
        cCMNetMessage report = ParamMessage(DEST_RIZEZEZED, {12, 1, 0x2A, 0, 0}, 7 + SOCKET_MAP_BLOCK_SIZE);
        cSocketMapperObject::SerialiseSourceMap(sockets, report.GetData() + 7, SOCKET_SOURCE_BLOCK_SIZE);
        cCMNetLocker lock;
        gCMNetSystem->SendLocalMessage(report, nullptr);
    }
    // Its first socket to input 1, on the input patch's I/O Port grid.
    if (!mWorld->Press("pageButton_IOPatch") || !mWorld->Press("patchPage0") || !mWorld->Press("destination0") ||
        !mWorld->Press("source3") || !mWorld->Press("patchGrid/row0/cell0"))
        return "could not patch the card's first socket";
    return QTest::qWaitFor([&] { return source->property("showSrcBypass").toBool(); }, 3000)
               ? QString()
               : "the card's first socket is not digital to the source holder";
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

// The first shown item at `path` ("a/b": a b inside an a), or null.  An
// item scrolled out of its view is brought into it first, as the view's
// arrows page to it.
QQuickItem* tst_reachtable::ShownItem(const QString& path)
{
    if (QQuickItem* item = VisibleItem(path))
        return item;
    QList<QObject*> at{mWorld->Window()->contentItem()};
    for (const QString& part : path.split('/'))
    {
        QList<QObject*> next;
        for (QObject* object : at)
            Collect(object, part, next);
        at = next;
    }
    for (QObject* object : at)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        for (QQuickItem* view = item ? item->parentItem() : nullptr; view; view = view->parentItem())
        {
            if (!view->inherits("QQuickFlickable") || !view->isVisible())
                continue;
            QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
            if (!content)
                break;
            const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
            view->setProperty("contentX", qMax(0.0, box.center().x() - view->width() / 2));
            break;
        }
    }
    return QTest::qWaitFor([&] { return VisibleItem(path) != nullptr; }, 500) ? VisibleItem(path) : nullptr;
}

bool tst_reachtable::PressShown(const QString& path)
{
    for (int tries = 0; tries < 3; ++tries)
    {
        QQuickItem* item = ShownItem(path);
        if (!item)
            return false;
        const QPointer<QQuickItem> found(item);
        if (mWorld->Press(item))
            return true;
        if (found)
            return false;
    }
    return false;
}

QQuickItem* tst_reachtable::VisibleItem(const QString& path)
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

NORVIK_SPLIT_TEST_MAIN(tst_reachtable)
#include "tst_reachtable.moc"
