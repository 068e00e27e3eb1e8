/*
 * Carries a name between QML and the string driver base. Mirror text reaches ValueChanged, which
 * only emits a signal; setInternalValue then stores what QML reads. An edit goes the other way:
 * setChannelName shows it, hands its UTF-8 bytes to SetWantedString and requests a scan, whose
 * tick does the sending.
 */
#include "drivers/strips/channelnamedriver.h"

#include "drivers/core/dummyparent.h"
#include "protocol/wire/log.h"

namespace
{
// Parameter 7 of the name-and-colour destination and of the registry: a
// stored name, confirmed by the console (or offline by its responder).
constexpr UBYTE kParamNameStored = 7;
}  // namespace

cQtChannelNameDriver::cQtChannelNameDriver(UBYTE param, eRegistryDest dest, UWORD index, UBYTE channelType,
                                           eCMNetObjectScanStyle style)
    : QObject(&gChannelNameDummyParent), cStringDriverBase(param, dest, index, channelType, kMaxNameLength, style)
{
    // Connected before the first read, so that the name UpdateFromNV finds reaches
    // setInternalValue. UpdateFromNV and Attach run here because they call virtual methods, and
    // the base constructor would not reach this class's overrides.
    connect(this, &cQtChannelNameDriver::internalValueChanged, this, &cQtChannelNameDriver::setInternalValue);
    UpdateFromNV();
    Attach();
}

void cQtChannelNameDriver::RegisterInterests()
{
    Register(DEST_REGISTRY, kParamNameStored, mIndex);
    Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, mIndex);
    Register(DEST_NAMECOLOUR, kParamNameStored, mIndex);
}

bool cQtChannelNameDriver::IsOwnMessage(const UBYTE* data) const
{
    // The registrations carry no channel type, so byte 3 must tell strip 3 from DCA 3.
    return (data[1] == DEST_NAMECOLOUR || data[1] == DEST_REGISTRY) && data[2] == kParamNameStored &&
           data[3] == mChannelType;
}

int cQtChannelNameDriver::Sanitise(std::string& text) const
{
    int replaced = 0;
    for (char& c : text)
    {
        const UBYTE b = UBYTE(c);
        // Works on bytes, not characters: the "ë" of "Zoë" is two UTF-8 bytes, so the name becomes
        // "Zo.." and the count is 2.
        if (b >= 0x80 || b < 0x20 || b == 0x7F)
        {
            c = '.';
            ++replaced;
        }
    }
    return replaced;
}

void cQtChannelNameDriver::ValueChanged(const std::string& text)
{
    emit internalValueChanged(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void cQtChannelNameDriver::setInternalValue(QString name)
{
    if (name == mQmlText)
        return;
    mQmlText = name;
    emit channelNameChanged();
}

void cQtChannelNameDriver::setChannelName(const QString& name)
{
    if (name == mQmlText)
        return;
    mQmlText = name;
    const QByteArray utf8 = name.toUtf8();
    if (SetWantedString(std::string(utf8.constData(), size_t(utf8.size()))) != 0)
        LOG_ERROR("%s::%s(%s) invalid chars detected in string", "cQtChannelNameDriver", "setChannelName",
                  name.toLatin1().constData());
    // Comes after SetWantedString, because the tick sends the text it finds stored.
    RequestScan();
    emit channelNameChanged();
}
