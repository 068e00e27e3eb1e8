// What the strip area can show and what the user can edit of it: the seven
// channel banks (in four selections for different pages), the console's six
// layers "Layer A" to "Layer F" (the surface's strip assignment, edited both
// ways through the layer configuration driver) and the six custom strips
// "Custom 1" to "Custom 6", which live only in the local preferences.  It
// also builds the routing overview's list: the strips of the shown layer or
// custom strip followed by the selected mix.
//
// Edits name a layer (bCustom false) or a custom strip (bCustom true) and a
// row; a layer index outside 0-5 or a row outside the list is logged and
// changes nothing.  A layer edit ends with the layer written to the driver,
// which sends the strips that changed at the next tick; a custom strip edit
// ends with the strip stored.
//
// GUI thread.  The driver is created and deleted with the global lock held.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "channels/layers/customstriptype.h"
#include "channels/strips/channel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "protocol/wire/types.h"

class cBoxInfo;
class cChannelManager;
class cQtLayerConfigDriver;
struct sBoxModelInfo;

// The custom strips' persistence and the channel manager's mixer
// configuration, shared by the layer managers of the console family.
class cLayerManagerBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int layerCount READ layerCount CONSTANT)

public:
    static constexpr int kMaxCustomStripChannels = 48;

    cLayerManagerBase(cChannelManager* channelManager, cBoxInfo* boxInfo, QObject* parent = nullptr);

    // The layers the manager offers ("%s Override me!" and 0 here).
    virtual int layerCount() const;

    // Stores the strip under "CustomStrip/<index>": its name, type id and,
    // for a custom strip, its channels as (type, index) pairs.
    void SaveCustomStrip(int index, cCustomStripType* strip);
    // Restores "CustomStrip/<index>" into the strip; false when nothing
    // usable is stored (the strip's list is then cleared when the stored
    // type is not a custom strip).  Channels that no longer resolve are
    // dropped without a gap.
    bool LoadCustomStrip(int index, cCustomStripType* strip);

public slots:
    // The channel manager's mixerConfigChanged() ("%s Override me!" here).
    virtual void MixerConfigSlot();

public:
    virtual bool AllowChannelInCustomStrip(cChannel* channel);

protected:
    cChannelManager* channelManager() const { return mChannelManager; }
    cBoxInfo* boxInfo() const { return mBoxInfo; }

private:
    cChannelManager* mChannelManager;  // not owned
    cBoxInfo* mBoxInfo;                // not owned
};

class cQtLayerManager : public cLayerManagerBase
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModelBase* channelBankTypeList READ channelBankTypeListModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* offlineChannelBankTypeList READ offlineChannelBankTypeListModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* stdBankTypeList READ stdBankTypeListModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* meterBankTypeList READ meterBankTypeListModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* customStripTypeList READ customStripTypeListModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* layerStripTypeList READ layerStripTypeListModel CONSTANT)

