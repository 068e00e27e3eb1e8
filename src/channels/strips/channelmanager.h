// The channel manager owns every strip object and hands them to QML as list
// models: one list of all strips per type, built once at the largest counts
// of all console models and never re-created, and the configured lists that
// hold only the strips the connected console model and its mixer
// configuration (bus counts, stereo links) make available.  The configured
// lists keep their identity; they are cleared and refilled when the
// configuration driver reports a change, so QML follows their row signals.
//
// It also finds strips by type and index or by global channel index, gives
// the standard strip colours, shows and hides FX strips by their routing,
// keeps the mute-group and DCA mute states as bit fields, and owns the
// selection manager.
//
// GUI thread.  Drivers and strips are created and deleted with the global
// lock held.
#pragma once

#include <QColor>
#include <QObject>

#include "channels/strips/channel.h"
#include "channels/strips/channelholdermakers.h"
#include "channels/strips/selectionmanager.h"
#include "drivers/strips/nameandcolorhelper.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "mirror/state/nvchannel.h"
#include "protocol/wire/types.h"

class cAudioChannel;
class cBoxInfo;
class cChannelConfigDriver;
class cMainLRChannel;
class cQtChannelColorPalette;
class cQtRoutingTypeDriver;
class cSpacerChannel;
class cUnselectedChannel;
struct sBoxModelInfo;

// Bit i set while member i of a mute-group or DCA list is muted.
class cQtMuteAssertBitField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ULONG bf READ bf NOTIFY bfChanged)

public:
    cQtMuteAssertBitField(const QList<cChannel*>& channels, QObject* parent = nullptr);

    ULONG bf() const { return mBf; }

signals:
    void bfChanged();

public slots:
    // Re-reads the bit of the mute driver that sent the signal.
    void UpdateMuteAssertBitField(int Index);

private:
    void SetBit(int index, bool on);

    ULONG mBf = 0;
    QList<QObject*> mDrivers;  // member i's mute driver, null for members without one
};

class cChannelManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cSelectionManager* selected READ selected CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* configuredMixChannels READ configuredMixChannelsModel NOTIFY
                   configuredMixChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredInputChannels READ configuredInputChannelsModel NOTIFY
                   configuredInputChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredAuxChannels READ configuredAuxChannelsModel NOTIFY
                   configuredAuxChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredGroupChannels READ configuredGroupChannelsModel NOTIFY
                   configuredGroupChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* mixButtonChannels READ mixButtonChannelsModel NOTIFY mixButtonChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* muteGroupOrDCAEligibleChannels READ muteGroupOrDCAEligibleChannelsModel NOTIFY
                   muteGroupOrDCAEligibleChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredSoftKeyChannels READ configuredSoftKeyChannelsModel NOTIFY
                   configuredSoftKeyChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredSoftRotaryChannels READ configuredSoftRotaryChannelsModel NOTIFY
                   configuredSoftRotaryChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredAllSoftKeyChannels READ configuredAllSoftKeyChannelsModel NOTIFY
                   configuredAllSoftKeyChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredMatrixChannels READ configuredMatrixChannelsModel NOTIFY
                   configuredMatrixChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* configuredGroupAuxChannels READ configuredGroupAuxChannelsModel NOTIFY
                   configuredGroupAuxChannelsChanged)
    Q_PROPERTY(QQmlObjectListModelBase* inputChannels READ inputChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* mixChannels READ mixChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* groupChannels READ groupChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* matrixChannels READ matrixChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* fxChannels READ fxChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* fxSends READ fxSendsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* fxReturns READ fxReturnsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* dcaChannels READ dcaChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* muteGroupChannels READ muteGroupChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* muteGroupArrayChannels READ muteGroupArrayChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* allMuteGroupChannels READ allMuteGroupChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* softKeyChannels READ softKeyChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* softKeyArrayChannels READ softKeyArrayChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* allSoftKeyChannels READ allSoftKeyChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* midiChannels READ midiChannelsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* mainLRChannels READ mainLRChannelsModel CONSTANT)
    Q_PROPERTY(cChannel* spacerChannel READ spacerChannel NOTIFY spacerChannelChanged)
    Q_PROPERTY(cAudioChannel* unusedChannel READ unusedChannelAudio CONSTANT)
    Q_PROPERTY(cMainLRChannel* mainLRChannel READ mainLRChannel NOTIFY mainLRChannelChanged)
    Q_PROPERTY(cQtMuteAssertBitField* muteGroupAssertBitField READ muteGroupAssertBitField NOTIFY
                   muteGroupAssertBitFieldChanged)
    Q_PROPERTY(
        cQtMuteAssertBitField* dcaGroupAssertBitField READ dcaGroupAssertBitField NOTIFY dcaGroupAssertBitFieldChanged)
    // The nine strip colours (count, color(index, dim)) for colour pickers.
    Q_PROPERTY(QObject* colourPalette READ colourPalette CONSTANT)

