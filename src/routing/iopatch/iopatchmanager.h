// The back end of the I/O Patch page: the 19 axes of the input patch, output
// patch and tie-line grids, rebuilt from the channel manager, the socket
// display models and the I/O patch driver's snapshot, kept current from the
// driver's route signals, and turned into router edits when a cell is
// tapped; plus the parameter drivers of the socket pop-ups (preamp gain, pad
// and phantom power of the Local inputs, polarity of three kinds of output).
//
// GUI thread only.  The drivers are created and deleted under the global
// lock; the route signals arrive queued from the dispatch thread.
#pragma once

#include <QObject>
#include <array>

#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "routing/iopatch/iopatchdriver.h"
#include "routing/iopatch/iopatchmodel.h"

// Presents the patch grids to QML as lists of elements and turns taps on them into routing
// changes. A tap enters through a public setter as grid coordinates plus socket or channel types,
// and each of the three grids has a private int-typed counterpart for it. Changes come back
// through the patched slots, which speak in channel and socket numbers, so row tables and reverse
// look-ups are needed to find the element to update. The row tables are filled along with the
// channel axes, and the two must stay in step or a route shows up on the wrong line.
class cAudioChannel;
class cBoxInfo;
class cChannel;
class cChannelManager;
// Used here only through a pointer to a vector, so this declaration is enough and the header need
// not include the display models.
struct sSocketModelElement;

class cIOPatchManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cIOPatchModel* inputPatchSrcModelLocal READ inputPatchSrcModelLocal CONSTANT)
    Q_PROPERTY(cIOPatchModel* inputPatchSrcModelTovel READ inputPatchSrcModelTovel CONSTANT)
    Q_PROPERTY(cIOPatchModel* inputPatchSrcModelUSB READ inputPatchSrcModelUSB CONSTANT)
    Q_PROPERTY(cIOPatchModel* inputPatchSrcModelIOPort READ inputPatchSrcModelIOPort CONSTANT)
    Q_PROPERTY(cIOPatchModel* inputPatchDstInputModel READ inputPatchDstInputModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* inputPatchDstMixModel READ inputPatchDstMixModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchSrcInputModel READ outputPatchSrcInputModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchSrcMixModel READ outputPatchSrcMixModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchSrcFxModel READ outputPatchSrcFxModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchSrcMonitorModel READ outputPatchSrcMonitorModel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchDstSocketModelLocal READ outputPatchDstSocketModelLocal CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchDstSocketModelTovel READ outputPatchDstSocketModelTovel CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchDstSocketModelLu READ outputPatchDstSocketModelLu CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchDstSocketModelUSB READ outputPatchDstSocketModelUSB CONSTANT)
    Q_PROPERTY(cIOPatchModel* outputPatchDstSocketModelIOPort READ outputPatchDstSocketModelIOPort CONSTANT)
    Q_PROPERTY(cIOPatchModel* tieLineSrcSocketModelLocal READ tieLineSrcSocketModelLocal CONSTANT)
    Q_PROPERTY(cIOPatchModel* tieLineSrcSocketModelTovel READ tieLineSrcSocketModelTovel CONSTANT)
    Q_PROPERTY(cIOPatchModel* tieLineSrcSocketModelUSB READ tieLineSrcSocketModelUSB CONSTANT)
    Q_PROPERTY(cIOPatchModel* tieLineSrcSocketModelIOPort READ tieLineSrcSocketModelIOPort CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioGainDrivers READ ioGainDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioPPDrivers READ ioPPDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioPadDrivers READ ioPadDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioInvertDrivers READ ioInvertDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioTovelInvertDrivers READ ioTovelInvertDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* ioPortInvertDrivers READ ioPortInvertDrivers CONSTANT)
    Q_PROPERTY(bool hasLib READ hasLib WRITE setHasLib NOTIFY hasLibChanged)
    Q_PROPERTY(int defaultPatchPage READ defaultPatchPage CONSTANT)

