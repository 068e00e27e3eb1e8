// A stand-in console for connection tests and benchmarks.
//
// It listens on TCP port 51326 of one address with the low-delay option,
// answers the UDP port exchange, sends a heartbeat over UDP every period,
// records every frame it receives on either link, sends whatever bytes it is
// given, echoes parameter frames when asked, and answers the discovery query
// with its name.  It can be told to go silent, to refuse connections and to
// close them.  When asked it sends the input meters over UDP every 40 ms
// while a client is connected, with each input's gate and compressor acting
// as the parameter frames it received set them (emulator/meters.h).
//
// Its frame reader and writer are written here from the byte layout alone,
// independent of the application's framing code, so that a framing fault on
// either side shows up as a mismatch instead of being shared.
//
// Everything runs on the emulator's own thread; every public function is
// safe to call from any other thread.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <functional>

#include "emulator/meters.h"
#include "emulator/syncanswers.h"

class QThread;
class cEmulatorCore;

struct sEmulatorFrame
{
    enum eLink
    {
        LINK_TCP,
        LINK_UDP
    };
    eLink mLink = LINK_TCP;
    bool mShortForm = false;  // the 0xF7 form (always type 8)
    uint8_t mType = 0;
    QByteArray mPayload;      // payload only: 7 bytes for the short form
    QByteArray mRaw;          // the frame's bytes exactly as received
    int64_t mReceivedNs = 0;  // steady clock (cConsoleEmulator::NowNs)
};

struct sEmulatorConfig
{
    QHostAddress mAddress = QHostAddress(QHostAddress::LocalHost);
    uint16_t mTcpPort = 51326;
    uint16_t mUdpPort = 51244;  // the console's data and heartbeat port
    int mHeartbeatMs = 1000;    // 0: no heartbeat timer
    bool mAnswerPortExchange = true;
    bool mDiscovery = false;  // answer "KX Find" on UDP port 51320
    QString mDiscoveryQuery = QStringLiteral("KX Find");
    QString mName = QStringLiteral("KX Emulator");
    bool mEcho = false;    // echo every TCP parameter frame back
    bool mRecord = true;   // keep the frames (counters always run)
    bool mMeters = false;  // send the input meters every 40 ms
    sEmulatorSync mSync;   // the console the sync meets
};

class cConsoleEmulator
{
public:
    using sConfig = sEmulatorConfig;

    explicit cConsoleEmulator(const sConfig& config = sConfig());
    ~cConsoleEmulator();
    cConsoleEmulator(const cConsoleEmulator&) = delete;
    cConsoleEmulator& operator=(const cConsoleEmulator&) = delete;

    // Starts the thread and binds the sockets; false when a bind failed.
    bool Start();
    void Stop();
    const sConfig& Config() const { return mConfig; }

    // Frame builders, from the byte layout.
    static QByteArray ParamFrame(const uint8_t bytes[7]);
    static QByteArray ParamFrame(uint8_t dest, uint8_t param, uint8_t channel, uint8_t mix, uint16_t value);
    static QByteArray TypedFrame(uint8_t type, const QByteArray& payload);
    static QByteArray HeartbeatFrame();          // 7F 05 00 00 00 00
    static QByteArray PortFrame(uint16_t port);  // 7F 00 02 00 00 00 lo hi
    // The surface's selections as the console reports them: a strip
    // (0 to 32) selected with what it holds (kind 0 none, 1 audio channel by
    // global index, 2 DCA, 3 MIDI strip; layer parameter 12), and a mix by
    // the console's mix number (auxes, groups, Main LR, FX sends, matrices;
    // layer parameter 15).
    static QByteArray ChannelSelectionFrame(uint8_t strip, uint8_t kind, uint8_t index);
    static QByteArray MixSelectionFrame(uint8_t mixNumber);
    // The console's notices of its own scene and library changes: a scene
    // stored into slot `index` (0-299; with the rename flag when only its
    // name changed) with its image, a scene slot cleared; a user library
    // stored (or renamed) into slot `index` (0-511) with its record, a user
    // library slot cleared.
    static QByteArray SceneStoredFrame(int index, bool rename, const QByteArray& image);
    static QByteArray SceneClearedFrame(int index);
    static QByteArray LibraryStoredFrame(int index, const QByteArray& record);
    static QByteArray LibraryClearedFrame(int index);

    // Sending: raw bytes as they are, to every connected client (TCP) or to
    // the application's UDP port once it is known (UDP).
    void SendTcp(const QByteArray& bytes);
    void SendUdp(const QByteArray& bytes);
    // A datagram from the emulator's address but another local port.
    void SendUdpFromOtherPort(const QByteArray& bytes);

