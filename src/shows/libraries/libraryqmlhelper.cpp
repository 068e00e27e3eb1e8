/*
 * Turns what the library pop-up knows (processing type, page, channel, alternate option) into a
 * library type, then uses that type to choose a menu model, tabs or a recall filter, or to address
 * a request to the library manager. LibraryTypeFor and ChannelArgumentForLibType are the two
 * mappings behind this, and the listed models belong to the manager, except for the two-tab model
 * built here. Numbers from QML are range-checked before they are narrowed for a request. The
 * requests ending in Named first run HoldsNamed, which compares the slot with what the user was
 * shown and leaves the reason for a refusal in mLastChange.
 */
#include "shows/libraries/libraryqmlhelper.h"

#include "channels/strips/channel.h"
#include "mirror/state/library.h"
#include "protocol/wire/log.h"
#include "services/gui/menumanager.h"
#include "shows/libraries/librarymanager.h"

namespace
{
// The bus kinds that share the Mix Channel library type. FX sends and returns are not among them,
// so they have no channel-level type and get no tabs. The channel must not be null: callers test
// it first.
bool IsMixChannel(const cChannel* channel)
{
    switch (channel->uiChannelType())
    {
        case cChannel::AUX:
        case cChannel::GROUP:
        case cChannel::MATRIX:
        case cChannel::MAIN_LR: return true;
        default: return false;
    }
}

// Either end of an FX unit counts, so a send and a return lead to the same FX libraries.
bool IsFXChannel(const cChannel* channel)
{
    return channel->uiChannelType() == cChannel::FX_RETURN || channel->uiChannelType() == cChannel::FX_SEND;
}

// The channel-level library type: Input Channel for inputs, Mix Channel for
// mixes, none for anything else.
int ChannelLevelType(const cChannel* channel)
{
    if (channel->uiChannelType() == cChannel::INPUT)
        return LIB_TYPE_INPUT_CHANNEL;
    return IsMixChannel(channel) ? LIB_TYPE_MIX_CHANNEL : LIB_TYPE_NONE;
}

// A library number or type from QML for its field of a message: a value
// outside it is refused (logged), never cut to another library's number.
bool Fits(int value, int last, const char* what)
{
    if (value >= 0 && value <= last)
        return true;
    LOG_ERROR("Library %s %d refused", what, value);
    return false;
}

bool IsProcessingPage(int page) { return page == cMenuManager::Processing; }
bool IsIOPatchPage(int page) { return page == cMenuManager::IOPatch; }
}  // namespace

// Each signal goes out before the next field is assigned, so a handler of typeChanged still reads
// the old sub-type and index. Going from (4, -1, 7) to (5, -1, 7) emits typeChanged alone.
void cLibSelection::Set(int type, int subType, int index)
{
    if (mType != type)
    {
        mType = type;
        emit typeChanged();
    }
    if (mSubType != subType)
    {
        mSubType = subType;
        emit subTypeChanged();
    }
    if (mIndex != index)
    {
        mIndex = index;
        emit indexChanged();
    }
}

cKXLibraryQmlHelper::cKXLibraryQmlHelper(cLibraryManager* manager) : QObject(manager), mManager(manager)
{
    // The positions matter: tabModel writes the channel-level name into item 0 and the processing
    // name into item 1, replacing both texts before it hands the model out. The one model serves
    // all channels, so its texts change under whoever still holds the pointer.
    mTabModel = new cMenuModel(QStringLiteral("ProcessingTabs"),
                               {{QStringLiteral("Channel Input"), 0, 0}, {QStringLiteral("Main Tab"), 0, 0}}, this);
}

void cKXLibraryQmlHelper::setLastSelectedLibIsUser(bool isUser)
{
    if (mLastSelectedLibIsUser == isUser)
        return;
    mLastSelectedLibIsUser = isUser;
    emit lastSelectedLibIsUserChanged();
}

