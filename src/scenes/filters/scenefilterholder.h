// The filter pages' view of one recall filter: 82 item-driver properties
// (one per filter item, with a second driver for items 18 and 58), the ready
// flag and, for a stored scene's filter, the scene selection and the commit.
//
// cSceneFilterDriverHolder of type 0 edits the filter of one stored scene
// through a cQtSceneFilterDriverDispatch; type 1 edits the global filter, its
// item drivers sending for themselves behind a cQtNullSceneFilterDriverDispatch.
// cQtSceneFilterManager owns one of each.
//
// GUI thread.  Holders are built with the global lock held (the manager takes
// it); destruction takes it.
#pragma once

#include <QObject>
#include <array>

#include "protocol/wire/types.h"
#include "scenes/filters/scenefilterdrivers.h"

// Only pointers to these three types appear below, so declarations are enough. A caller that wants
// to use what Dispatch() or ChannelManager() returns has to include the header of that type
// itself.
class cChannelManager;
class cDriverCleaner;
class cQtSceneFilterDriverDispatchBase;

// One position number ties four things together: the Q_PROPERTY order, the slot in mDrivers, the
// index in the getter and the argument of ItemOfProperty. CreateDrivers also finds each notify
// signal by that number, counted from the class's first property. Inserting or moving a property
// therefore shifts the ones after it, and getters, kNumProperties and ItemOfProperty must be
// changed in the same step. sceneFilterReady has to stay behind the driver properties: it sits at
// position 82, just past the range the loops cover.
class cSceneFilterDriverHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cQtSceneFilterDriverBase* ipPatchDriver READ ipPatchDriver NOTIFY ipPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipPreampsDriver READ ipPreampsDriver NOTIFY ipPreampsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipProcInsertDriver READ ipProcInsertDriver NOTIFY ipProcInsertDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipProcEQDriver READ ipProcEQDriver NOTIFY ipProcEQDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* ipProcDynamicsDriver READ ipProcDynamicsDriver NOTIFY ipProcDynamicsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipProcOtherDriver READ ipProcOtherDriver NOTIFY ipProcOtherDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* ipNamesColoursDriver READ ipNamesColoursDriver NOTIFY ipNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipFadersDriver READ ipFadersDriver NOTIFY ipFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipPanDriver READ ipPanDriver NOTIFY ipPanDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipMutesDriver READ ipMutesDriver NOTIFY ipMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* ipAmmDriver READ ipAmmDriver NOTIFY ipAmmDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxPatchDriver READ fxPatchDriver NOTIFY fxPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxParamDriver READ fxParamDriver NOTIFY fxParamDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* fxNamesColoursDriver READ fxNamesColoursDriver NOTIFY fxNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxFadersDriver READ fxFadersDriver NOTIFY fxFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxPanDriver READ fxPanDriver NOTIFY fxPanDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxMutesDriver READ fxMutesDriver NOTIFY fxMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* fxSendsDriver READ fxSendsDriver NOTIFY fxSendsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* firstMixIndexDriver READ firstMixIndexDriver NOTIFY firstMixIndexDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpPatchDriver READ grpPatchDriver NOTIFY grpPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpPreampsDriver READ grpPreampsDriver NOTIFY grpPreampsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpProcInsertDriver READ grpProcInsertDriver NOTIFY grpProcInsertDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpProcEQDriver READ grpProcEQDriver NOTIFY grpProcEQDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* grpProcDynamicsDriver READ grpProcDynamicsDriver NOTIFY grpProcDynamicsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpProcOtherDriver READ grpProcOtherDriver NOTIFY grpProcOtherDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* grpNamesColoursDriver READ grpNamesColoursDriver NOTIFY grpNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpFadersDriver READ grpFadersDriver NOTIFY grpFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpPanDriver READ grpPanDriver NOTIFY grpPanDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpMutesDriver READ grpMutesDriver NOTIFY grpMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* grpSendsDriver READ grpSendsDriver NOTIFY grpSendsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxPatchDriver READ auxPatchDriver NOTIFY auxPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxPreampsDriver READ auxPreampsDriver NOTIFY auxPreampsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxProcInsertDriver READ auxProcInsertDriver NOTIFY auxProcInsertDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxProcEQDriver READ auxProcEQDriver NOTIFY auxProcEQDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* auxProcDynamicsDriver READ auxProcDynamicsDriver NOTIFY auxProcDynamicsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxProcOtherDriver READ auxProcOtherDriver NOTIFY auxProcOtherDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* auxNamesColoursDriver READ auxNamesColoursDriver NOTIFY auxNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxFadersDriver READ auxFadersDriver NOTIFY auxFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxMutesDriver READ auxMutesDriver NOTIFY auxMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* auxSendsDriver READ auxSendsDriver NOTIFY auxSendsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainPatchDriver READ mainPatchDriver NOTIFY mainPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainPreampsDriver READ mainPreampsDriver NOTIFY mainPreampsDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* mainProcInsertDriver READ mainProcInsertDriver NOTIFY mainProcInsertDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainProcEQDriver READ mainProcEQDriver NOTIFY mainProcEQDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainProcDynamicsDriver READ mainProcDynamicsDriver NOTIFY
                   mainProcDynamicsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainProcOtherDriver READ mainProcOtherDriver NOTIFY mainProcOtherDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainNamesColoursDriver READ mainNamesColoursDriver NOTIFY
                   mainNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainFadersDriver READ mainFadersDriver NOTIFY mainFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mainMutesDriver READ mainMutesDriver NOTIFY mainMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxPatchDriver READ mtxPatchDriver NOTIFY mtxPatchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxPreampsDriver READ mtxPreampsDriver NOTIFY mtxPreampsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxProcInsertDriver READ mtxProcInsertDriver NOTIFY mtxProcInsertDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxProcEQDriver READ mtxProcEQDriver NOTIFY mtxProcEQDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* mtxProcDynamicsDriver READ mtxProcDynamicsDriver NOTIFY mtxProcDynamicsDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxProcOtherDriver READ mtxProcOtherDriver NOTIFY mtxProcOtherDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* mtxNamesColoursDriver READ mtxNamesColoursDriver NOTIFY mtxNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxFadersDriver READ mtxFadersDriver NOTIFY mtxFadersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxMutesDriver READ mtxMutesDriver NOTIFY mtxMutesDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mtxSendsDriver READ mtxSendsDriver NOTIFY mtxSendsDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* firstOtherIndexDriver READ firstOtherIndexDriver NOTIFY firstOtherIndexDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* dcaNamesColoursDriver READ dcaNamesColoursDriver NOTIFY dcaNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* dcaFaderDriver READ dcaFaderDriver NOTIFY dcaFaderDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* dcaMuteDriver READ dcaMuteDriver NOTIFY dcaMuteDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* dcaAssignDriver READ dcaAssignDriver NOTIFY dcaAssignDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mutegrpNamesColoursDriver READ mutegrpNamesColoursDriver NOTIFY
                   mutegrpNamesColoursDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mutegrpMuteDriver READ mutegrpMuteDriver NOTIFY mutegrpMuteDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mutegrpAssignDriver READ mutegrpAssignDriver NOTIFY mutegrpAssignDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* tielinePreampsDriver READ tielinePreampsDriver NOTIFY tielinePreampsDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* opSocketsLocalDriver READ opSocketsLocalDriver NOTIFY opSocketsLocalDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* opSocketsTovelDriver READ opSocketsTovelDriver NOTIFY opSocketsTovelDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* opSocketsLuDriver READ opSocketsLuDriver NOTIFY opSocketsLuDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* opSocketsUsbDriver READ opSocketsUsbDriver NOTIFY opSocketsUsbDriverChanged)
    Q_PROPERTY(
        cQtSceneFilterDriverBase* opSocketsIoportDriver READ opSocketsIoportDriver NOTIFY opSocketsIoportDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* softKeysDriver READ softKeysDriver NOTIFY softKeysDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* layerConfigDriver READ layerConfigDriver NOTIFY layerConfigDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* softEncodersDriver READ softEncodersDriver NOTIFY softEncodersDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* gangingDriver READ gangingDriver NOTIFY gangingDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* footswitchDriver READ footswitchDriver NOTIFY footswitchDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* kxControlDriver READ kxControlDriver NOTIFY kxControlDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* inputStereoDriver READ inputStereoDriver NOTIFY inputStereoDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* mixStereoDriver READ mixStereoDriver NOTIFY mixStereoDriverChanged)
    Q_PROPERTY(cQtSceneFilterDriverBase* allDriver READ allDriver NOTIFY allDriverChanged)
    Q_PROPERTY(bool sceneFilterReady READ sceneFilterReady NOTIFY sceneFilterReadyChanged)

