/*
 * Follows the stored preset name of one FX unit and publishes it as a text property. Messages
 * about recalls, stores and updates carry no name that is used here; they only trigger a fresh
 * read from the mirror. The first read sets the text directly, later ones pass through a queued
 * signal, so that the text changes in the object's own thread. Some registrations depend on the
 * unit and are swapped when it moves, while the others stay for the object's life.
 */
#include "processing/fx/fxpresetname.h"

#include <cstring>

#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cQtFXPresetNameDriver::cQtFXPresetNameDriver(UBYTE unit, QObject* parent)
    : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_NONE), mUnit(unit)
{
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    RegisterUnit();
    connect(this, &cQtFXPresetNameDriver::internalValueChanged, this, &cQtFXPresetNameDriver::setInternalValue,
            Qt::QueuedConnection);
    // The direct first read makes text() valid as soon as the constructor returns.
    Read(true);
}

void cQtFXPresetNameDriver::RegisterUnit()
{
    Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, mUnit);
    Register(DEST_LIBRARYMANAGER, kParamPresetName, 0);
}

void cQtFXPresetNameDriver::SetUnit(UBYTE unit, bool enabled)
{
    // Must run before mUnit is assigned, because the recall registration was made under the old
    // unit. The scene and show registrations remain, which is why EntrypointMessage also tests
    // mEnabled.
    Unregister(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, mUnit);
    Unregister(DEST_LIBRARYMANAGER, kParamPresetName, 0);
    mEnabled = enabled;
    if (!enabled)
        return;
    mUnit = unit;
    RegisterUnit();
    Read(false);
}

QString cQtFXPresetNameDriver::ReadName() const
{
    // Held until the QString is built, because raw points at storage this object does not own.
    cCMNetLocker lock;
    cRecipientBase* library = gCMNetSystem != nullptr ? gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER] : nullptr;
    if (library == nullptr)
        return QString();
    const void* raw = nullptr;
    if (library->GetNVValueForParam(mUnit, 0, kParamPresetName, &raw) == 0 || raw == nullptr)
        return QString();
    const char* name = static_cast<const char*>(raw);
    // The length is bounded by the field size, so a name that fills the field without a
    // terminating zero is not read past its end.
    return QString::fromLatin1(name, qsizetype(strnlen(name, sizeof(sNVFX::name))));
}

void cQtFXPresetNameDriver::Read(bool firstTime)
{
    const QString name = ReadName();
    if (firstTime)
    {
        mText = name;
        emit textChanged();
        return;
    }
    emit internalValueChanged(name, false);
}

void cQtFXPresetNameDriver::setInternalValue(QString Value, bool firstTime)
{
    // Compared on delivery rather than on sending, so several triggers that yield the same name
    // emit textChanged at most once.
    if (!firstTime && Value == mText)
        return;
    mText = Value;
    emit textChanged();
}

void cQtFXPresetNameDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    switch (dest)
    {
        case DEST_LIBRARYMANAGER:
            if (param == kParamPresetName && mEnabled)
                Read(false);
            return;
        case DEST_SCENEMANAGER:
            if ((param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL) && mEnabled)
                Read(false);
            return;
        case DEST_REGISTRY:
            if ((param == PARAM_BASE_LIB_RECALL || param == kRegistryParamPasteReset ||
                 param == PARAM_BASE_NV_UPDATE) &&
                mEnabled)
                Read(false);
            return;
        default: LOG_ERROR("Unexpected destination:%d", int(dest)); return;
    }
}
