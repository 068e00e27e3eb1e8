// The discovery objects the connection state machine runs, one at a time,
// behind one QObject interface: Start with a console model, then either
// DiscoveryCompleteSignal followed by SceneSyncCompleteSignal, or
// DiscoveryErrorSignal with ErrorText saying why.
//
// - cQtCMNet2DiscoveryObject: the connect-time sync with a console, its
//   failure codes turned into texts for the user.
// - cQtCMNet2OfflineDiscoveryObject: the same without a console: fixed
//   versions for the chosen model, the default socket maps, users and MIDI
//   strips delivered locally, then the working show (or the model's default
//   show) recalled.  It never fails.
//
// Both are created and deleted on the GUI thread under the global lock.
// Their sync runs on the dispatch thread, which emits DiscoveryComplete and
// SceneSyncComplete from there (receivers on the GUI thread get them queued);
// a failure text crosses to the GUI thread through a queued internal signal
// before DiscoveryErrorSignal is emitted there.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"
#include "services/sync/discoveryobject.h"

class cQtCMNet2DiscoveryInterface : public QObject
{
    Q_OBJECT

public:
    explicit cQtCMNet2DiscoveryInterface(QObject* parent = nullptr) : QObject(parent) {}

    virtual void Start(UBYTE boxId) = 0;
    virtual QString ErrorText() const { return QString(); }

signals:
    void DiscoveryCompleteSignal(UBYTE BoxID, ULONG HWVersion, UBYTE FeatureVersion, UBYTE MaintenanceVersion,
                                 ULONG SvnVersion);
    void SceneSyncCompleteSignal();
    void DiscoveryErrorSignal();
};

class cQtCMNet2DiscoveryObject : public cQtCMNet2DiscoveryInterface, public cCMNet2KoDiscoveryObjectBase
{
    Q_OBJECT

public:
    // Connection mode 2 (normal) or 3 (editor sync).  Caller holds the
    // global lock.
    explicit cQtCMNet2DiscoveryObject(int connectionMode, QObject* parent = nullptr);

    // The model is not used: the console says which it is.
    void Start(UBYTE boxId) override;
    QString ErrorText() const override { return mErrorText; }

    void DiscoveryComplete(UBYTE boxId, ULONG hardwareVersion, UBYTE featureVersion, UBYTE maintenanceVersion,
                           ULONG svnRevision) override;
    void SceneSyncComplete() override;
    void DiscoveryError(UBYTE code) override;

    // The user's text for a failure code of a connection in `connectionMode`;
    // applicationName is the product named in the connection-limit text.
    static QString ErrorTextForCode(UBYTE code, int connectionMode, const QString& applicationName);

signals:
    void DiscoveryErrorInternalSignal(QString text);

private slots:
    void DiscoveryErrorSlot(QString text);

private:
    QString mErrorText;  // GUI thread only
    // The product name ("KX-Norvik", not the versioned name the application
    // object carries), for the connection-limit text.
    QString mApplicationName;
};

class cQtCMNet2OfflineDiscoveryObject : public cQtCMNet2DiscoveryInterface, public cKoDriverBase
{
    Q_OBJECT

public:
    // The steps, one per tick after Start.
    enum eStep
    {
        STEP_NOT_STARTED = 0,
        STEP_IDENTITY = 1,
        STEP_LOCAL_DEFAULTS = 2,
        STEP_RECALL = 3,
        STEP_IDLE = 4,
    };
    static constexpr ULONG kOfflineSvnRevision = 1234;

    // Caller holds the global lock.
    explicit cQtCMNet2OfflineDiscoveryObject(QObject* parent = nullptr);

    // Stores the model (1, 2, 3 or 7) and begins at the identity step.
    void Start(UBYTE boxId) override;
    // The same for the show manager's change of the offline model: stores
    // the model and runs the sequence again from the identity step.
    void SetBoxId(int boxId);
    void ActionTick() override;

    int Step() const;
    int BoxId() const;

private:
    bool Advance(int from, int to);
    void Identity(int model);
    void DeliverLocalDefaults();
    void Recall(int model);

    mutable cDriverMutex mMutex;
    int mStep = STEP_NOT_STARTED;
    int mBoxId = 0;
};