    // Behaviour switches.
    void SetSilent(bool silent);  // no heartbeats, echoes or port answers
    void SetRefuse(bool refuse);  // stop listening: connections are refused
    void SetEcho(bool echo);
    void SetRecord(bool record);
    void SetName(const QString& name);  // discovery answer
    // The input meters, every 40 ms over UDP while a client is connected.
    void SetMeters(bool on);
    // An input's gate and compressor settings as the meters use them
    // (power-on state of the sync's model, then the parameters received).
    sEmulatorDynamics Dynamics(int input) const;
    void CloseConnections();  // close every client connection
    // The sync answers; takes effect for the next request.  The held editor
    // sync items are part of it: Sync() shows what pushes stored, SetSync
    // replaces them.
    void SetSync(const sEmulatorSync& sync);
    sEmulatorSync Sync() const;
    // The console at work on its own (its screen, another surface): a
    // scene stored into slot `index` under a name, the scene there renamed
    // (false when the slot is empty), the slot cleared; the same for user
    // library slots (a library of `type`, eLibraryType).  The held items
    // change and the notice goes to every client.
    void StoreScene(int index, const QString& name);
    bool RenameScene(int index, const QString& name);
    void ClearScene(int index);
    void StoreLibrary(int index, int type, const QString& name);
    bool RenameLibrary(int index, const QString& name);
    void ClearLibrary(int index);

    // What was received.
    QList<sEmulatorFrame> Frames() const;
    QList<sEmulatorFrame> FramesOfType(uint8_t type, sEmulatorFrame::eLink link) const;
    // Forgets the frames and the sync requests (whose numbering starts again).
    void ClearFrames();
    int ClientCount() const { return mClients.load(); }
    int ConnectionsAccepted() const { return mAccepted.load(); }
    uint16_t AppUdpPort() const { return mAppUdpPort.load(); }
    uint64_t TcpFramesReceived() const { return mTcpFrames.load(); }
    uint64_t UdpFramesReceived() const { return mUdpFrames.load(); }
    uint64_t TcpReads() const { return mTcpReads.load(); }
    uint64_t JunkBytes() const { return mJunkBytes.load(); }
    uint64_t HeartbeatsSent() const { return mHeartbeatsSent.load(); }
    uint64_t DiscoveryAnswers() const { return mDiscoveryAnswers.load(); }
    // Meter steps sent (each an input message with its two compressor messages).
    uint64_t MeterFramesSent() const { return mMeterFramesSent.load(); }
    // When the emulator last sent anything on either link (NowNs; 0: never),
    // stamped before a datagram leaves, so never after the other side has it.
    int64_t LastSentNs() const { return mLastSentNs.load(); }
    static int64_t NowNs();

    // The sync requests received, in order (always kept, whatever the
    // record switch), and how many.
    QList<sEmulatorFrame> SyncRequests() const;
    int SyncRequestCount() const;

    // Blocks until at least n TCP frames have arrived in all, or the time is up.
    bool WaitForTcpFrames(uint64_t n, int timeoutMs);

    // Called on the emulator's thread for every frame received.
    void SetFrameCallback(std::function<void(const sEmulatorFrame&)> callback);

private:
    friend class cEmulatorCore;
    void Record(const sEmulatorFrame& frame);
    // A parameter frame's effect on the meters, and the next meter frame.
    void TrackParameter(const sEmulatorFrame& frame);
    QList<QByteArray> NextMeterFrames();
    // Keeps a sync request; returns its 1-based number and the switches.
    // An editor-sync request is answered into editorReply (given for one),
    // the held items updated under the same lock.
    int RecordSyncRequest(const sEmulatorFrame& frame, sEmulatorSync& sync, QByteArray* editorReply = nullptr,
                          bool* drop = nullptr);

    sConfig mConfig;
    QThread* mThread = nullptr;
    cEmulatorCore* mCore = nullptr;

    mutable QMutex mMutex;
    QWaitCondition mFrameArrived;
    QList<sEmulatorFrame> mFrames;
    QList<sEmulatorFrame> mSyncRequests;
    sEmulatorSync mSync;
    std::function<void(const sEmulatorFrame&)> mCallback;
    mutable QMutex mMetersMutex;
    cEmulatorMeters mMeters;

    std::atomic<bool> mSilent{false};
    std::atomic<bool> mEcho{false};
    std::atomic<bool> mRecord{true};
    std::atomic<bool> mMetersOn{false};
    std::atomic<int> mClients{0};
    std::atomic<int> mAccepted{0};
    std::atomic<uint16_t> mAppUdpPort{0};
    std::atomic<uint64_t> mTcpFrames{0};
    std::atomic<uint64_t> mUdpFrames{0};
    std::atomic<uint64_t> mTcpReads{0};
    std::atomic<uint64_t> mJunkBytes{0};
    std::atomic<uint64_t> mHeartbeatsSent{0};
    std::atomic<uint64_t> mDiscoveryAnswers{0};
    std::atomic<uint64_t> mMeterFramesSent{0};
    std::atomic<int64_t> mLastSentNs{0};
};