public:
    // The type that gets a working dispatch and drivers bound to it. It is also the one type whose
    // dispatch can report a bad scene index through indexOutOfRange.
    static constexpr int kSceneHolder = 0;
    // The drivers of this type are built from the item number alone and never see the holder's
    // dispatch. The null dispatch is still created, so that the calls below have an object to go
    // to and need no type check.
    static constexpr int kGlobalHolder = 1;
    // Counts the driver properties, not the filter items: 82 properties show the 80 items 0-79,
    // because items 18 and 58 have two each. It sizes mDrivers and bounds the loops in
    // CreateDrivers and the check in Driver(). If it were larger than the number of driver
    // properties, the notify loop would run on into sceneFilterReady.
    static constexpr int kNumProperties = 82;

    // Creates the dispatch and one item driver per property; any type but 0
    // and 1 logs and leaves every property empty.  Global lock held.
    explicit cSceneFilterDriverHolder(int type, QObject* parent = nullptr);
    // Deletes the item drivers, then the dispatch, under the global lock.
    ~cSceneFilterDriverHolder() override;

    // The item property `property` (0-81, declaration order) shows.
    static UWORD ItemOfProperty(int property);

    // Fixed at construction. The value is returned as it was passed in, so it can be something
    // other than the two constants above, in which case the driver slots are empty.
    int Type() const { return mType; }
    // The holder keeps ownership. The pointer is valid until the holder's destructor deletes the
    // dispatch, and it is set for every type, since all but kSceneHolder get the null dispatch.
    cQtSceneFilterDriverDispatchBase* Dispatch() const { return mDispatch; }
    // Access by position instead of by name. Gives null for a position outside 0-81, and also for
    // a slot that was left empty because the holder's type is unknown, so callers have to check
    // the result.
    cQtSceneFilterDriverBase* Driver(int property) const;
    // Asks the dispatch on each call; the holder keeps no copy that could go stale. The matching
    // notify signal is passed on from the dispatch as well, so value and signal have the same
    // source.
    bool sceneFilterReady() const;

    // Selects the stored scene to edit and asks the dispatch to fetch its filter. The holder does
    // not compare the index with the previous one, so choosing the same scene again requests
    // another pull. Nothing is returned: a scene holder reports a bad index through
    // indexOutOfRange, and the page learns of the readiness of the data through sceneFilterReady.
    Q_INVOKABLE void setSceneIndex(UWORD index);
    // Needed for a scene holder because writes to its drivers stay in the dispatch's local copy;
    // edits go no further until this call. The drivers of a global holder send each write
    // themselves at the next tick, so there is nothing to gather up for them. No result is
    // returned to the caller.
    Q_INVOKABLE void commitChanges();

    // Each getter returns the slot whose number is its property's position, so a wrong number here
    // would show another item's switch under this name without any error. For positions 0-18 the
    // item number is the same as the position. The pointers stay the holder's property, are null
    // when the type is unknown, and must not be used after the holder is gone.
    cQtSceneFilterDriverBase* ipPatchDriver() const { return mDrivers[0]; }
    cQtSceneFilterDriverBase* ipPreampsDriver() const { return mDrivers[1]; }
    cQtSceneFilterDriverBase* ipProcInsertDriver() const { return mDrivers[2]; }
    cQtSceneFilterDriverBase* ipProcEQDriver() const { return mDrivers[3]; }
    cQtSceneFilterDriverBase* ipProcDynamicsDriver() const { return mDrivers[4]; }
    cQtSceneFilterDriverBase* ipProcOtherDriver() const { return mDrivers[5]; }
    cQtSceneFilterDriverBase* ipNamesColoursDriver() const { return mDrivers[6]; }
    cQtSceneFilterDriverBase* ipFadersDriver() const { return mDrivers[7]; }
    cQtSceneFilterDriverBase* ipPanDriver() const { return mDrivers[8]; }
    cQtSceneFilterDriverBase* ipMutesDriver() const { return mDrivers[9]; }
    cQtSceneFilterDriverBase* ipAmmDriver() const { return mDrivers[10]; }
    // The fx block holds seven entries, 11-17, and has a param entry where the ip block has
    // preamps and proc entries. Positions inside a block are therefore not interchangeable between
    // blocks: mutes is the tenth entry of ip but the sixth of fx.
    cQtSceneFilterDriverBase* fxPatchDriver() const { return mDrivers[11]; }
    cQtSceneFilterDriverBase* fxParamDriver() const { return mDrivers[12]; }
    cQtSceneFilterDriverBase* fxNamesColoursDriver() const { return mDrivers[13]; }
    cQtSceneFilterDriverBase* fxFadersDriver() const { return mDrivers[14]; }
    cQtSceneFilterDriverBase* fxPanDriver() const { return mDrivers[15]; }
    cQtSceneFilterDriverBase* fxMutesDriver() const { return mDrivers[16]; }
    cQtSceneFilterDriverBase* fxSendsDriver() const { return mDrivers[17]; }
    // An extra driver for item 18, the same item that grpPatchDriver shows. It has a slot of its
    // own, so the two are separate objects with separate values, and from here on position and
    // item number differ.
    cQtSceneFilterDriverBase* firstMixIndexDriver() const { return mDrivers[18]; }
    // Position 19 shows item 18. Positions 19 to 59 lie one above their item, so grpSendsDriver at
    // 29 shows item 28.
    cQtSceneFilterDriverBase* grpPatchDriver() const { return mDrivers[19]; }
    cQtSceneFilterDriverBase* grpPreampsDriver() const { return mDrivers[20]; }
    cQtSceneFilterDriverBase* grpProcInsertDriver() const { return mDrivers[21]; }
    cQtSceneFilterDriverBase* grpProcEQDriver() const { return mDrivers[22]; }
    cQtSceneFilterDriverBase* grpProcDynamicsDriver() const { return mDrivers[23]; }
    cQtSceneFilterDriverBase* grpProcOtherDriver() const { return mDrivers[24]; }
    cQtSceneFilterDriverBase* grpNamesColoursDriver() const { return mDrivers[25]; }
    cQtSceneFilterDriverBase* grpFadersDriver() const { return mDrivers[26]; }
    cQtSceneFilterDriverBase* grpPanDriver() const { return mDrivers[27]; }
    cQtSceneFilterDriverBase* grpMutesDriver() const { return mDrivers[28]; }
    cQtSceneFilterDriverBase* grpSendsDriver() const { return mDrivers[29]; }
    // The aux block runs from 30 to 39 and shows items 29-38. It has no pan entry, so mutes
    // follows faders directly, at 38, and the block is one shorter than grp.
    cQtSceneFilterDriverBase* auxPatchDriver() const { return mDrivers[30]; }
    cQtSceneFilterDriverBase* auxPreampsDriver() const { return mDrivers[31]; }
    cQtSceneFilterDriverBase* auxProcInsertDriver() const { return mDrivers[32]; }
    cQtSceneFilterDriverBase* auxProcEQDriver() const { return mDrivers[33]; }
    cQtSceneFilterDriverBase* auxProcDynamicsDriver() const { return mDrivers[34]; }
    cQtSceneFilterDriverBase* auxProcOtherDriver() const { return mDrivers[35]; }
    cQtSceneFilterDriverBase* auxNamesColoursDriver() const { return mDrivers[36]; }
    cQtSceneFilterDriverBase* auxFadersDriver() const { return mDrivers[37]; }
    cQtSceneFilterDriverBase* auxMutesDriver() const { return mDrivers[38]; }
    cQtSceneFilterDriverBase* auxSendsDriver() const { return mDrivers[39]; }
    // The main block has nine entries, 40-48, for items 39-47. Neither pan nor sends exists here,
    // which is why the next block starts right after mutes.
    cQtSceneFilterDriverBase* mainPatchDriver() const { return mDrivers[40]; }
    cQtSceneFilterDriverBase* mainPreampsDriver() const { return mDrivers[41]; }
    cQtSceneFilterDriverBase* mainProcInsertDriver() const { return mDrivers[42]; }
    cQtSceneFilterDriverBase* mainProcEQDriver() const { return mDrivers[43]; }
    cQtSceneFilterDriverBase* mainProcDynamicsDriver() const { return mDrivers[44]; }
    cQtSceneFilterDriverBase* mainProcOtherDriver() const { return mDrivers[45]; }
    cQtSceneFilterDriverBase* mainNamesColoursDriver() const { return mDrivers[46]; }
    cQtSceneFilterDriverBase* mainFadersDriver() const { return mDrivers[47]; }
    cQtSceneFilterDriverBase* mainMutesDriver() const { return mDrivers[48]; }
    // The mtx block has the same ten entries in the same order as aux, 19 positions further on:
    // patch is at 49 instead of 30 and sends at 58 instead of 39. Its items are 48-57.
    cQtSceneFilterDriverBase* mtxPatchDriver() const { return mDrivers[49]; }
    cQtSceneFilterDriverBase* mtxPreampsDriver() const { return mDrivers[50]; }
    cQtSceneFilterDriverBase* mtxProcInsertDriver() const { return mDrivers[51]; }
    cQtSceneFilterDriverBase* mtxProcEQDriver() const { return mDrivers[52]; }
    cQtSceneFilterDriverBase* mtxProcDynamicsDriver() const { return mDrivers[53]; }
    cQtSceneFilterDriverBase* mtxProcOtherDriver() const { return mDrivers[54]; }
    cQtSceneFilterDriverBase* mtxNamesColoursDriver() const { return mDrivers[55]; }
    cQtSceneFilterDriverBase* mtxFadersDriver() const { return mDrivers[56]; }
    cQtSceneFilterDriverBase* mtxMutesDriver() const { return mDrivers[57]; }
    cQtSceneFilterDriverBase* mtxSendsDriver() const { return mDrivers[58]; }
    // The second extra driver: position 59 less one is item 58, which dcaNamesColoursDriver shows
    // too. Past this point positions lie two above their item.
    cQtSceneFilterDriverBase* firstOtherIndexDriver() const { return mDrivers[59]; }
    // Position 60 less two gives item 58 once more. The dca block goes on to dcaAssignDriver at
    // 63, which shows item 61.
    cQtSceneFilterDriverBase* dcaNamesColoursDriver() const { return mDrivers[60]; }
    cQtSceneFilterDriverBase* dcaFaderDriver() const { return mDrivers[61]; }
    cQtSceneFilterDriverBase* dcaMuteDriver() const { return mDrivers[62]; }
    cQtSceneFilterDriverBase* dcaAssignDriver() const { return mDrivers[63]; }
    // Positions 64-66 show items 62-64. There is no fader entry, so mute comes straight after
    // names and colours, unlike in the dca block.
    cQtSceneFilterDriverBase* mutegrpNamesColoursDriver() const { return mDrivers[64]; }
    cQtSceneFilterDriverBase* mutegrpMuteDriver() const { return mDrivers[65]; }
    cQtSceneFilterDriverBase* mutegrpAssignDriver() const { return mDrivers[66]; }
    // From here to the end the entries no longer follow the patch-to-sends pattern of the earlier
    // blocks. This one shows item 65, and the five opSockets entries after it show items 66-70.
    cQtSceneFilterDriverBase* tielinePreampsDriver() const { return mDrivers[67]; }
    cQtSceneFilterDriverBase* opSocketsLocalDriver() const { return mDrivers[68]; }
    cQtSceneFilterDriverBase* opSocketsTovelDriver() const { return mDrivers[69]; }
    cQtSceneFilterDriverBase* opSocketsLuDriver() const { return mDrivers[70]; }
    cQtSceneFilterDriverBase* opSocketsUsbDriver() const { return mDrivers[71]; }
    cQtSceneFilterDriverBase* opSocketsIoportDriver() const { return mDrivers[72]; }
    // Position 73 shows item 71. The entries run on without gaps to mixStereoDriver, position 80
    // and item 78.
    cQtSceneFilterDriverBase* softKeysDriver() const { return mDrivers[73]; }
    cQtSceneFilterDriverBase* layerConfigDriver() const { return mDrivers[74]; }
    cQtSceneFilterDriverBase* softEncodersDriver() const { return mDrivers[75]; }
    cQtSceneFilterDriverBase* gangingDriver() const { return mDrivers[76]; }
    cQtSceneFilterDriverBase* footswitchDriver() const { return mDrivers[77]; }
    cQtSceneFilterDriverBase* kxControlDriver() const { return mDrivers[78]; }
    cQtSceneFilterDriverBase* inputStereoDriver() const { return mDrivers[79]; }
    cQtSceneFilterDriverBase* mixStereoDriver() const { return mDrivers[80]; }
    // The last slot, position 81, shows item 79. The holder does nothing to keep this driver and
    // the others in step. In a global holder they follow one another because each driver re-reads
    // its own item from the mirror when an item message arrives.
    cQtSceneFilterDriverBase* allDriver() const { return mDrivers[81]; }