public:
    using tChannelList = QQmlObjectListModel<cChannel>;

    // Builds every strip (global lock taken) and selects Main LR.  The
    // makers give the selection manager its processing holder.
    explicit cChannelManager(cBoxInfo* boxInfo, QObject* parent = nullptr, sChannelHolderMakers makers = {});
    ~cChannelManager() override;

    // The opaque RGB colour of a strip colour index (the dim table when
    // dark).  An index above 8 is logged and drawn as index 2.
    static QColor stdColor(eChannelColorIndex colorIndex, bool dark);
    Q_INVOKABLE QColor stdColor(UWORD ColorIndex, bool bDark) const
    {
        return stdColor(eChannelColorIndex(ColorIndex), bDark);
    }
    Q_INVOKABLE QColor stdColor(UWORD ColorIndex) const { return stdColor(eChannelColorIndex(ColorIndex), false); }
    Q_INVOKABLE UWORD channelColorCount() const { return 9; }
    QObject* colourPalette() const;
    Q_INVOKABLE UBYTE invalidChannel() const { return 255; }
    Q_INVOKABLE UBYTE chToMix(UBYTE Ch) const { return UBYTE(Ch - 72); }

    // --- look-ups --------------------------------------------------------
    // From the all-channel lists; null outside the list or for INVALID.
    cChannel* GetChannel(int index, cChannel::eUIChannelType type) const;
    cAudioChannel* GetAudioChannelByIndex(int globalIndex) const;
    tChannelList* GetChannelList(cChannel::eUIChannelType type) const;
    tChannelList* ConfiguredChannelsForUIChannelType(cChannel::eUIChannelType type) const;
    // index << 16 | type; 0xFFFF for no channel.
    static int ChannelToStripCode(const cChannel* channel);
    cChannel* StripCodeToChannel(int code) const;
    // 1 audio, 2 DCA, 3 MIDI, 0 anything else.
    static int LayerStripKindForType(int type);
    // The spacer where the strip has no channel.
    cChannel* GetChannelForLayerStrip(int kind, UBYTE index) const;
    static cChannel::eUIChannelType UIChannelTypeForIndex(int globalIndex);
    static int IndexInType(int globalIndex, cChannel::eUIChannelType type);
    static bool IsValidAux(const cChannel* channel);

    // Tells every audio strip the selected mix (global lock taken).
    void UpdateSelectedMix(cChannel* mix);
    void UpdateSelectedMixForListModel(cChannel* mix, tChannelList* list);

    // --- properties ------------------------------------------------------
    cSelectionManager* selected() const { return mSelectionManager; }
    cChannelConfigDriver* configDriver() const { return mConfigDriver; }
    cMainLRChannel* mainLRChannel() const { return mMainLRChannel; }
    cChannel* spacerChannel() const;
    cUnselectedChannel* unusedChannel() const { return mUnusedChannel; }
    cAudioChannel* unusedChannelAudio() const;
    cQtMuteAssertBitField* muteGroupAssertBitField() const { return mMuteGroupAssertBitField; }
    cQtMuteAssertBitField* dcaGroupAssertBitField() const { return mDcaGroupAssertBitField; }
    cQtRoutingTypeDriver* fxReturnRoutingDriver() const { return mFxRtnRoutingDriver; }
    cQtRoutingTypeDriver* fxSendRoutingDriver() const { return mFxSndRoutingDriver; }

