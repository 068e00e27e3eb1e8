// The QML side of the routed preamp drivers: input 40, linked with 41, fed
// from Local socket 2, whose gain, pad and phantom-power drivers an owner
// holds in three properties, as a channel-source holder does.  QML sees the
// fixture as "hub", the owner as "owner" and a reader of route words as
// "routes".
#include <QQmlContext>
#include <QQmlEngine>

#include "drivers/faces/valueinterfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/routing/preampparamdriver.h"
#include "drivers/routing/routedparamdriver.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "mirror/state/nvdata.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

// The index and type of a route word QML holds (the `source` property).
class cRouteReader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE int index(const QVariant& route) const { return route.value<sNVRouting>().index; }
    Q_INVOKABLE int type(const QVariant& route) const { return route.value<sNVRouting>().type; }
};

class cPreampOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(iQtValueDriverInterface* gainDriver READ gainDriver NOTIFY gainDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* padDriver READ padDriver NOTIFY padDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* phantomDriver READ phantomDriver NOTIFY phantomDriverChanged)

public:
    explicit cPreampOwner(QObject* parent) : QObject(parent), mCleaner(new cDriverCleaner(this)) {}
    ~cPreampOwner() override { clean(); }

    // Caller holds the global lock.
    void Select(UBYTE channel)
    {
        const sNVRouting sink{channel, ROUTING_TYPE_SINK_CH_SOURCE, 0};
        if (mCleaner->CreateOrRetargetRoutedParamDriver(&mPhantom, PARAM_PREAMP_PP_IN, DEST_PREAMP, sink, channel,
                                                        CMNET_OBJ_SCAN_ON_DEMAND))
            emit phantomDriverChanged();
        if (mCleaner->CreateOrRetargetRoutedParamDriver(&mPad, PARAM_PREAMP_PAD, DEST_PREAMP, sink, channel,
                                                        CMNET_OBJ_SCAN_ON_DEMAND))
            emit padDriverChanged();
        if (mCleaner->CreateOrRetargetRoutedParamDriver(&mGain, PARAM_PREAMP_GAIN, DEST_PREAMP, sink, channel,
                                                        CMNET_OBJ_SCAN_ON_DEMAND))
            emit gainDriverChanged();
    }

    // What the owner's destructor does: the cleaner's run under the lock.
    Q_INVOKABLE void clean()
    {
        cCMNetLocker lock;
        mCleaner->Clean();
    }

    iQtValueDriverInterface* gainDriver() const { return mGain; }
    iQtValueDriverInterface* padDriver() const { return mPad; }
    iQtValueDriverInterface* phantomDriver() const { return mPhantom; }

signals:
    void gainDriverChanged();
    void padDriverChanged();
    void phantomDriverChanged();

private:
    cDriverCleaner* mCleaner;
    cQtRoutedParamDriver* mGain = nullptr;
    cQtRoutedParamDriver* mPad = nullptr;
    cQtRoutedParamDriver* mPhantom = nullptr;
};

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::Uncreatable<iQtValueDriverInterface>("QtValueDriverInterface");
    qmltypes::Uncreatable<cQtPreampParamDriver>("QtPreampParamDriver");
    auto* hub = cQmlHubFixture::Install(engine);
    auto* owner = new cPreampOwner(&engine);
    {
        cCMNetLocker lock;
        sNVData& live = hub->Hub().NVData().Data();
        live.mixerConfig.stereo[0] |= ULONG(1) << 20;  // inputs 40 and 41 linked
        RebuildChannelTable(live);
        live.channels[40].inputSource = sNVRouting{2, ROUTING_TYPE_SOURCE_LOCAL, 0};
        owner->Select(40);
    }
    // The drivers go before the hub.
    hub->AtTeardown([owner] { owner->clean(); });
    engine.rootContext()->setContextProperty(QStringLiteral("owner"), owner);
    engine.rootContext()->setContextProperty(QStringLiteral("routes"), new cRouteReader(&engine));
}

#include "qmlsetup.moc"