signals:
    // The order of these signals is free, because CreateDrivers reaches each one through the
    // NOTIFY entry of its property. It emits all 82 once at its end, also for slots that stayed
    // empty. They tell of a new driver pointer in the property; a change of the on/off value is
    // announced by the driver's own valueChanged.
    void ipPatchDriverChanged();
    void ipPreampsDriverChanged();
    void ipProcInsertDriverChanged();
    void ipProcEQDriverChanged();
    void ipProcDynamicsDriverChanged();
    void ipProcOtherDriverChanged();
    void ipNamesColoursDriverChanged();
    void ipFadersDriverChanged();
    void ipPanDriverChanged();
    void ipMutesDriverChanged();
    void ipAmmDriverChanged();
    void fxPatchDriverChanged();
    void fxParamDriverChanged();
    void fxNamesColoursDriverChanged();
    void fxFadersDriverChanged();
    void fxPanDriverChanged();
    void fxMutesDriverChanged();
    void fxSendsDriverChanged();
    void firstMixIndexDriverChanged();
    void grpPatchDriverChanged();
    void grpPreampsDriverChanged();
    void grpProcInsertDriverChanged();
    void grpProcEQDriverChanged();
    void grpProcDynamicsDriverChanged();
    void grpProcOtherDriverChanged();
    void grpNamesColoursDriverChanged();
    void grpFadersDriverChanged();
    void grpPanDriverChanged();
    void grpMutesDriverChanged();
    void grpSendsDriverChanged();
    void auxPatchDriverChanged();
    void auxPreampsDriverChanged();
    void auxProcInsertDriverChanged();
    void auxProcEQDriverChanged();
    void auxProcDynamicsDriverChanged();
    void auxProcOtherDriverChanged();
    void auxNamesColoursDriverChanged();
    void auxFadersDriverChanged();
    void auxMutesDriverChanged();
    void auxSendsDriverChanged();
    void mainPatchDriverChanged();
    void mainPreampsDriverChanged();
    void mainProcInsertDriverChanged();
    void mainProcEQDriverChanged();
    void mainProcDynamicsDriverChanged();
    void mainProcOtherDriverChanged();
    void mainNamesColoursDriverChanged();
    void mainFadersDriverChanged();
    void mainMutesDriverChanged();
    void mtxPatchDriverChanged();
    void mtxPreampsDriverChanged();
    void mtxProcInsertDriverChanged();
    void mtxProcEQDriverChanged();
    void mtxProcDynamicsDriverChanged();
    void mtxProcOtherDriverChanged();
    void mtxNamesColoursDriverChanged();
    void mtxFadersDriverChanged();
    void mtxMutesDriverChanged();
    void mtxSendsDriverChanged();
    void firstOtherIndexDriverChanged();
    void dcaNamesColoursDriverChanged();
    void dcaFaderDriverChanged();
    void dcaMuteDriverChanged();
    void dcaAssignDriverChanged();
    void mutegrpNamesColoursDriverChanged();
    void mutegrpMuteDriverChanged();
    void mutegrpAssignDriverChanged();
    void tielinePreampsDriverChanged();
    void opSocketsLocalDriverChanged();
    void opSocketsTovelDriverChanged();
    void opSocketsLuDriverChanged();
    void opSocketsUsbDriverChanged();
    void opSocketsIoportDriverChanged();
    void softKeysDriverChanged();
    void layerConfigDriverChanged();
    void softEncodersDriverChanged();
    void gangingDriverChanged();
    void footswitchDriverChanged();
    void kxControlDriverChanged();
    void inputStereoDriverChanged();
    void mixStereoDriverChanged();
    void allDriverChanged();
    // Passed on from the dispatch by a signal-to-signal connection made in the constructor, for
    // every type. CreateDrivers does not emit it, as its loop ends one property earlier.
    void sceneFilterReadyChanged();
    // Belongs to no property. It is connected to the dispatch's sceneIndexOutOfRange in a scene
    // holder alone, so a page showing the global filter need not handle it.
    void indexOutOfRange();

