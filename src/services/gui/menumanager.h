// The state of the main navigation the pages share: the selected page, the
// position of the processing page's swipe bar, the editor settings, and the
// processing blocks (tabs) the selected channel offers on the processing
// page with the selected tab.  The tab last used is remembered per family of
// strip types: moving between two inputs keeps the user on the same block,
// a move to a mix returns to what was last used on mixes.  GUI thread only.
//
// The channel model lives above this layer: the list is updated from any
// strip class that offers cChannel's type and capability members (the
// template below reads them at the caller's side), so this library needs no
// channel headers.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <concepts>
#include <cstddef>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"

#include "services/gui/editorsettings.h"

// One tab of the processing page.  Owned by the menu manager; the list only
// shows it.
class cProcessingType : public QObject
{
    Q_OBJECT
public:
    // Enumerations QML writes carry a fixed type, so that any number it
    // passes is a value of the type, checked where it is taken.
    enum eProcessingTypeId : int
    {
        CHANNEL = 0,
        GATE = 1,
        INSERT = 2,
        PEQ = 3,
        COMPRESSOR = 4,
        GEQ = 5,
        HPF = 6,
    };
    Q_ENUM(eProcessingTypeId)
    static constexpr int kTypeCount = 7;

private:
    Q_PROPERTY(eProcessingTypeId typeId READ typeId CONSTANT)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonTextChanged)

public:
    // With the type's default text: "-", "Gate", "Insert", "PEQ",
    // "Compressor", "GEQ", "HPF".
    cProcessingType(eProcessingTypeId typeId, QObject* parent);

    eProcessingTypeId typeId() const { return mTypeId; }
    QString buttonText() const { return mButtonText; }
    // Stores a different text and announces it.
    void SetButtonText(const QString& text);

signals:
    void buttonTextChanged();

private:
    const eProcessingTypeId mTypeId;
    QString mButtonText;
};

// What the page menu reads of a strip: its UI type (with the channel
// model's type names) and which processing blocks it has.
template <class C>
concept ProcessingChannel = requires(const C* channel)
{
    {
        int(channel->uiChannelType())
        } -> std::same_as<int>;
    {
        channel->hasHPF()
        } -> std::convertible_to<bool>;
    {
        channel->hasGate()
        } -> std::convertible_to<bool>;
    {
        channel->hasInsert()
        } -> std::convertible_to<bool>;
    {
        channel->hasGEQ()
        } -> std::convertible_to<bool>;
    {
        channel->hasPEQ()
        } -> std::convertible_to<bool>;
    {
        channel->hasComp()
        } -> std::convertible_to<bool>;
    C::INVALID;
    C::INPUT;
    C::AUX;
    C::GROUP;
    C::FX_RETURN;
    C::FX_SEND;
    C::MATRIX;
    C::MAIN_LR;
    C::DCA;
    C::MUTEGROUP;
    C::MUTEGROUP_ARRAY;
    C::SOFTKEY;
    C::SOFTKEY_ARRAY;
    C::MIDI;
    C::SPACER;
    C::PAFL;
    C::UNUSED;
};

// A strip as the page menu sees it.
struct sProcessingChannel
{
    // Families of strip types that share a remembered tab.
    enum eFamily
    {
        InputFamily = 0,
        MixFamily = 1,  // aux, group, matrix, Main LR
        FXSendFamily = 2,
        FXReturnFamily = 3,
        UnusedFamily = 4,
        OtherFamily = 5,  // every other type, the invalid one included
    };

    int uiType = -1;
    int family = OtherFamily;
    bool offersTabs = false;  // false: invalid, mute group array, MIDI, spacer, PAFL, unused
    QString channelTabText;   // the text of the CHANNEL tab
    bool hasHPF = false;
    bool hasGate = false;
    bool hasInsert = false;
    bool hasGEQ = false;
    bool hasPEQ = false;
    bool hasComp = false;

    template <ProcessingChannel C>
    static sProcessingChannel Of(const C& channel)
    {
        const auto t = channel.uiChannelType();
        sProcessingChannel d;
        d.uiType = int(t);
        if (t == C::INPUT)
            d.family = InputFamily;
        else if (t == C::AUX || t == C::GROUP || t == C::MATRIX || t == C::MAIN_LR)
            d.family = MixFamily;
        else if (t == C::FX_SEND)
            d.family = FXSendFamily;
        else if (t == C::FX_RETURN)
            d.family = FXReturnFamily;
        else if (t == C::UNUSED)
            d.family = UnusedFamily;
        d.offersTabs = !(t == C::INVALID || t == C::MUTEGROUP_ARRAY || t == C::MIDI || t == C::SPACER || t == C::PAFL ||
                         t == C::UNUSED);
        if (t == C::INPUT)
            d.channelTabText = QStringLiteral("Preamp");
        else if (d.family == MixFamily)
            d.channelTabText = QStringLiteral("Mix Ext In");
        else if (t == C::FX_RETURN || t == C::FX_SEND)
            d.channelTabText = QStringLiteral("FX Unit");
        else if (t == C::DCA || t == C::MUTEGROUP || t == C::SOFTKEY || t == C::SOFTKEY_ARRAY)
            d.channelTabText = QStringLiteral("Assign");
        d.hasHPF = channel.hasHPF();
        d.hasGate = channel.hasGate();
        d.hasInsert = channel.hasInsert();
        d.hasGEQ = channel.hasGEQ();
        d.hasPEQ = channel.hasPEQ();
        d.hasComp = channel.hasComp();
        return d;
    }
};