public:
    // The values reach QML as plain ints through defaultPatchPage, so inserting or reordering
    // pages changes which page a stored or returned number means.
    enum ePatchPage
    {
        InputPage = 0,
        OutputPage = 1,
        TieLinePage = 2,
    };
    Q_ENUM(ePatchPage)

    using tDrivers = QQmlObjectListModel<cParamDriver>;
    using eSocket = cQtIOPatchDriver::eIOPatchSocketType;
    using eChannelType = cQtIOPatchDriver::eIOPatchChannelType;

    static constexpr int kPreampSockets = 59;
    static constexpr int kLocalOutputSockets = 44;
    static constexpr int kPortOutputSockets = 128;
    // Valid table indexes are 0 to 121. The slots receive channels as UBYTE, which can hold up to
    // 255, so a channel number has to be range-checked before it indexes a row table.
    static constexpr int kRowTableSize = 122;

    // Takes the global lock to create the driver and the pop-up drivers.
    cIOPatchManager(cChannelManager* channels, cBoxInfo* boxInfo, QObject* parent = nullptr);
    // Under the global lock: the driver, then every pop-up driver.
    ~cIOPatchManager() override;

    // The manager keeps ownership. The pointer is good only for the manager's lifetime, and a
    // caller must not delete it.
    cQtIOPatchDriver* Driver() const { return mDriver; }

    // This and the other model and driver-list getters back CONSTANT properties, which QML does
    // not re-read. A rebuild therefore has to change the contents of the existing list; replacing
    // the object would leave bindings on the old one.
    cIOPatchModel* inputPatchSrcModelLocal() const { return mInputSrcLocal; }
    cIOPatchModel* inputPatchSrcModelTovel() const { return mInputSrcTovel; }
    cIOPatchModel* inputPatchSrcModelUSB() const { return mInputSrcUSB; }
    cIOPatchModel* inputPatchSrcModelIOPort() const { return mInputSrcIOPort; }
    cIOPatchModel* inputPatchDstInputModel() const { return mInputDstInput; }
    cIOPatchModel* inputPatchDstMixModel() const { return mInputDstMix; }
    cIOPatchModel* outputPatchSrcInputModel() const { return mOutputSrcInput; }
    cIOPatchModel* outputPatchSrcMixModel() const { return mOutputSrcMix; }
    cIOPatchModel* outputPatchSrcFxModel() const { return mOutputSrcFx; }
    cIOPatchModel* outputPatchSrcMonitorModel() const { return mOutputSrcMonitor; }
    cIOPatchModel* outputPatchDstSocketModelLocal() const { return mOutputDstLocal; }
    cIOPatchModel* outputPatchDstSocketModelTovel() const { return mOutputDstTovel; }
    cIOPatchModel* outputPatchDstSocketModelLu() const { return mOutputDstLu; }
    cIOPatchModel* outputPatchDstSocketModelUSB() const { return mOutputDstUSB; }
    cIOPatchModel* outputPatchDstSocketModelIOPort() const { return mOutputDstIOPort; }
    cIOPatchModel* tieLineSrcSocketModelLocal() const { return mTieSrcLocal; }
    cIOPatchModel* tieLineSrcSocketModelTovel() const { return mTieSrcTovel; }
    cIOPatchModel* tieLineSrcSocketModelUSB() const { return mTieSrcUSB; }
    cIOPatchModel* tieLineSrcSocketModelIOPort() const { return mTieSrcIOPort; }
    // An element's source carries a driverIndex for finding its entry in a driver list. That index
    // is -1 when there is no driver, so it must be tested before the look-up.
    tDrivers* ioGainDrivers() const { return mGainDrivers; }
    tDrivers* ioPPDrivers() const { return mPhantomDrivers; }
    tDrivers* ioPadDrivers() const { return mPadDrivers; }
    tDrivers* ioInvertDrivers() const { return mLocalInvertDrivers; }
    tDrivers* ioTovelInvertDrivers() const { return mTovelInvertDrivers; }
    tDrivers* ioPortInvertDrivers() const { return mPortInvertDrivers; }
    bool hasLib() const { return mHasLib; }
    void setHasLib(bool hasLib);
    // Returns 1, the value of OutputPage, as an int rather than as the enum.
    int defaultPatchPage() const { return OutputPage; }

    // A tap on a cell of one of the three grids (see the .cpp for each).
    Q_INVOKABLE void setInputPatch(int x, int y, cQtIOPatchDriver::eIOPatchSocketType SocketType,
                                   cQtIOPatchDriver::eIOPatchChannelType ChannelType, bool ForceAssign = false);
    // Takes the two types as plain numbers, for callers that have no enum value at hand.
    // ForceAssign may be left out and is then false, as in the enum form.
    Q_INVOKABLE void setInputPatchQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign = false);
    Q_INVOKABLE void setOutputPatch(int x, int y, cQtIOPatchDriver::eIOPatchSocketType SocketType,
                                    cQtIOPatchDriver::eIOPatchChannelType ChannelType, bool ForceAssign = false);
    Q_INVOKABLE void setOutputPatchQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign = false);
    // The destination type comes before the source type, the reverse of TieLinePatchedSlot. There
    // are tie-line source models but no tie-line destination model, so the destination is an
    // element of the output socket axes. Such an element holds a single source, so it cannot show
    // a channel and a tie line at once.
    Q_INVOKABLE void setTieLine(int x, int y, cQtIOPatchDriver::eIOPatchSocketType DstSocketType,
                                cQtIOPatchDriver::eIOPatchSocketType SrcSocketType, bool ForceAssign = false);
    // The last two numbers are named like those of the channel grids, but a tie line joins two
    // sockets and has no channel. Both are ints, so the compiler will not catch a swapped pair.
    Q_INVOKABLE void setTieLineQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign = false);

    // Grid index <-> socket number of the Local (and LU) display models; any
    // other type keeps the number.
    int SrcSocketLookUp(int socketType, int gridIndex) const;
    int DstSocketLookUp(int socketType, int gridIndex) const;
    // Inverse of SrcSocketLookUp. The two must change together, or a tap would edit one socket
    // while its route signal lights another.
    int SrcSocketReverseLookUp(int socketType, int socket) const;
    int DstSocketReverseLookUp(int socketType, int socket) const;
    // The source of a destination element from a snapshot entry.
    sQtSrcInfo SrcInfoFromPatchEntry(const cQtIOPatchDriver::sIOPatchEntry& entry, int driverIndex) const;

