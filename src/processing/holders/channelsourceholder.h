// The source that feeds a channel: follows the route into one sink (or a
// stereo pair of sinks) and binds the gain, phantom power and pad drivers to
// whatever socket is patched there, since the console keeps those settings
// with the socket, not with the channel.  It tells the page whether that
// socket has a gain control (else the page shows the channel's trim) or is a
// digital socket with a sample-rate-converter bypass, and patches a new
// source into the followed sinks.
//
// GUI thread.  Drivers are created and moved under the global lock; the
// routed gain driver's source change and the two option-card watchers
// (whose socket maps can change what a socket is) arrive queued and re-read
// the source.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/valueinterfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/routing/nvroutingmeta.h"
#include "protocol/wire/types.h"

class cAudioChannel;
class cQtRoutedParamDriver;
class cRoutingDriver;

class cChannelSourceDriverHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showPreampControls READ showPreampControls NOTIFY showPreampControlsChanged)
    Q_PROPERTY(bool showSrcBypass READ showSrcBypass NOTIFY showSrcBypassChanged)
    Q_PROPERTY(UBYTE sourceType READ sourceType NOTIFY sourceTypeChanged)
    Q_PROPERTY(UWORD sourceIndex READ sourceIndex NOTIFY sourceIndexChanged)
    Q_PROPERTY(iQtValueDriverInterface* gainDriver READ gainDriver NOTIFY gainDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* phantomPwrDriver READ phantomPwrDriver NOTIFY phantomPwrDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* padDriver READ padDriver NOTIFY padDriverChanged)
    Q_PROPERTY(cParamDriver* digitalSrcBypassDriver READ digitalSrcBypassDriver NOTIFY digitalSrcBypassDriverChanged)

public:
    // Creates the two option-card watchers (global lock taken).
    explicit cChannelSourceDriverHolder(QObject* parent = nullptr);
    // Under the global lock: the routing drivers, then every driver of the
    // cleaner, each after its notify signal.
    ~cChannelSourceDriverHolder() override;

    // Follows one sink (a route word: index, type); the channel gives the
    // inform index (255 without one).
    void SetMonoSource(sNVRouting sink, cAudioChannel* channel);
    // Follows a pair of sinks; the routed drivers follow the left one.
    void SetStereoSource(sNVRouting left, sNVRouting right, cAudioChannel* channel);
    // Patches `source` to the followed sink(s): true when the last write
    // changed the route (its message goes at the next tick).
    bool SetRoute(sNVRouting source);

    bool showPreampControls() const { return mShowPreampControls; }
    bool showSrcBypass() const { return mShowSrcBypass; }
    UBYTE sourceType() const { return mSourceType; }
    UWORD sourceIndex() const { return mSourceIndex; }
    iQtValueDriverInterface* gainDriver() const;
    iQtValueDriverInterface* phantomPwrDriver() const;
    iQtValueDriverInterface* padDriver() const;
    cParamDriver* digitalSrcBypassDriver() const { return mDigitalSrcBypassDriver; }
    sNVRouting Sink() const { return mSink; }
    bool IsStereo() const { return mStereo; }

    // "Local", "USB", ... ("" for an unknown type).
    Q_INVOKABLE QString shortRoutingNameForRoutingType(UBYTE RoutingType) const;
    // Whether a socket number goes with the type: the socket sources 1 to 4.
    Q_INVOKABLE bool indexVisibleForRoutingType(UBYTE RoutingType) const;
    // "Input" for an input, "Mix Ext In" for an aux, group, matrix or Main
    // LR, else "".
    Q_INVOKABLE QString stringFromUIChannelType(UBYTE Type) const;
    // The socket's number ("5", or "5/6" for a pair) for link-port, USB and
    // I/O-port sockets, the local socket's name (or pair name), else "".
    Q_INVOKABLE QString stringFromSocketIndex(UWORD SrcIndex, UWORD SrcType, bool bIsStereo) const;

signals:
    void showPreampControlsChanged();
    void showSrcBypassChanged();
    void sourceTypeChanged();
    void sourceIndexChanged();
    void gainDriverChanged();
    void phantomPwrDriverChanged();
    void padDriverChanged();
    void digitalSrcBypassDriverChanged();
    // After every re-read of the source.
    void updateSourceSignal();

public slots:
    // Re-reads the routed source and what its socket offers.
    void SourceChangedSlot();

private:
    void SetSource(sNVRouting left, const sNVRouting* right, cAudioChannel* channel);
    static void FollowSink(cRoutingDriver*& driver, sNVRouting sink);

    cDriverCleaner* mCleaner;
    cRoutingDriver* mLeftRouting = nullptr;   // owned
    cRoutingDriver* mRightRouting = nullptr;  // owned; kept when a later call is mono
    sNVRouting mSink{};
    bool mStereo = false;
    UWORD mSourceIndex = 0;
    UBYTE mSourceType = 0;
    UBYTE mSourceFlags = 0;
    bool mShowPreampControls = false;
    bool mShowSrcBypass = false;
    cQtParamOnlyDriver* mAmbrexWatcher = nullptr;
    cQtParamOnlyDriver* mRizeZEzedWatcher = nullptr;
    cQtRoutedParamDriver* mGainDriver = nullptr;
    cQtRoutedParamDriver* mPhantomPwrDriver = nullptr;
    cQtRoutedParamDriver* mPadDriver = nullptr;
    cParamDriver* mDigitalSrcBypassDriver = nullptr;
};
