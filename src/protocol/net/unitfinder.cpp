/*
 * Finds units on the local network by UDP broadcast and, in cFindMe, answers such searches. On
 * each timer tick a cUnitFinder broadcasts its name as the query from its sockets; the replies
 * become units that expire unless they keep answering. cMultiUnitFinder owns several finders,
 * merges their found and lost reports into one list under a mutex and passes them on. One such
 * object can be published for the whole application, so that other threads can copy its list.
 */
#include "protocol/net/unitfinder.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QStringDecoder>
#include <QTimer>
#include <QUdpSocket>

namespace
{

// Guards the published finder pointer; taken before the finder's own mutex.
QMutex gAppFinderMutex;
// Not owned: whoever publishes a finder keeps it, and its destructor withdraws it.
cMultiUnitFinder* gAppFinder = nullptr;

// The bytes up to the first zero byte (all of them when there is none).
QByteArray UpToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

void RegisterUnitType()
{
    static const int id = qRegisterMetaType<sUnit>("sUnit");
    Q_UNUSED(id);
}

}  // namespace

// Text ends at the first zero byte and is read as UTF-8, or as Latin-1 if it is not valid UTF-8.
// The single byte 0xE9, for example, is an incomplete UTF-8 sequence and so comes out as the
// Latin-1 letter é.
QString DecodeUnitText(const QByteArray& datagram)
{
    const QByteArray text = UpToZero(datagram);
    // Stateless makes a sequence cut off at the end an error, instead of being held back for a
    // next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The assignment to QString is what runs the decoder, so hasError means something only after
    // it.
    QString decoded = utf8(text);
    if (utf8.hasError())
        return QString::fromLatin1(text);
    return decoded;
}

// ---------------------------------------------------------------------------
// cUnitFinder

cUnitFinder::cUnitFinder(const QString& name, QObject* parent) : QObject(parent), mName(name), mQuery(name.toLatin1())
{
    RegisterUnitType();

    mTimer = new QTimer(this);
    mTimer->start(kUnitFinderPeriodMs);

    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces)
    {
        if (!iface.isValid())
            continue;
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
        {
            const QHostAddress ip = entry.ip();
            bool ok = false;
            const quint32 v4 = ip.toIPv4Address(&ok);
            if (ip.isNull() || !ok || v4 == 0 || ip == QHostAddress(QHostAddress::LocalHost))
                continue;
            auto* socket = new QUdpSocket(this);
            socket->setProxy(QNetworkProxy::NoProxy);
            // Port 0 lets the system choose a free port; replies come back to it. An address that
            // cannot be bound is skipped and the others still work.
            if (socket->bind(ip, 0))
                mSockets.append(socket);
            else
                socket->deleteLater();
        }
    }

    connect(mTimer, &QTimer::timeout, this, &cUnitFinder::TimerFired);
    for (QUdpSocket* socket : std::as_const(mSockets))
        connect(socket, &QUdpSocket::readyRead, this, &cUnitFinder::UDPRead);
}

cUnitFinder::~cUnitFinder()
{
    for (QUdpSocket* socket : std::as_const(mSockets))
    {
        socket->disconnectFromHost();
        socket->close();
    }
}

QList<sUnit> cUnitFinder::Units() const
{
    QList<sUnit> units;
    units.reserve(mUnits.size());
    for (const sTrackedUnit& tracked : mUnits)
        units.append(tracked.mUnit);
    return units;
}

// The first match wins if several units share the name; a null address means that none is known.
QHostAddress cUnitFinder::UnitAddress(const QString& unitName) const
{
    for (const sTrackedUnit& tracked : mUnits)
        if (tracked.mUnit.mName == unitName)
            return tracked.mUnit.mAddress;
    return QHostAddress();
}

// Empties every socket, whichever one signalled. Reading until nothing is pending matters because
// readyRead is not emitted again while a datagram is left unread.
void cUnitFinder::UDPRead()
{
    for (QUdpSocket* socket : std::as_const(mSockets))
    {
        while (socket->hasPendingDatagrams())
        {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            sUnit unit;
            unit.mAddress = datagram.senderAddress();
            unit.mName = DecodeUnitText(datagram.data());
            unit.mFinderName = mName;
            AddOrRefreshUnit(unit);
        }
    }
}