signals:
    void configChannelsSignal();
    void hasLibChanged();

public slots:
    void ConfigChannelsSlot();
    // Arguments are plain values, so a queued call holds its own copies and nothing in it points
    // into driver memory. There is no assign flag here, unlike in the output and tie-line slots.
    void InputSocketPatchedSlot(UBYTE ChIdx, UBYTE Socket, UBYTE IOPatchSocketType);
    void OutputSocketPatchedSlot(UBYTE ChIdx, UBYTE Socket, UBYTE SocketType, UBYTE ChannelType, bool bAssign,
                                 bool bRight);
    // Source first, then destination, and all four numbers are UBYTE, so a swapped order compiles
    // without complaint.
    void TieLinePatchedSlot(UBYTE SrcIndex, UBYTE SrcSocketType, UBYTE DstIndex, UBYTE DstSocketType, bool bAssign);
    void AmbrexChangedSlot();
    void RizeZEzedChangedSlot();

private:
    using tRowTable = std::array<int, kRowTableSize>;
    using tElementList = QList<cIOPatchModelElement*>;

    // The destination value goes on from the model to the rows it numbers itself. On a channel
    // element, 0 marks a source, and only then does a stereo half get its " L" or " R".
    cIOPatchModel* NewModel(const QString& name, eSocket socketType, eChannelType channelType, int destination);
    cIOPatchModel* InputSrcModel(int socketType) const;
    // Outputs have five socket axes against four for inputs and tie-line sources: Lu exists only
    // as a destination.
    cIOPatchModel* OutputDstModel(int socketType) const;
    cIOPatchModel* OutputSrcModel(int channelType) const;
    cIOPatchModel* TieLineSrcModel(int socketType) const;
    const std::vector<sSocketModelElement>* DisplayModel(const cIOPatchModel* model) const;

    // Socket and channel types are ints here, so both the enum and the plain-number setter can
    // pass theirs on without a cast.
    void InputPatch(int x, int y, int socketType, int channelType, bool force);
    void OutputPatch(int x, int y, int socketType, int channelType, bool force);
    void TieLine(int x, int y, int dstSocketType, int srcSocketType, bool force);
    // The output socket a tap names: null for a socket type outside 1 to 5
    // or an x past its model, and (logged) for a negative coordinate.
    cIOPatchModelElement* TappedOutputSocket(int x, int y, int socketType, const char* function) const;

    // Results leave through two references: new elements go to list and the channel's row goes to
    // rows.
    void AddChannelElements(cIOPatchModel* model, tElementList& list, cChannel* channel, tRowTable& rows,
                            const cQtIOPatchDriver::sIOPatchEntry* entry);
    void FillChannelModel(cIOPatchModel* model, const QList<cChannel*>& channels, tRowTable& rows, bool withEntries);
    void PopulateFromSocketModel(cIOPatchModel* model, const QString& prefix);
    void PopulateMappedDstSocketModel(cIOPatchModel* model, const cQtIOPatchDriver::sIOPatchTable& table);
    void PopulateDstSocketModel(cIOPatchModel* model, const cQtIOPatchDriver::sIOPatchTable& table);
    void RefreshPortCards();
    // Lacks the slot's bAssign, so its arguments alone do not tell an assignment from a removal.
    void OutputSocketPatched(UBYTE chIdx, UBYTE socket, UBYTE socketType, UBYTE channelType, bool right);
    // The output row of a channel plus right, -1 when it has none.
    int OutputRowIndex(int channel, bool right) const;
    // Static because it needs nothing but the table passed in, which lets one look-up serve both
    // the input and the output rows.
    static int Row(const tRowTable& rows, int channel);
    int LocalMicInputs() const;
    int LocalOutputs() const;

    // Not among the objects the destructor deletes, so the channel manager has to outlive this
    // object.
    cChannelManager* mChannels;
    cBoxInfo* mBoxInfo;
    cQtIOPatchDriver* mDriver = nullptr;
    bool mHasLib = false;
    // A copy held by value. It does not follow the driver by itself, so axes built from it are
    // only as current as the last snapshot.
    cQtIOPatchDriver::sIOPatchArray mPatch{};
    // Holds the row of a channel's first element; the right half is found by adding 1, so row 6
    // for the left means row 7 for the right. Stereo halves must therefore sit next to each other,
    // left first. A missing row is -1 and must be caught before the addition, since -1 + 1 would
    // name row 0.
    tRowTable mOutputRows;
    tRowTable mInputRows;

    tDrivers* mGainDrivers;
    tDrivers* mPhantomDrivers;
    tDrivers* mPadDrivers;
    // Polarity is split over three lists, so a driver index means something only together with the
    // kind of output it came from. Lu and USB outputs have no such list.
    tDrivers* mLocalInvertDrivers;
    tDrivers* mTovelInvertDrivers;
    tDrivers* mPortInvertDrivers;

    cIOPatchModel* mInputSrcLocal;
    cIOPatchModel* mInputSrcTovel;
    cIOPatchModel* mInputSrcUSB;
    cIOPatchModel* mInputSrcIOPort;
    cIOPatchModel* mInputDstInput;
    cIOPatchModel* mInputDstMix;
    cIOPatchModel* mOutputSrcInput;
    cIOPatchModel* mOutputSrcMix;
    cIOPatchModel* mOutputSrcFx;
    cIOPatchModel* mOutputSrcMonitor;
    cIOPatchModel* mOutputDstLocal;
    cIOPatchModel* mOutputDstTovel;
    cIOPatchModel* mOutputDstLu;
    cIOPatchModel* mOutputDstUSB;
    cIOPatchModel* mOutputDstIOPort;
    cIOPatchModel* mTieSrcLocal;
    cIOPatchModel* mTieSrcTovel;
    cIOPatchModel* mTieSrcUSB;
    cIOPatchModel* mTieSrcIOPort;
};
