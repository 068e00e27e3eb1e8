// The FX Unit tab's bench: the routing pages' bench with the full channel
// makers, the FX racks at their factory programs (unit 1 runs the delay),
// and "fxBench", which loads a program into a unit as the console's library
// recall does (the mirror's FX record, then the registry's notice) and sets
// the console's firmware version.
#include <QObject>

#include "mirror/sockets/boxinfo.h"
#include "processing/qml/processingbench.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "routing/sends/routingmakers.h"
#include "support/hubfixture.h"

class cFxBench : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void loadProgram(int unit, int type)
    {
        if (unit < 0 || unit >= NV_NUM_FX_UNITS)
            return;
        cCMNetLocker lock;
        gCMNetSystem->mNVData->Data().fx[unit].progType = UBYTE(type);
        cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, UBYTE(unit), 0, 0);
        gCMNetSystem->mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_LIB_RECALL, UWORD(unit), msg, nullptr);
    }
    // The console's firmware version, [major, minor, patch], as its identity
    // gives it; and a new one, on the same model.
    Q_INVOKABLE QList<int> firmware() const
    {
        ULONG major = 0;
        UBYTE minor = 0;
        UBYTE patch = 0;
        gCMNetSystem->mBoxInfo->GetVersion(&major, &minor, &patch);
        return {int(major), int(minor), int(patch)};
    }
    Q_INVOKABLE void setFirmware(int major, int minor, int patch)
    {
        cBoxInfo& box = *gCMNetSystem->mBoxInfo;
        box.SetBoxInfo(box.GetModelIndex(), ULONG(major), UBYTE(minor), UBYTE(patch), box.GetBuildNumber(),
                       box.GetFlag());
    }
};

void QmlTestSetup(QQmlEngine& engine)
{
    InstallEditorBench(engine, "NorvikFxUnitTest", "tst_qml_fxunit", RoutingChannelHolderMakers());
    {
        cCMNetLocker lock;
        gCMNetSystem->mRecipients[DEST_FX]->SetNVDefaults();
    }
    auto* bench = new cFxBench(&engine);
    engine.rootContext()->setContextProperty("fxBench", bench);
}

#include "setup.moc"