// A known unit just gets its full life back, so UnitFound is emitted once per appearance and not
// for each reply. When the list is full, a new unit is ignored until another expires and it
// answers again.
void cUnitFinder::AddOrRefreshUnit(const sUnit& unit)
{
    for (sTrackedUnit& tracked : mUnits)
    {
        if (tracked.mUnit == unit)
        {
            tracked.mPeriodsLeft = kUnitFinderPeriodsToLive;
            return;
        }
    }
    if (mUnits.size() >= kUnitFinderMaxUnits)
        return;
    mUnits.append(sTrackedUnit{unit, kUnitFinderPeriodsToLive});
    emit UnitFound(unit);
}

void cUnitFinder::TimerFired()
{
    // Replies already waiting are counted before the ageing below, so a unit is not dropped while
    // its answer sits in a socket.
    UDPRead();

    const QHostAddress broadcast(QHostAddress::Broadcast);
    for (QUdpSocket* socket : std::as_const(mSockets))
        socket->writeDatagram(mQuery, broadcast, kUnitFinderPort);

    QList<sUnit> lost;
    for (qsizetype i = 0; i < mUnits.size();)
    {
        // With a life of 3, a silent unit goes 2, 1, 0 and is removed on the third tick. The index
        // moves on only if nothing was removed, because removal shifts the next unit into place i.
        if (--mUnits[i].mPeriodsLeft == 0)
        {
            lost.append(mUnits[i].mUnit);
            mUnits.removeAt(i);
        }
        else
        {
            ++i;
        }
    }
    // Emitted after the loop, so a listener sees the finished list and cannot disturb the
    // indexing.
    for (const sUnit& unit : std::as_const(lost))
        emit UnitLost(unit);
}

// ---------------------------------------------------------------------------
// cMultiUnitFinder

cMultiUnitFinder::cMultiUnitFinder(QObject* parent) : QObject(parent) { RegisterUnitType(); }

cMultiUnitFinder::~cMultiUnitFinder()
{
    // Unpublish first: the connection thread may be resolving a name.
    QMutexLocker lock(&gAppFinderMutex);
    if (gAppFinder == this)
        gAppFinder = nullptr;
}

// Names are unique: adding one that is already present does nothing. The new finder is a child of
// this object and is deleted with it.
void cMultiUnitFinder::AddFinder(const QString& name)
{
    if (FinderCount(name) != 0)
        return;
    auto* finder = new cUnitFinder(name, this);
    connect(finder, &cUnitFinder::UnitFound, this, &cMultiUnitFinder::SingleUnitFound);
    connect(finder, &cUnitFinder::UnitLost, this, &cMultiUnitFinder::SingleUnitLost);
    mFinders.append(finder);
}

int cMultiUnitFinder::FinderCount(const QString& name) const
{
    int n = 0;
    for (const cUnitFinder* finder : mFinders)
        n += finder->Name() == name ? 1 : 0;
    return n;
}

QList<cUnitFinder*> cMultiUnitFinder::FindersNamed(const QString& name) const
{
    QList<cUnitFinder*> finders;
    for (cUnitFinder* finder : mFinders)
        if (finder->Name() == name)
            finders.append(finder);
    return finders;
}

// A deleted finder emits no UnitLost for the units it still had, so they are collected by finder
// name and reported from here.
void cMultiUnitFinder::RemoveFinder(const QString& name)
{
    for (qsizetype i = 0; i < mFinders.size(); ++i)
    {
        if (mFinders[i]->Name() == name)
        {
            delete mFinders.takeAt(i);
            break;
        }
    }

    QList<sUnit> collected;
    {
        QMutexLocker lock(&mUnitsMutex);
        for (const sUnit& unit : std::as_const(mUnits))
            if (unit.mFinderName == name)
                collected.append(unit);
    }
    for (const sUnit& unit : std::as_const(collected))
    {
        {
            // Locked for each removal and free again for the signal, so a listener can call
            // FoundUnits or AllFoundUnits.
            QMutexLocker lock(&mUnitsMutex);
            mUnits.removeOne(unit);
        }
        emit UnitLost(unit);
    }
}

