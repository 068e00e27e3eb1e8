// The console emulator at work on its own scenes and user libraries: the
// kx-emulator commands store, rename and clear them, each sending the
// console's notice (a scene's with its image, a library's with its record)
// and keeping the held items the sync answers from.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <cstring>

#include "emulator/emulator.h"
#include "emulator/syncanswers.h"
#include "mirror/state/library.h"

namespace
{
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

// The name a library record holds.
QString LibraryName(const QByteArray& record)
{
    const cLibrary library(reinterpret_cast<const UBYTE*>(record.constData()), size_t(record.size()), false);
    const sLibrary& data = library.Data();
    return QString::fromLatin1(data.name, qsizetype(strnlen(data.name, sizeof data.name)));
}
}  // namespace

class tst_emulator_items : public QObject
{
    Q_OBJECT

private slots:
    // The commands on the standard input, read back from the control link:
    // each notice in the console's form, in the order given; a slot number
    // out of range is refused with a line.
    void commandsSendTheConsolesNotices()
    {
        QProcess program;
        program.start(QStringLiteral(KX_EMULATOR), {"--quiet", "--heartbeat-ms", "0", "--commands"});
        QVERIFY(program.waitForStarted(5000));
        QTcpSocket tcp;
        for (int attempt = 0; attempt < 50 && tcp.state() != QAbstractSocket::ConnectedState; ++attempt)
        {
            tcp.connectToHost(QHostAddress::LocalHost, 51326);
            if (!tcp.waitForConnected(1000))
            {
                tcp.abort();
                QTest::qWait(100);  // the emulator may still be starting
            }
        }
        QCOMPARE(tcp.state(), QAbstractSocket::ConnectedState);
        // The port exchange answered: the emulator holds the client.
        tcp.write(Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x9C}));
        QByteArray answer;
        for (QDeadlineTimer wait(5000); answer.size() < 8 && !wait.hasExpired();)
        {
            tcp.waitForReadyRead(100);
            answer.append(tcp.readAll());
        }
        QCOMPARE(answer, Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0xC8}));
        program.write("scene-store 2 Encore\nscene-rename 2 Matinee\nscene-clear 2\nscene-clear 301\n"
                      "library-store 3 4 Vox\nlibrary-rename 3 Lead\nlibrary-clear 3\n");
        QVERIFY(program.waitForBytesWritten(5000));
        const int scene = 6 + 7 + 131072, library = 6 + 7 + 512;
        const int total = 2 * scene + 8 + library * 2 + 8;
        QByteArray got;
        QDeadlineTimer deadline(10000);
        while (got.size() < total && !deadline.hasExpired())
        {
            tcp.waitForReadyRead(100);
            got.append(tcp.readAll());
        }
        QCOMPARE(got.size(), total);
        const QByteArray stored = got.mid(0, scene), renamed = got.mid(scene, scene);
        QCOMPARE(stored.left(13),
                 Bytes({0x7F, 0x08, 0x07, 0x00, 0x02, 0x00, 0x02, 0x02, 0x19, 0x01, 0x20, 0x00, 0x00}));
        QCOMPARE(stored.mid(13 + 20, 7), QByteArray("Encore\0", 7));
        QCOMPARE(renamed.left(13),
                 Bytes({0x7F, 0x08, 0x07, 0x00, 0x02, 0x00, 0x02, 0x02, 0x19, 0x01, 0x60, 0x00, 0x00}));
        QCOMPARE(renamed.mid(13 + 20, 8), QByteArray("Matinee\0", 8));
        QCOMPARE(got.mid(2 * scene, 8), Bytes({0xF7, 0x02, 0x02, 0x1A, 0x01, 0x20, 0x00, 0x00}));
        const int at = 2 * scene + 8;
        const QByteArray vox = got.mid(at, library), lead = got.mid(at + library, library);
        QCOMPARE(vox.left(13), Bytes({0x7F, 0x08, 0x07, 0x02, 0x00, 0x00, 0x04, 0x04, 0x1F, 0x10, 0x01, 0x03, 0x00}));
        QCOMPARE(EmulatorLibraryType(vox.mid(13)), 4);
        QCOMPARE(LibraryName(vox.mid(13)), QString("Vox"));
        QCOMPARE(lead.left(13), vox.left(13));
        QCOMPARE(EmulatorLibraryType(lead.mid(13)), 4);
        QCOMPARE(LibraryName(lead.mid(13)), QString("Lead"));
        QCOMPARE(got.mid(at + 2 * library, 8), Bytes({0xF7, 0x04, 0x04, 0x1E, 0x00, 0x01, 0x03, 0x00}));
        program.closeWriteChannel();
        program.kill();
        QVERIFY(program.waitForFinished(5000));
        QVERIFY(program.readAllStandardError().contains("unknown command: scene-clear 301"));
    }

    // The held items follow: the cache replies and the editor sync pulls
    // answer what the console now holds.
    void heldItemsFollow()
    {
        cConsoleEmulator emulator;
        emulator.StoreScene(1, QStringLiteral("Encore"));
        QCOMPARE(emulator.Sync().mScenes.value(1).mid(20, 7), QByteArray("Encore\0", 7));
        QVERIFY(emulator.RenameScene(1, QStringLiteral("Matinee")));
        QCOMPARE(emulator.Sync().mScenes.value(1).mid(20, 8), QByteArray("Matinee\0", 8));
        emulator.ClearScene(1);
        QVERIFY(!emulator.Sync().mScenes.contains(1));
        QVERIFY(!emulator.RenameScene(1, QStringLiteral("Coda")));
        emulator.StoreLibrary(3, 4, QStringLiteral("Vox"));
        QVERIFY(emulator.RenameLibrary(3, QStringLiteral("Lead")));
        QCOMPARE(LibraryName(emulator.Sync().mLibraries.value(3)), QString("Lead"));
        QCOMPARE(EmulatorLibraryType(emulator.Sync().mLibraries.value(3)), 4);
        emulator.ClearLibrary(3);
        QVERIFY(!emulator.Sync().mLibraries.contains(3));
    }
};

QTEST_GUILESS_MAIN(tst_emulator_items)
#include "tst_emulator_items.moc"