public:
    using tStripTypeList = QQmlObjectListModel<cCustomStripType>;
    using tChannelList = QQmlObjectListModel<cChannel>;

    static constexpr int kNumLayers = 6;
    static constexpr int kNumCustomStrips = 6;

    // Builds the banks, layers and custom strips, creates the layer
    // configuration driver (taking the global lock) and restores the custom
    // strips from the preferences.
    cQtLayerManager(cChannelManager* channelManager, cBoxInfo* boxInfo, QObject* parent = nullptr);
    // Deletes the driver under the global lock.
    ~cQtLayerManager() override;

    int layerCount() const override { return kNumLayers; }
    // Strips per layer of the connected console model.
    int stripsPerLayer() const;

    tStripTypeList* channelBankTypeList() const { return mChannelBankTypeList; }
    tStripTypeList* offlineChannelBankTypeList() const { return mOfflineChannelBankTypeList; }
    tStripTypeList* stdBankTypeList() const { return mStdBankTypeList; }
    tStripTypeList* meterBankTypeList() const { return mMeterBankTypeList; }
    tStripTypeList* customStripTypeList() const { return mCustomStripTypeList; }
    tStripTypeList* layerStripTypeList() const { return mLayerStripTypeList; }
    QQmlObjectListModelBase* channelBankTypeListModel() const { return mChannelBankTypeList; }
    QQmlObjectListModelBase* offlineChannelBankTypeListModel() const { return mOfflineChannelBankTypeList; }
    QQmlObjectListModelBase* stdBankTypeListModel() const { return mStdBankTypeList; }
    QQmlObjectListModelBase* meterBankTypeListModel() const { return mMeterBankTypeList; }
    QQmlObjectListModelBase* customStripTypeListModel() const { return mCustomStripTypeList; }
    QQmlObjectListModelBase* layerStripTypeListModel() const { return mLayerStripTypeList; }
    cQtLayerConfigDriver* layerConfigDriver() const { return mDriver; }
    tChannelList* routingChannelList() const { return mRoutingChannelList; }

    // The list of a layer or custom strip; null outside 0-5 (not logged).
    tChannelList* LayerChannels(int LayerIndex, bool bCustom) const;
    Q_INVOKABLE QQmlObjectListModelBase* getLayerChannels(int LayerIndex, bool bCustom) const
    {
        return LayerChannels(LayerIndex, bCustom);
    }
    // Every edit returns false, whatever happened.
    Q_INVOKABLE bool replaceChannelInLayer(int LayerIndex, int Index, cChannel* Channel, bool bCustom);
    Q_INVOKABLE bool insertChannelIntoLayer(int LayerIndex, int Index, cChannel* Channel, bool bCustom);
    // ToIndex is an insertion position in the list before the move.
    Q_INVOKABLE bool moveChannelInLayer(int LayerIndex, int FromIndex, int ToIndex, bool bCustom);
    Q_INVOKABLE bool removeChannelFromLayer(int LayerIndex, int Index, bool bCustom);
    Q_INVOKABLE bool clearLayer(int LayerIndex, bool bCustom);
    // True as well for an index outside 0-5.
    Q_INVOKABLE bool layerIsFull(int LayerIndex, bool bCustom);
    Q_INVOKABLE void setCustomLayerToBank(int LayerIndex, cCustomStripType* CustomStripType);
    Q_INVOKABLE void copyLayerToCustom(int LayerIndex, cCustomStripType* CustomStripType);
    Q_INVOKABLE void renameCustomStrip(int StripIndex, const QString& StripName);
    // The console keeps no layer names: nothing changes.
    Q_INVOKABLE void renameLayer(int LayerIndex, const QString& layerName);
    // The list the routing overview shows for ChannelList: a standard bank
    // as it is, a layer or custom strip followed by the selected mix.
    tChannelList* SetRoutingChannelList(tChannelList* ChannelList);
    Q_INVOKABLE QQmlObjectListModelBase* setRoutingChannelListModel(QQmlObjectListModelBase* ChannelList);

public slots:
    void MixerConfigSlot() override;
    void ConfigureLayers();
    void ConfigureLayer(UBYTE Layer);
    void RenameLayer(UBYTE Layer, QByteArray sLayerName);
    void ConfigureStrip(UBYTE Bank, UBYTE Strip, UBYTE Type, UBYTE Index);
    void RoutingModelSelectedMixUpdateSlot();
    void RoutingModelMembershipUpdateSlot();
    void PersistentSettingsChangedSlot();

private:
    const sBoxModelInfo* ModelInfo() const;
    int ModelLayerCount() const;
    QList<cChannel*> LayerStripChannels(UBYTE layer) const;
    // The list an edit may change: null (logged) for a layer index outside
    // 0-5, and for a bank put into a custom strip's place (its list is the
    // channel manager's).
    tChannelList* EditableList(int LayerIndex, bool bCustom, const char* function) const;
    bool RowInList(const tChannelList* list, int row, bool insertion, const char* function) const;
    // Writes the layer to the driver, or stores the custom strip.
    void Commit(int LayerIndex, bool bCustom);
    void WriteLayer(int layer);
    void RestoreCustomStrips();
    cChannel* SelectedMix() const;
    bool IsStdBankList(const tChannelList* list) const;

    cQtLayerConfigDriver* mDriver = nullptr;
    tStripTypeList* mLayerStripTypeList;
    tStripTypeList* mCustomStripTypeList;
    tStripTypeList* mChannelBankTypeList;
    tStripTypeList* mOfflineChannelBankTypeList;
    tStripTypeList* mStdBankTypeList;
    tStripTypeList* mMeterBankTypeList;
    bool mRoutingFollowsStrip = false;
    bool mRoutingEndsWithMix = false;
    tChannelList* mRoutingChannelList;
    QPointer<tChannelList> mFollowedList;  // not owned
};