void cMultiUnitFinder::RemoveAllFinders()
{
    // All finders go first, so none can add a unit while the list is being emptied.
    while (!mFinders.isEmpty())
        delete mFinders.takeLast();

    QMutexLocker lock(&mUnitsMutex);
    while (!mUnits.isEmpty())
    {
        const sUnit unit = mUnits.takeLast();
        // The lock is released around each signal, and the loop tests the list afresh after
        // relocking, since a listener may have changed it.
        lock.unlock();
        emit UnitLost(unit);
        lock.relock();
    }
}

QList<sUnit> cMultiUnitFinder::FoundUnits(const QString& finderName) const
{
    QMutexLocker lock(&mUnitsMutex);
    QList<sUnit> units;
    for (const sUnit& unit : mUnits)
        if (unit.mFinderName == finderName)
            units.append(unit);
    return units;
}

QList<sUnit> cMultiUnitFinder::AllFoundUnits() const
{
    QMutexLocker lock(&mUnitsMutex);
    return mUnits;
}

// Asks the finder itself, not the merged list. An unknown finder or unit name gives a null
// address.
QHostAddress cMultiUnitFinder::UnitAddress(const QString& finderName, const QString& unitName) const
{
    for (const cUnitFinder* finder : mFinders)
        if (finder->Name() == finderName)
            return finder->UnitAddress(unitName);
    return QHostAddress();
}

// The list is updated before the signal, here and in SingleUnitLost, so a listener that reads it
// back finds it in step with what it was told.
void cMultiUnitFinder::SingleUnitFound(sUnit Unit)
{
    {
        QMutexLocker lock(&mUnitsMutex);
        mUnits.append(Unit);
    }
    emit UnitFound(Unit);
}

void cMultiUnitFinder::SingleUnitLost(sUnit Unit)
{
    {
        QMutexLocker lock(&mUnitsMutex);
        mUnits.removeOne(Unit);
    }
    emit UnitLost(Unit);
}

// ---------------------------------------------------------------------------
// The application's finder

void SetApplicationUnitFinder(cMultiUnitFinder* finder)
{
    QMutexLocker lock(&gAppFinderMutex);
    gAppFinder = finder;
}

cMultiUnitFinder* ApplicationUnitFinder()
{
    QMutexLocker lock(&gAppFinderMutex);
    return gAppFinder;
}

// Copies the list while gAppFinderMutex is held. The finder's destructor needs that mutex first,
// so the finder cannot go away during the copy. haveFinder may be null; it tells an empty result
// from there being no finder at all.
QList<sUnit> ApplicationFoundUnits(bool* haveFinder)
{
    QMutexLocker lock(&gAppFinderMutex);
    if (haveFinder)
        *haveFinder = gAppFinder != nullptr;
    return gAppFinder ? gAppFinder->AllFoundUnits() : QList<sUnit>();
}

// ---------------------------------------------------------------------------
// cFindMe

cFindMe::cFindMe(const QString& query, const QString& answer, QObject* parent) : QObject(parent), mQuery(query)
{
    SetAnswer(answer);
    mSocket = new QUdpSocket(this);
    mSocket->setProxy(QNetworkProxy::NoProxy);
    connect(mSocket, &QUdpSocket::readyRead, this, &cFindMe::UDPRead);
    mSocket->bind(QHostAddress(QHostAddress::Any), kUnitFinderPort);
}

// The closing zero byte marks the end of the text for DecodeUnitText. The answer "desk" goes out
// as 5 bytes and is read back as 4 characters.
void cFindMe::SetAnswer(const QString& answer)
{
    mAnswer = answer.toLatin1();
    mAnswer.append('\0');
}

void cFindMe::UDPRead()
{
    while (mSocket->hasPendingDatagrams())
    {
        const QNetworkDatagram datagram = mSocket->receiveDatagram();
        const QString text = DecodeUnitText(datagram.data());
        // Must match exactly, including case. The answer goes to the address and port the query
        // came from, which for a cUnitFinder is the socket that sent it.
        if (text == mQuery)
            mSocket->writeDatagram(mAnswer, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}