int cKXLibraryQmlHelper::LibraryTypeFor(int ProcType, const cChannel* Channel, bool bAltOption)
{
    if (!Channel)
        return LIB_TYPE_NONE;
    // The alternate option overrides the processing type: GATE on an input gives the gate type
    // without it and the Input Channel type with it. An FX channel then has no type at all.
    if (bAltOption)
        return ChannelLevelType(Channel);
    switch (ProcType)
    {
        // The one processing type whose library depends on the kind of channel. An input gets the
        // preamp model here, as its whole-channel library is reached through the alternate option;
        // a mix gets the same type either way.
        case cProcessingType::CHANNEL:
            if (Channel->uiChannelType() == cChannel::INPUT)
                return LIB_TYPE_PREAMP_MODEL;
            if (IsMixChannel(Channel))
                return LIB_TYPE_MIX_CHANNEL;
            return IsFXChannel(Channel) ? LIB_TYPE_FX : LIB_TYPE_NONE;
        case cProcessingType::GATE: return LIB_TYPE_GATE;
        case cProcessingType::PEQ: return LIB_TYPE_PEQ;
        case cProcessingType::COMPRESSOR: return LIB_TYPE_COMPRESSOR;
        case cProcessingType::GEQ: return LIB_TYPE_GEQ;
        // HPF and INSERT end here too: they have no library type of their own.
        default: return LIB_TYPE_NONE;
    }
}

int cKXLibraryQmlHelper::ChannelArgumentForLibType(int libType, const cChannel* Channel)
{
    if (libType == LIB_TYPE_INPUT_PATCH || !Channel)
        return 0;
    // The request counts FX units from zero, so channel number 1 goes out as 0. A send and a
    // return of the same number address the same unit.
    if (libType == LIB_TYPE_FX)
        return Channel->channelNumber() - 1;
    return Channel->channelIndex();
}

bool cKXLibraryQmlHelper::hasLibs(int ProcType, int Page, bool IOPatchEn, cChannel* Channel)
{
    // The channel is not looked at on this page, so a null one is fine here.
    if (IsIOPatchPage(Page))
        return IOPatchEn;
    if (!IsProcessingPage(Page) || !Channel)
        return false;
    // This is a range test on the enum and depends on the order of its values: a kind added
    // between INPUT and MAIN_LR is taken as having libraries.
    return Channel->uiChannelType() >= cChannel::INPUT && Channel->uiChannelType() <= cChannel::MAIN_LR &&
           ProcType != cProcessingType::INSERT && ProcType != cProcessingType::HPF;
}

bool cKXLibraryQmlHelper::hasChannelInputOption(int Page, cChannel* Channel)
{
    return IsProcessingPage(Page) && Channel && Channel->uiChannelType() == cChannel::INPUT;
}

int cKXLibraryQmlHelper::libraryTypeFromProcessingType(int ProcType, int Page, cChannel* Channel, bool IOPatchEn,
                                                       bool bAltOption)
{
    // With IOPatchEn false the page no longer matters and the type comes from the channel, or is
    // none without one.
    if (IsIOPatchPage(Page) && IOPatchEn)
        return LIB_TYPE_INPUT_PATCH;
    return LibraryTypeFor(ProcType, Channel, bAltOption);
}

cMenuModel* cKXLibraryQmlHelper::modelForProcessingTypePageAndChannel(int ProcType, int Page, cChannel* Channel,
                                                                      bool IOPatchEn, bool bAltOption, bool UserLib)
{
    if (IsIOPatchPage(Page))
        return IOPatchEn ? mManager->ModelForLibType(LIB_TYPE_INPUT_PATCH, UserLib) : nullptr;
    // INSERT and HPF must be refused here, before the type is worked out: with the alternate
    // option LibraryTypeFor ignores the processing type and would give HPF on an input the Input
    // Channel libraries. hasLibs excludes the same two, so the conditions belong together.
    if (!IsProcessingPage(Page) || !Channel || ProcType == cProcessingType::INSERT ||
        ProcType == cProcessingType::HPF || Channel->uiChannelType() > cChannel::MAIN_LR)
        return nullptr;
    return mManager->ModelForLibType(LibraryTypeFor(ProcType, Channel, bAltOption), UserLib);
}

cMenuModel* cKXLibraryQmlHelper::modelForProcessingTypeAndChannel(int ProcType, cChannel* Channel, bool bAltOption,
                                                                  bool UserLib)
{
    // No page or processing type is excluded here: with the alternate option, even HPF leads to
    // the channel-level list.
    return Channel ? mManager->ModelForLibType(LibraryTypeFor(ProcType, Channel, bAltOption), UserLib) : nullptr;
}

cMenuModel* cKXLibraryQmlHelper::typeModelForProcessingTypeAndChannel(int ProcType, int Page, cChannel* Channel, bool,
                                                                      bool UserLib)
{
    if (!IsProcessingPage(Page) || ProcType != cProcessingType::CHANNEL || !Channel || !IsFXChannel(Channel))
        return nullptr;
    cLibraryFxModel* fx = UserLib ? mManager->userLibraryFxModel() : mManager->factoryLibraryFxModel();
    return fx->model();
}