#define NORVIK_CHANNEL_LIST(name)                   \
    tChannelList* name() const { return m_##name; } \
    QQmlObjectListModelBase* name##Model() const { return m_##name; }
    NORVIK_CHANNEL_LIST(configuredInputChannels)
    NORVIK_CHANNEL_LIST(configuredMixChannels)
    NORVIK_CHANNEL_LIST(configuredAuxChannels)
    NORVIK_CHANNEL_LIST(configuredGroupChannels)
    NORVIK_CHANNEL_LIST(configuredGroupAuxChannels)
    NORVIK_CHANNEL_LIST(mixButtonChannels)
    NORVIK_CHANNEL_LIST(configuredSoftKeyChannels)
    NORVIK_CHANNEL_LIST(configuredSoftRotaryChannels)
    NORVIK_CHANNEL_LIST(configuredAllSoftKeyChannels)
    NORVIK_CHANNEL_LIST(muteGroupOrDCAEligibleChannels)
    NORVIK_CHANNEL_LIST(configuredMatrixChannels)
    NORVIK_CHANNEL_LIST(mainLRChannels)
    NORVIK_CHANNEL_LIST(inputChannels)
    NORVIK_CHANNEL_LIST(mixChannels)
    NORVIK_CHANNEL_LIST(groupChannels)
    NORVIK_CHANNEL_LIST(matrixChannels)
    NORVIK_CHANNEL_LIST(fxChannels)
    NORVIK_CHANNEL_LIST(fxSends)
    NORVIK_CHANNEL_LIST(fxReturns)
    NORVIK_CHANNEL_LIST(dcaChannels)
    NORVIK_CHANNEL_LIST(muteGroupChannels)
    NORVIK_CHANNEL_LIST(muteGroupArrayChannels)
    NORVIK_CHANNEL_LIST(allMuteGroupChannels)
    NORVIK_CHANNEL_LIST(softKeyChannels)
    NORVIK_CHANNEL_LIST(softRotaryChannels)
    NORVIK_CHANNEL_LIST(softKeyArrayChannels)
    NORVIK_CHANNEL_LIST(allSoftKeyChannels)
    NORVIK_CHANNEL_LIST(midiChannels)
#undef NORVIK_CHANNEL_LIST

signals:
    void configuredInputChannelsChanged();
    void configuredMixChannelsChanged();
    void configuredAuxChannelsChanged();
    void configuredGroupChannelsChanged();
    void mixButtonChannelsChanged();
    void configuredSoftKeyChannelsChanged();
    void configuredSoftRotaryChannelsChanged();
    void configuredAllSoftKeyChannelsChanged();
    void configuredMatrixChannelsChanged();
    void configuredGroupAuxChannelsChanged();
    void muteGroupOrDCAEligibleChannelsChanged();
    void mixerConfigChanged();
    void recalledSignal(UBYTE NVUpdateType);
    void mainLRChannelChanged();
    void spacerChannelChanged();
    void muteGroupAssertBitFieldChanged();
    void dcaGroupAssertBitFieldChanged();
    void routingTypeSinkChDAttenFinished();
    void routingTypeSinkFxLeftFinished();

public slots:
    void ConfigureChannels(UBYTE NVUpdateType);
    void NoConfigChangeSlot(UBYTE NVUpdateType);
    void UpdateFxRtnStripVisible(sNVRouting Src, sNVRouting Dst);
    void UpdateFxSndStripVisible(sNVRouting Src, sNVRouting Dst);

private:
    void CreateChannels();
    // The configured soft keys and rotaries of the console model: filled at
    // construction and refilled in place when a configuration report finds
    // another model (offline on a DI-5 after an RO-7, say).
    void ConfigureSoftKeys();
    void ConfigureSoftRotaries();
    // Leaves every audio strip the maker of its send holder and every matrix
    // that of its source holder (constructor step 7).
    void CreateSendsAndSources();
    tChannelList* NewList();
    const sBoxModelInfo* ModelInfo() const;

    cSelectionManager* mSelectionManager = nullptr;
    cChannelConfigDriver* mConfigDriver = nullptr;
    cQtChannelColorPalette* mColourPalette = nullptr;
    cQtRoutingTypeDriver* mFxRtnRoutingDriver = nullptr;
    cQtRoutingTypeDriver* mFxSndRoutingDriver = nullptr;

    sChannelHolderMakers mMakers;  // the sends and sources makers are used here
    tChannelList* m_configuredInputChannels = nullptr;
    tChannelList* m_configuredMixChannels = nullptr;
    tChannelList* m_configuredAuxChannels = nullptr;
    tChannelList* m_configuredGroupChannels = nullptr;
    tChannelList* m_configuredGroupAuxChannels = nullptr;
    tChannelList* m_mixButtonChannels = nullptr;
    tChannelList* m_configuredSoftKeyChannels = nullptr;
    tChannelList* m_configuredSoftRotaryChannels = nullptr;
    tChannelList* m_configuredAllSoftKeyChannels = nullptr;
    tChannelList* m_muteGroupOrDCAEligibleChannels = nullptr;
    tChannelList* m_configuredMatrixChannels = nullptr;

    tChannelList* m_mainLRChannels = nullptr;
    tChannelList* m_inputChannels = nullptr;
    tChannelList* m_mixChannels = nullptr;
    tChannelList* m_groupChannels = nullptr;
    tChannelList* m_matrixChannels = nullptr;
    tChannelList* m_fxChannels = nullptr;
    tChannelList* m_fxSends = nullptr;
    tChannelList* m_fxReturns = nullptr;
    tChannelList* m_dcaChannels = nullptr;
    tChannelList* m_muteGroupChannels = nullptr;
    tChannelList* m_muteGroupArrayChannels = nullptr;
    tChannelList* m_allMuteGroupChannels = nullptr;
    tChannelList* m_softKeyChannels = nullptr;
    tChannelList* m_softRotaryChannels = nullptr;
    tChannelList* m_softKeyArrayChannels = nullptr;
    tChannelList* m_allSoftKeyChannels = nullptr;
    tChannelList* m_midiChannels = nullptr;
    tChannelList* mEmptyList = nullptr;

    cQtMuteAssertBitField* mMuteGroupAssertBitField = nullptr;
    cQtMuteAssertBitField* mDcaGroupAssertBitField = nullptr;
    cMainLRChannel* mMainLRChannel = nullptr;
    cSpacerChannel* mSpacerChannel = nullptr;
    cUnselectedChannel* mUnusedChannel = nullptr;
    cBoxInfo* mBoxInfo;  // not owned
};