class cMenuManager : public QObject
{
    Q_OBJECT
public:
    enum ePageType : int
    {
        Processing = 0,
        Routing = 1,
        Meters = 2,
        Scenes = 3,
        Setup = 4,
        Utility = 5,
        IOPatch = 6,
        DevPage = 7,
    };
    Q_ENUM(ePageType)
    enum eUtilityPageType : int
    {
        Utility_Shows = 0,
        Utility_Scenes = 1,
        Utility_Libraries = 2,
        Utility_AMM = 3,
        Utility_Diagnostics = 4,
        Utility_KXDrive = 5,
    };
    Q_ENUM(eUtilityPageType)

private:
    Q_PROPERTY(QQmlObjectListModel<cProcessingType>* processingTypeList READ processingTypeList NOTIFY
                   processingTypeListChanged)
    Q_PROPERTY(int selectedProcessingIndex READ selectedProcessingIndex WRITE setSelectedProcessingIndex NOTIFY
                   selectedProcessingIndexChanged)
    Q_PROPERTY(cEditorSettings* editorSettings READ editorSettings CONSTANT)
    Q_PROPERTY(ePageType selectedPage READ selectedPage WRITE setSelectedPage NOTIFY selectedPageChanged)
    Q_PROPERTY(QString barPosition READ barPosition WRITE setBarPosition NOTIFY barPositionChanged)

public:
    explicit cMenuManager(QObject* parent);

    QQmlObjectListModel<cProcessingType>* processingTypeList() const { return mProcessingTypeList; }
    int selectedProcessingIndex() const { return mSelectedProcessingIndex; }
    void setSelectedProcessingIndex(int index);
    cEditorSettings* editorSettings() const { return mEditorSettings; }
    ePageType selectedPage() const { return mSelectedPage; }
    void setSelectedPage(ePageType page);
    QString barPosition() const { return mBarPosition; }
    void setBarPosition(const QString& position);

    // The row of the tab of that type; -1 when there is none.
    Q_INVOKABLE int getProcessingTypeIndex(cProcessingType::eProcessingTypeId TypeId) const;

    // Rebuilds the tabs for the selected channel (null: none) and the
    // offline flag, restoring the tab last used on the channel's family.
    template <ProcessingChannel C>
    void UpdateProcessingTypeList(const C* channel, bool offline)
    {
        if (!channel)
        {
            UpdateProcessingTypeList(nullptr, offline);
            return;
        }
        const sProcessingChannel description = sProcessingChannel::Of(*channel);
        UpdateProcessingTypeList(&description, offline);
    }
    void UpdateProcessingTypeList(std::nullptr_t, bool offline)
    {
        UpdateProcessingTypeList(static_cast<const sProcessingChannel*>(nullptr), offline);
    }
    void UpdateProcessingTypeList(const sProcessingChannel* channel, bool offline);

    // When a connection ends: back to the processing page, every remembered
    // tab forgotten, and the next update rebuilds even for the same channel.
    void ResetPageState();

    // The manager's own tab of that type (shown or not).
    cProcessingType* ProcessingType(cProcessingType::eProcessingTypeId typeId) const { return mAllTypes.at(typeId); }

signals:
    // Declared for QML; never emitted: the model stays, only its rows change.
    void processingTypeListChanged();
    void selectedProcessingIndexChanged();
    void selectedPageChanged();
    void barPositionChanged();
    void forceRefreshSelectedProcessingIndexSignal();

private:
    // Brings the rows to the wanted ids (in tab order) by single-row
    // insertions and removals, never by a reset.
    void SyncProcessingTypeModel(const QList<int>& wanted);

    QMap<int, int> mRememberedTabs;  // family -> processing type id
    QQmlObjectListModel<cProcessingType>* mProcessingTypeList;
    QList<cProcessingType*> mAllTypes;  // by id
    int mCurrentUIType = -1;
    int mCurrentFamily = sProcessingChannel::OtherFamily;
    int mSelectedProcessingIndex = 0;
    cEditorSettings* mEditorSettings;
    ePageType mSelectedPage = Processing;
    // The first screen shows the strips whole over the page; the editor is
    // one tap away ("Editor" on the folded bar).  Opening on the split cut
    // the strips at the top of their faders at 1024 x 768.
    QString mBarPosition = QStringLiteral("top");
    bool mLastOffline = true;
};
