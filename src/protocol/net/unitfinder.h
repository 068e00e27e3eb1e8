// Console discovery: a query broadcast from every local IPv4 address once a
// second, the consoles that answer listed as units, units that fall silent
// dropped after five periods.  Also the answering side (cFindMe).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

class QTimer;
class QUdpSocket;

// One discovered console.  Equal when address, name and finder name all are.
struct sUnit
{
    QHostAddress mAddress;
    QString mName;
    QString mFinderName;

    bool operator==(const sUnit& other) const
    {
        return mAddress == other.mAddress && mName == other.mName && mFinderName == other.mFinderName;
    }
    bool operator!=(const sUnit& other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(sUnit)

// One unit of a finder's own list with the periods it has left.
struct sTrackedUnit
{
    sUnit mUnit;
    int32_t mPeriodsLeft = 0;
};

// Well-known discovery values.
constexpr quint16 kUnitFinderPort = 51320;
constexpr int kUnitFinderPeriodMs = 1000;
constexpr int kUnitFinderPeriodsToLive = 5;
constexpr int kUnitFinderMaxUnits = 256;

// The text of a discovery datagram up to its first zero byte: UTF-8 when the
// bytes are valid UTF-8, Latin-1 otherwise (consoles answer in Latin-1).
QString DecodeUnitText(const QByteArray& datagram);

// Broadcasts its name as the query text and lists whoever answers.  Lives on
// the GUI thread; its lists are touched only there.
class cUnitFinder : public QObject
{
    Q_OBJECT
public:
    cUnitFinder(const QString& name, QObject* parent);
    ~cUnitFinder() override;

    const QString& Name() const { return mName; }
    QList<sUnit> Units() const;
    QHostAddress UnitAddress(const QString& unitName) const;

signals:
    void UnitFound(sUnit Unit);
    void UnitLost(sUnit Unit);

public slots:
    void TimerFired();
    void UDPRead();

private:
    void AddOrRefreshUnit(const sUnit& unit);

    QList<QUdpSocket*> mSockets;
    QTimer* mTimer = nullptr;
    QString mName;
    QByteArray mQuery;
    QList<sTrackedUnit> mUnits;
};

// Owns finders by name and keeps the merged list of their units.  The merged
// list may be read from any thread (FoundUnits, AllFoundUnits).
class cMultiUnitFinder : public QObject
{
    Q_OBJECT
public:
    explicit cMultiUnitFinder(QObject* parent = nullptr);
    ~cMultiUnitFinder() override;

    void AddFinder(const QString& name);
    int FinderCount(const QString& name) const;
    QList<cUnitFinder*> FindersNamed(const QString& name) const;
    void RemoveFinder(const QString& name);
    void RemoveAllFinders();

    QList<sUnit> FoundUnits(const QString& finderName) const;
    QList<sUnit> AllFoundUnits() const;
    QHostAddress UnitAddress(const QString& finderName, const QString& unitName) const;

signals:
    void UnitFound(sUnit Unit);
    void UnitLost(sUnit Unit);

public slots:
    virtual void SingleUnitFound(sUnit Unit);
    virtual void SingleUnitLost(sUnit Unit);

private:
    QList<cUnitFinder*> mFinders;
    QList<sUnit> mUnits;
    mutable QMutex mUnitsMutex;
};

// The process-wide finder whose units name the consoles a user may type as
// the host of a connection.  Set by the application object; cleared when that
// finder is destroyed, so a reader never sees a dead finder.
void SetApplicationUnitFinder(cMultiUnitFinder* finder);
cMultiUnitFinder* ApplicationUnitFinder();
// A copy of the merged units of the application's finder (empty when there is
// none), taken while the finder cannot go away.  Callable from any thread.
QList<sUnit> ApplicationFoundUnits(bool* haveFinder = nullptr);

// The answering side: replies to the query text with its answer text and one
// zero byte, from UDP port 51320.
class cFindMe : public QObject
{
    Q_OBJECT
public:
    cFindMe(const QString& query, const QString& answer, QObject* parent = nullptr);

    void SetAnswer(const QString& answer);

public slots:
    void UDPRead();

private:
    QString mQuery;
    QByteArray mAnswer;
    QUdpSocket* mSocket = nullptr;
};