private:
    // Fills the empty slots with drivers of the class the type asks for, registers each slot with
    // the cleaner and then emits the notify signals. Needs mDispatch and mCleaner to be set, and
    // the global lock to be held, since it constructs drivers. Slots that already hold a driver
    // are skipped, so a second call would create nothing new but would emit the signals again.
    void CreateDrivers();

    // Const because dispatch and drivers are chosen from it once, at construction; a later change
    // would leave it at odds with the objects already built.
    const int mType;
    // Owned, and deleted by hand in the destructor. It must outlive the drivers of a scene holder:
    // they keep a reference to it and take themselves out of its table when they are deleted.
    cQtSceneFilterDriverDispatchBase* mDispatch;
    // Knows the drivers by the addresses of their slots in mDrivers. The destructor runs it
    // explicitly instead of leaving the drivers to a later stage, so that they go while the lock
    // is held and the dispatch still exists.
    cDriverCleaner* mCleaner;
    // The empty braces matter: they set every slot to null, and CreateDrivers takes a slot that is
    // not null as already filled. With an unknown type the slots keep that null.
    std::array<cQtSceneFilterDriverBase*, kNumProperties> mDrivers{};
};

// Gives QML both filters as two fixed objects. The holder's constructor does not take the global
// lock itself, so the manager takes it around both constructions. The holders are created without
// a QObject parent, which means nothing but this class's destructor deletes them.
class cQtSceneFilterManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cSceneFilterDriverHolder* sceneFilterDrivers READ sceneFilterDrivers CONSTANT)
    Q_PROPERTY(cSceneFilterDriverHolder* globalFilterDrivers READ globalFilterDrivers CONSTANT)

public:
    // Builds the global holder, then the per-scene one, with the global lock
    // held.  The channel manager is kept for the pages; nothing here reads it.
    explicit cQtSceneFilterManager(cChannelManager* channelManager, QObject* parent = nullptr);
    // Takes the global lock once around both deletions and deletes the holders in the reverse of
    // the order in which they were built, the scene holder first.
    ~cQtSceneFilterManager() override;

    // The property is CONSTANT and has no notify signal, which holds because the pointer is set in
    // the constructor and not changed afterwards. The same goes for globalFilterDrivers.
    cSceneFilterDriverHolder* sceneFilterDrivers() const { return mSceneFilterDrivers; }
    cSceneFilterDriverHolder* globalFilterDrivers() const { return mGlobalFilterDrivers; }
    cChannelManager* ChannelManager() const { return mChannelManager; }

private:
    // Not owned: the destructor leaves it alone, and the pointer is handed on just as it was
    // given, null included.
    cChannelManager* mChannelManager;
    // Set in the constructor body, after the lock is taken, and not in the initializer list; until
    // then both holder pointers are null.
    cSceneFilterDriverHolder* mGlobalFilterDrivers = nullptr;
    cSceneFilterDriverHolder* mSceneFilterDrivers = nullptr;
};