// Gives tabs only when there are two different lists to switch between. GATE on an input yields
// the Input Channel and gate models, hence two tabs; with the alternate option, or for CHANNEL on
// a mix, both lookups give the same model and the result is null.
cMenuModel* cKXLibraryQmlHelper::tabModel(int Page, int ProcType, cChannel* Channel, bool bAltOption)
{
    if (!IsProcessingPage(Page) || !Channel)
        return nullptr;
    const int channelType = ChannelLevelType(Channel);
    if (channelType == LIB_TYPE_NONE)
        return nullptr;
    const int mainType = bAltOption ? channelType : LibraryTypeFor(ProcType, Channel, false);
    cMenuModel* mainModel = mManager->ModelForLibType(mainType, false);
    if (!mainModel)
        return nullptr;
    mTabModel->ItemAt(1)->setButtonText(mainModel->modelName());
    cMenuModel* channelModel = mManager->ModelForLibType(channelType, false);
    if (channelModel == mainModel)
        return nullptr;
    mTabModel->ItemAt(0)->setButtonText(channelModel->modelName());
    return mTabModel;
}

int cKXLibraryQmlHelper::filterTypeForTypePageAndChannel(int ProcType, int Page, cChannel* Channel, bool,
                                                         bool bAltOption)
{
    if (IsIOPatchPage(Page) || !Channel)
        return LFNullFilter;
    const int type = LibraryTypeFor(ProcType, Channel, bAltOption);
    if (type == LIB_TYPE_INPUT_CHANNEL || type == LIB_TYPE_MIX_CHANNEL)
        return LFChannelFilter;
    // Excluding mixes and FX channels here means a PEQ recall on an input gets LFPEQFilter, while
    // one on an AUX gets LFNullFilter.
    if (type == LIB_TYPE_PEQ && !IsMixChannel(Channel) && !IsFXChannel(Channel))
        return LFPEQFilter;
    return LFNullFilter;
}

void cKXLibraryQmlHelper::recallLibraryForChannel(int presetIndex, int libType, cChannel* Channel, bool UserLib)
{
    // The input patch library belongs to no channel (its channel argument
    // is 0): the I/O Patch page recalls it without one.
    if (!Channel && libType != LIB_TYPE_INPUT_PATCH)
    {
        LOG_ERROR("Channel == nullptr");
        return;
    }
    mManager->recallLibrary(presetIndex, libType, ChannelArgumentForLibType(libType, Channel), UserLib);
}

bool cKXLibraryQmlHelper::storeLibraryFromChannel(cChannel* Channel, int libType, QString Name)
{
    if (!Fits(libType, int(NUMBER_OF_LIB_TYPES) - 1, "type"))
        return false;
    return mManager->StoreLibrary(UWORD(ChannelArgumentForLibType(libType, Channel)), libType, Name);
}

// The type is not passed on to the manager; it only decides how the channel is encoded. It must
// therefore be the type of the library in the slot, which overwriteLibraryNamed checks beforehand.
void cKXLibraryQmlHelper::overwriteLibraryFromChannel(cChannel* Channel, int libType, int LibraryNum)
{
    // 65535 is the last number accepted; 65536 would become 0 in a 16-bit field and hit the first
    // library.
    if (!Fits(LibraryNum, 0xFFFF, "number"))
        return;
    mManager->OverwriteLibrary(UWORD(LibraryNum), UWORD(ChannelArgumentForLibType(libType, Channel)));
}

bool cKXLibraryQmlHelper::renameLibrary(int LibraryNum, QString Name)
{
    if (!Fits(LibraryNum, 0xFFFF, "number"))
        return false;
    return mManager->RenameLibrary(UWORD(LibraryNum), Name);
}

void cKXLibraryQmlHelper::deleteLibrary(int userLibraryIndex)
{
    if (Fits(userLibraryIndex, 0xFFFF, "number"))
        mManager->DeleteLibrary(UWORD(userLibraryIndex));
}

QString cKXLibraryQmlHelper::TypeText(int type) const
{
    // Answered before the model lookup, so the wording for FX does not depend on a model name.
    if (type == LIB_TYPE_FX)
        return QStringLiteral("FX library");
    const cMenuModel* model = mManager->ModelForLibType(type, false);
    return model ? model->modelName() + QStringLiteral(" library") : QStringLiteral("library of another type");
}

