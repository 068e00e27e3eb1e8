/*
 * Builds the item drivers of a recall filter, ties them to a dispatch and takes both down again.
 * The holder's type picks the dispatch and the driver class; scene selection, ready state and
 * commit are passed straight to that dispatch. Scene drivers keep a reference to the dispatch, so
 * it is created before them and deleted after them. The manager builds and deletes one holder of
 * each type under the global lock.
 */
#include "scenes/filters/scenefilterholder.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "drivers/ownership/propertycleaner.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "scenes/filters/scenefilterdispatch.h"

namespace
{
// Properties 18 and 59 are the second drivers of items 18 and 58.
constexpr int kFirstMixIndexProperty = 18;
constexpr int kFirstOtherIndexProperty = 59;
}  // namespace

cSceneFilterDriverHolder::cSceneFilterDriverHolder(int type, QObject* parent)
    : QObject(parent), mType(type),
      mDispatch(type == kSceneHolder
                    ? static_cast<cQtSceneFilterDriverDispatchBase*>(new cQtSceneFilterDriverDispatch())
                    : new cQtNullSceneFilterDriverDispatch()),
      mCleaner(new cDriverCleaner(this))
{
    CreateDrivers();
    connect(mDispatch, &cQtSceneFilterDriverDispatchBase::sceneFilterReadyChanged, this,
            &cSceneFilterDriverHolder::sceneFilterReadyChanged);
    if (mType == kSceneHolder)
        connect(mDispatch, &cQtSceneFilterDriverDispatchBase::sceneIndexOutOfRange, this,
                &cSceneFilterDriverHolder::indexOutOfRange);
}

cSceneFilterDriverHolder::~cSceneFilterDriverHolder()
{
    cCMNetLocker lock;
    // The drivers go first: a scene driver's destructor still looks into the dispatch's table
    // through its reference.
    mCleaner->Clean();
    delete mDispatch;
    mDispatch = nullptr;
}

UWORD cSceneFilterDriverHolder::ItemOfProperty(int property)
{
    if (property <= kFirstMixIndexProperty)
        return UWORD(property);
    // Property 19 gives item 18 a second time, and 59 gives 58.
    if (property <= kFirstOtherIndexProperty)
        return UWORD(property - 1);
    // Property 60 gives 58 again, and 81 gives 79, the last item.
    return UWORD(property - 2);
}

void cSceneFilterDriverHolder::CreateDrivers()
{
    for (int property = 0; property < kNumProperties; ++property)
    {
        cQtSceneFilterDriverBase*& slot = mDrivers[size_t(property)];
        if (slot)
            continue;
        const UWORD item = ItemOfProperty(property);
        if (mType == kGlobalHolder)
            slot = new cQtGlobalFilterDriver(item);
        else if (mType == kSceneHolder)
            slot = new cQtSceneFilterDriver(item, *mDispatch);
        else
        {
            LOG_ERROR("cSceneFilterDriverHolder::%s Invalid Driver Type", "UpdateDriver");
            continue;
        }
        // The cleaner gets the slot's address, which stays fixed because mDrivers is a member
        // array.
        mCleaner->Register(&slot);
    }
    const QMetaObject* meta = metaObject();
    // Skips the properties inherited from QObject, so first + 0 is ipPatchDriver.
    const int first = meta->propertyOffset();
    for (int property = 0; property < kNumProperties; ++property)
        meta->property(first + property).notifySignal().invoke(this, Qt::DirectConnection);
}

cQtSceneFilterDriverBase* cSceneFilterDriverHolder::Driver(int property) const
{
    return property >= 0 && property < kNumProperties ? mDrivers[size_t(property)] : nullptr;
}

bool cSceneFilterDriverHolder::sceneFilterReady() const { return mDispatch->IsSceneFilterReady(); }

void cSceneFilterDriverHolder::setSceneIndex(UWORD index)
{
    // The index is set before the pull, so that the request is made for the new scene.
    mDispatch->SetSceneIndex(index);
    mDispatch->RequestPull();
}

void cSceneFilterDriverHolder::commitChanges() { mDispatch->CommitChanges(); }

// ---------------------------------------------------------------------------

cQtSceneFilterManager::cQtSceneFilterManager(cChannelManager* channelManager, QObject* parent)
    : QObject(parent), mChannelManager(channelManager)
{
    cCMNetLocker lock;
    mGlobalFilterDrivers = new cSceneFilterDriverHolder(cSceneFilterDriverHolder::kGlobalHolder);
    mSceneFilterDrivers = new cSceneFilterDriverHolder(cSceneFilterDriverHolder::kSceneHolder);
}

cQtSceneFilterManager::~cQtSceneFilterManager()
{
    // Each holder's destructor takes the lock again while it is held here, so it has to nest.
    cCMNetLocker lock;
    delete mSceneFilterDrivers;
    delete mGlobalFilterDrivers;
}