bool cKXLibraryQmlHelper::HoldsNamed(int slot, int type, const QString& name, const QString& nothing)
{
    // Cleared on every call, so an earlier refusal is not read as the answer to this one.
    mLastChange.clear();
    const std::optional<QString> now = mManager->UserLibraryName(slot);
    const std::optional<int> nowType = mManager->UserLibraryType(slot);
    // An empty slot or a number outside the user slots gives no value, which equals no name or
    // type, so it fails here without a range check of its own. The name must match exactly.
    if (now && *now == name && nowType == type)
        return true;
    const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    const auto number = [](int at) { return QStringLiteral("(%1)").arg(at, 3, 10, QLatin1Char('0')); };
    const QString shown = QStringLiteral("The user library ") + quoted(name);
    // The type is tested before the name, so a slot that changed in both is reported as replaced,
    // not as renamed.
    if (now && nowType != type)
        mLastChange = shown + QStringLiteral(" was replaced by a ") + TypeText(nowType.value_or(0)) + QLatin1Char(' ') +
                      quoted(*now);
    else if (now)
        mLastChange = shown + QStringLiteral(" is now named ") + quoted(*now);
    else
    {
        // Another library of that name and type is listed where the user
        // looks: say that it is another one.
        int other = -1;
        // Stops at the lowest matching slot. If "Vox" was in slot 7 and another of its type is in
        // slot 40, the text reads: The user library "Vox" (007) is gone; "Vox" (040) is another
        // library.
        for (int at = 0; at < cLibraryManager::kUserSlots && other < 0; ++at)
            if (at != slot && mManager->UserLibraryType(at) == type && mManager->UserLibraryName(at) == name)
                other = at;
        mLastChange = other < 0
                          ? shown + QStringLiteral(" is gone")
                          : shown + QLatin1Char(' ') + number(slot) + QStringLiteral(" is gone; ") + quoted(name) +
                                QLatin1Char(' ') + number(other) + QStringLiteral(" is another library");
    }
    mLastChange += QStringLiteral(": ") + nothing + QLatin1Char('.');
    LOG_ERROR("%s %s", "HoldsNamed", mLastChange.toUtf8().constData());
    return false;
}

bool cKXLibraryQmlHelper::overwriteLibraryNamed(cChannel* Channel, int libType, int LibraryNum, QString Name)
{
    if (!HoldsNamed(LibraryNum, libType, Name, QStringLiteral("nothing was overwritten")))
        return false;
    // The slot is known to hold a library by now, so the number is within 0-511 and the range
    // check cannot refuse it. The true below says that the request was handed on, not that the
    // console has finished it.
    overwriteLibraryFromChannel(Channel, libType, LibraryNum);
    return true;
}

bool cKXLibraryQmlHelper::renameLibraryNamed(int LibraryNum, int libType, QString Name, QString NewName)
{
    // A mismatch stops before any rename is requested. False with an empty lastChange means that
    // the library was there and the rename itself was turned down.
    return HoldsNamed(LibraryNum, libType, Name, QStringLiteral("nothing was renamed")) &&
           renameLibrary(LibraryNum, NewName);
}

bool cKXLibraryQmlHelper::deleteLibraryNamed(int LibraryNum, int libType, QString Name)
{
    if (!HoldsNamed(LibraryNum, libType, Name, QStringLiteral("nothing was deleted")))
        return false;
    deleteLibrary(LibraryNum);
    return true;
}

void cKXLibraryQmlHelper::setlastSelectedLib(bool isUser, int type, int subType, int Index)
{
    // The flag changes before the selection, so a handler of its signal still reads the previous
    // selection. The other side's selection is kept.
    setLastSelectedLibIsUser(isUser);
    (isUser ? mLastUserLibSelection : mLastFactoryLibSelection).Set(type, subType, Index);
}

void cKXLibraryQmlHelper::resetlastSelectedLib()
{
    mLastUserLibSelection.Set(-1, -1, -1);
    mLastFactoryLibSelection.Set(-1, -1, -1);
}

void cKXLibraryQmlHelper::ResetSlot()
{
    // Selections go first, so a handler of the flag's signal already finds them at -1.
    resetlastSelectedLib();
    setLastSelectedLibIsUser(false);
}
