// kx-emulator: runs the console emulator until it is killed and prints every
// frame it receives.
#include "emulator/emulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

namespace
{
// One line of the standard input with --commands: "select KIND INDEX
// [STRIP]" reports a strip selected on the surface (strip 0 unless given),
// "select-mix N" the console's mix number N selected, "param DEST PARAM
// CHANNEL MIX VALUE" sends that parameter message as the console's (VALUE
// 0 to 65535, the rest 0 to 255).  The console at work on its own:
// "scene-store N NAME", "scene-rename N NAME" and "scene-clear N" (N the
// scene's number as the pages show it, 1 to 300), "library-store N TYPE
// NAME", "library-rename N NAME" and "library-clear N" (N the user library
// slot, 0 to 511; TYPE its eLibraryType, 1 to 10), each sending the notice
// the console sends.  Anything else is refused with a line on the error
// output.
bool RunItemCommand(cConsoleEmulator& emulator, const QByteArray& line)
{
    // Collapsing the whitespace first means that runs of blanks or a trailing carriage return
    // cannot produce empty words, so the positions used below are fixed: command, number, then for
    // library-store the type, then the name.
    const QByteArray simple = line.simplified();
    const QList<QByteArray> words = simple.split(' ');
    const QByteArray command = words.value(0);
    // Only the prefix is tested here; the part after the hyphen is checked at the end. The prefix
    // alone decides how the number is read and which half of each choice below runs.
    const bool scene = command.startsWith("scene-"), library = command.startsWith("library-");
    if (!scene && !library)
        return false;
    // A missing number reads as an empty word, which fails to convert, so "scene-clear" alone is
    // refused by the same test as a number out of range.
    bool ok = false;
    const int n = words.value(1).toInt(&ok);
    // Scenes are typed from 1 but stored from 0, while library slots are used as typed.
    // "scene-store 300 Finale" gives index 299, the last one accepted; "scene-store 0 Finale"
    // gives -1 and is refused; "library-clear 0" addresses the first slot.
    const int index = scene ? n - 1 : n;
    if (!ok || index < 0 || index >= (scene ? 300 : 512))
        return false;
    // Only library-store carries a type, which pushes its name one word to the right. By now ok is
    // true, so reusing it for the type loses nothing.
    const bool typed = command == "library-store";
    const int type = typed ? words.value(2).toInt(&ok) : 0;
    if (typed && (!ok || type < 1 || type > 10))
        return false;
    // The remaining words are joined again with single blanks and cut to 16 characters.
    // "library-store 5 3 My Comp" gives index 5, type 3 and the name "My Comp".
    const QString name = QString::fromLatin1(words.mid(typed ? 3 : 2).join(' ')).left(16);
    const QByteArray action = command.mid(command.indexOf('-') + 1);
    // A clear has to stand alone with its number. "scene-clear 4 Intro" passes this branch by, has
    // a name, matches neither store nor rename and is refused, so a mistyped line does not clear a
    // slot.
    if (action == "clear" && words.size() == 2)
        scene ? emulator.ClearScene(index) : emulator.ClearLibrary(index);
    else if (name.isEmpty())
        return false;
    else if (action == "store")
        scene ? emulator.StoreScene(index, name) : emulator.StoreLibrary(index, type, name);
    else if (action == "rename")
    {
        // A rename of an empty slot was understood but had nothing to act on. It gets its own
        // message and still counts as handled; returning false would make RunCommand report it as
        // an unknown command as well.
        if (!(scene ? emulator.RenameScene(index, name) : emulator.RenameLibrary(index, name)))
            std::fprintf(stderr, "kx-emulator: nothing to rename: %s\n", simple.constData());
    }
    else
        return false;
    return true;
}

// Runs one input line without its newline. The scene and library commands get the first try
// because they contain names; the rest take numbers only, so their words are converted together
// and each command then checks how many it got. A malformed line of either sort matches no branch
// and ends in the error message, while a blank line is ignored.
void RunCommand(cConsoleEmulator& emulator, const QByteArray& line)
{
    // False means either not an item command or a malformed one. A malformed one matches none of
    // the commands below, so it reaches the message at the end.
    if (RunItemCommand(emulator, line))
        return;
    const QList<QByteArray> words = line.simplified().split(' ');
    const bool param = words.value(0) == "param";
    QList<int> numbers;
    // Word 0 is the command, so i is also the position of the number. Only the fifth number of
    // "param", its VALUE, may go up to 65535; the others must fit the single byte they are cast to
    // later.
    for (int i = 1; i < words.size(); ++i)
    {
        bool ok = false;
        const int n = words[i].toInt(&ok);
        if (!ok || n < 0 || n > (param && i == 5 ? 65535 : 255))
        {
            // One bad word discards the whole list, so the count checks below fail and nothing is
            // sent from a half-read line. All the commands there need at least one number.
            numbers.clear();
            break;
        }
        numbers << n;
    }
    // The exact count guarantees that the five indexed reads exist, and the range check in the
    // loop that the casts lose nothing. In the select branch, value(2) yields 0 when the strip is
    // left out, which is the documented default.
    if (param && numbers.size() == 5)
        emulator.SendTcp(cConsoleEmulator::ParamFrame(uint8_t(numbers[0]), uint8_t(numbers[1]), uint8_t(numbers[2]),
                                                      uint8_t(numbers[3]), uint16_t(numbers[4])));
    else if (words.value(0) == "select" && (numbers.size() == 2 || numbers.size() == 3) && numbers.value(2) <= 32)
        emulator.SendTcp(cConsoleEmulator::ChannelSelectionFrame(uint8_t(numbers.value(2)), uint8_t(numbers[0]),
                                                                 uint8_t(numbers[1])));
    else if (words.value(0) == "select-mix" && numbers.size() == 1)
        emulator.SendTcp(cConsoleEmulator::MixSelectionFrame(uint8_t(numbers[0])));
    else if (!line.trimmed().isEmpty())
        std::fprintf(stderr, "kx-emulator: unknown command: %s\n", line.trimmed().constData());
}
}  // namespace

// Builds the command line, turns it into one configuration, starts the emulator on its own thread
// and then stays in the event loop, which serves only the standard input. Exit status 2 means a
// bad address and 1 a failed bind; the parser itself ends the process for help or a wrong option.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kx-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in KX console for connection tests."));
    parser.addHelpOption();
    // Options with a value name take a value; those without are switches read with isSet. The
    // defaults here always overwrite the configuration's own, so a default changed in
    // sEmulatorConfig alone has no effect on this program.
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Address to listen on."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption udpPort(QStringLiteral("udp-port"), QStringLiteral("The console's UDP port."),
                                     QStringLiteral("port"), QStringLiteral("51244"));
    const QCommandLineOption heartbeat(QStringLiteral("heartbeat-ms"), QStringLiteral("Heartbeat period, 0 for none."),
                                       QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Name given to discovery queries."),
                                  QStringLiteral("text"), QStringLiteral("KX Emulator"));
    const QCommandLineOption discovery(QStringLiteral("discovery"), QStringLiteral("Answer discovery queries."));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("Echo parameter frames."));
    const QCommandLineOption meters(
        QStringLiteral("meters"),
        QStringLiteral("Send the input meters every 40 ms while a client is connected: a level wave, and each "
                       "input's gate and compressor gain reduction from the parameters received (also as the "
                       "compressor's VU and peak meters)."));
    const QCommandLineOption commands(
        QStringLiteral("commands"),
        QStringLiteral("Read commands from the standard input, one a line: \"select KIND INDEX [STRIP]\" reports a "
                       "surface strip selected (kind 1 an audio channel by global index, 2 a DCA, 3 a MIDI strip, "
                       "0 none), \"select-mix N\" the console's mix number N selected, \"param DEST PARAM CHANNEL "
                       "MIX VALUE\" sends that parameter message as the console's; the console at work on its own: "
                       "\"scene-store N NAME\", \"scene-rename N NAME\", \"scene-clear N\" (N the scene number as "
                       "the pages show it, 1-300), \"library-store N TYPE NAME\", \"library-rename N NAME\", "
                       "\"library-clear N\" (N the user library slot, 0-511, TYPE its library type, 1-10), each "
                       "sending the console's notice."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not print frames."));
    const QCommandLineOption silent(
        QStringLiteral("silent"), QStringLiteral("Send nothing: no heartbeats, meters, echoes, port or sync answers."));
    // The console the connect-time sync meets.
    const QCommandLineOption boxId(QStringLiteral("box-id"), QStringLiteral("Console model: 1, 2, 3 or 7."),
                                   QStringLiteral("id"), QStringLiteral("7"));
    const QCommandLineOption hardware(QStringLiteral("hardware"), QStringLiteral("Hardware version."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption feature(QStringLiteral("feature"), QStringLiteral("Feature version."), QStringLiteral("n"),
                                     QStringLiteral("6"));
    const QCommandLineOption maintenance(QStringLiteral("maintenance"), QStringLiteral("Maintenance version."),
                                         QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption svn(QStringLiteral("svn"), QStringLiteral("SVN revision."), QStringLiteral("n"),
                                 QStringLiteral("92418"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Report busy in the discovery reply."));
    const QCommandLineOption refuseMode(QStringLiteral("refuse-mode"),
                                        QStringLiteral("Refuse the connection mode (reply starts with 0)."));
    // Requests are numbered from 1, so the default 0 names none of them.
    const QCommandLineOption withhold(QStringLiteral("withhold"),
                                      QStringLiteral("Do not answer sync request n (1 = discovery, 2 = users, ...)."),
                                      QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption noSync(QStringLiteral("no-sync"), QStringLiteral("Answer no sync request."));
    // The USB drive.
    const QCommandLineOption driveReady(QStringLiteral("drive-ready"), QStringLiteral("The USB drive is ready."));
    // Repeatable options have no default, so leaving one out yields an empty list.
    const QCommandLineOption recording(QStringLiteral("recording"),
                                       QStringLiteral("A stereo recording on the drive (repeat for more)."),
                                       QStringLiteral("name"));
    const QCommandLineOption multitrack(QStringLiteral("multitrack"),
                                        QStringLiteral("A multitrack recording on the drive (repeat for more)."),
                                        QStringLiteral("name"));
    // The editor sync.
    const QCommandLineOption noSyncReady(QStringLiteral("no-sync-ready"),
                                         QStringLiteral("Do not answer the editor sync's readiness request."));
    // The index counts from 0, unlike the scene-store, scene-rename and scene-clear commands,
    // which count from 1. The scene held with "--scene 4" is renamed with "scene-rename 5 NAME".
    const QCommandLineOption scene(QStringLiteral("scene"),
                                   QStringLiteral("Hold a scene at index n, 0-299 (repeat for more)."),
                                   QStringLiteral("n"));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("Hold a user library at index n, 0-511 (repeat for more)."),
                                     QStringLiteral("n"));
    const QCommandLineOption syncBusy(QStringLiteral("sync-busy"),
                                      QStringLiteral("Answer item request param at index with busy (1) count times."),
                                      QStringLiteral("param:index:count"));
    const QCommandLineOption syncResult(QStringLiteral("sync-result"),
                                        QStringLiteral("Answer item request param at index with this result."),
                                        QStringLiteral("param:index:result"));
    const QCommandLineOption syncWithhold(QStringLiteral("sync-withhold"),
                                          QStringLiteral("Do not answer item request param at index."),
                                          QStringLiteral("param:index"));
    const QCommandLineOption syncDrop(QStringLiteral("sync-drop"),
                                      QStringLiteral("Close the link instead of answering item request param at "
                                                     "index (-1: any), once."),
                                      QStringLiteral("param:index"));
    const QCommandLineOption withholdEndAck(QStringLiteral("withhold-end-ack"),
                                            QStringLiteral("Do not acknowledge the end of an editor sync (31)."));
    const QCommandLineOption compModel(QStringLiteral("comp-model"),
                                       QStringLiteral("The state image holds this compressor model (0-9) on strip "
                                                      "channel (global index; repeat for more)."),
                                       QStringLiteral("channel:model"));
    parser.addOption(compModel);
    const QCommandLineOption fxProgram(QStringLiteral("fx-program"),
                                       QStringLiteral("The state image holds this FX program type (0-40) on FX unit "
                                                      "unit (0-15; repeat for more)."),
                                       QStringLiteral("unit:type"));
    parser.addOption(fxProgram);
    // An option must be added to the parser before process runs, here or with addOption as the two
    // above; otherwise its name is rejected as unknown.
    parser.addOptions({address,    udpPort,      heartbeat,      name,     discovery, echo,
                       quiet,      silent,       boxId,          hardware, feature,   maintenance,
                       svn,        busy,         refuseMode,     withhold, noSync,    driveReady,
                       recording,  multitrack,   noSyncReady,    scene,    library,   syncBusy,
                       syncResult, syncWithhold, withholdEndAck, syncDrop, meters,    commands});
    // Prints the help text or an error and exits the process when the arguments ask for it, so the
    // code below sees only options that parsed.
    parser.process(app);

    cConsoleEmulator::sConfig config;
    config.mAddress = QHostAddress(parser.value(address));
    config.mUdpPort = uint16_t(parser.value(udpPort).toUInt());
    config.mHeartbeatMs = parser.value(heartbeat).toInt();
    config.mName = parser.value(name);
    config.mDiscovery = parser.isSet(discovery);
    config.mEcho = parser.isSet(echo);
    config.mMeters = parser.isSet(meters);
    // The program may run indefinitely and shows frames through the callback, so keeping them
    // would only let the list grow. The counters run regardless.
    config.mRecord = false;
    config.mSync.mAnswer = !parser.isSet(noSync);
    config.mSync.mBoxId = uint8_t(parser.value(boxId).toUInt());
    config.mSync.mHardwareVersion = uint8_t(parser.value(hardware).toUInt());
    config.mSync.mFeatureVersion = uint8_t(parser.value(feature).toUInt());
    config.mSync.mMaintenanceVersion = uint8_t(parser.value(maintenance).toUInt());
    config.mSync.mSvnRevision = uint32_t(parser.value(svn).toUInt());
    config.mSync.mBusy = parser.isSet(busy);
    config.mSync.mRefuseMode = parser.isSet(refuseMode);
    config.mSync.mWithhold = parser.value(withhold).toInt();
    config.mSync.mDriveReady = parser.isSet(driveReady);
    config.mSync.mStereoRecordings = parser.values(recording);
    config.mSync.mMultiFiles = parser.values(multitrack);
    config.mSync.mSyncReady = !parser.isSet(noSyncReady);
    // Scene images are built for a console model, so this has to follow the assignment of mBoxId.
    // Index 4 is named "Scene 5", as the pages number it, while library 4 below is named "Library
    // 4".
    for (const QString& n : parser.values(scene))
        if (n.toInt() >= 0 && n.toInt() < 300)
            config.mSync.mScenes[n.toInt()] =
                EmulatorSceneImage(config.mSync.mBoxId, QStringLiteral("Scene %1").arg(n.toInt() + 1));
    for (const QString& n : parser.values(library))
        if (n.toInt() >= 0 && n.toInt() < 512)
            config.mSync.mLibraries[n.toInt()] = EmulatorLibraryRecord(QStringLiteral("Library %1").arg(n.toInt()));
    // param:index[:third]; returns the third number (0 when missing).
    const auto fault = [&parser](const QCommandLineOption& option, sEmulatorSyncFault& into)
    {
        // "40:3:2" stores param 40 and index 3 and returns 2. Without an index the stored one is
        // -1. An option that was not given leaves param 0 and index -1 and returns 0.
        const QStringList parts = parser.value(option).split(':');
        into.mParam = parser.isSet(option) ? parts.value(0).toInt() : 0;
        into.mIndex = parts.value(1, QStringLiteral("-1")).toInt();
        return parts.value(2).toInt();
    };
    // The helper fills mParam and mIndex through the reference and the assignment adds the third
    // number, so the two writes touch different members. The withhold and drop options have no
    // third number and ignore the result.
    config.mSync.mItemBusy.mCount = fault(syncBusy, config.mSync.mItemBusy);
    fault(syncWithhold, config.mSync.mItemWithheld);
    fault(syncDrop, config.mSync.mItemDrop);
    config.mSync.mItemResult.mResult = fault(syncResult, config.mSync.mItemResult);
    config.mSync.mItemResult.mCount = 0;  // every time
    config.mSync.mWithholdEndAck = parser.isSet(withholdEndAck);
    // Each value is split at the colon: "3:4" puts model 4 on channel 3. When a channel is
    // repeated, the last pair wins, and the same holds for the FX units below.
    for (const QString& pair : parser.values(compModel))
        config.mSync.mCompModels[pair.section(':', 0, 0).toInt()] = pair.section(':', 1, 1).toInt();
    for (const QString& pair : parser.values(fxProgram))
        config.mSync.mFxPrograms[pair.section(':', 0, 0).toInt()] = pair.section(':', 1, 1).toInt();
    // The address is null when the text is not a literal IP address; host names are not looked up
    // here. Checking before the emulator exists keeps this message apart from the one for a failed
    // bind.
    if (config.mAddress.isNull())
    {
        std::fprintf(stderr, "kx-emulator: not an address: %s\n", qPrintable(parser.value(address)));
        return 2;
    }

    cConsoleEmulator emulator(config);
    // Silence and the frame callback are set before Start, so no heartbeat gets out first and no
    // early frame goes unprinted.
    emulator.SetSilent(parser.isSet(silent));
    if (!parser.isSet(quiet))
    {
        // This runs on the emulator's thread, not on the one in the event loop. It captures
        // nothing, so it shares no local variable of main with the command handler.
        emulator.SetFrameCallback(
            [](const sEmulatorFrame& frame)
            {
                // Classified once and used twice below: a frame that is a sync request gets its
                // name after the bytes, any other ends with the hex dump.
                const eSyncRequest request = SyncRequestOf(frame);
                std::printf("%s %s%s%s\n", frame.mLink == sEmulatorFrame::LINK_TCP ? "tcp" : "udp",
                            frame.mRaw.toHex(' ').constData(), request == SYNC_NONE ? "" : "  sync ",
                            request == SYNC_NONE ? "" : SyncRequestName(request));
                // Output to a pipe or file is buffered in blocks; flushing makes each frame
                // visible to a reader at once.
                std::fflush(stdout);
            });
    }
    if (!emulator.Start())
    {
        std::fprintf(stderr, "kx-emulator: cannot bind %s\n", qPrintable(config.mAddress.toString()));
        return 1;
    }
    // Commands arrive whole lines at a time; a partial line waits for the rest.
    QByteArray pending;
    // A notifier starts enabled, so it is switched off right away unless commands were asked for.
    // Without that option the standard input is never read.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(parser.isSet(commands));
    QObject::connect(&input, &QSocketNotifier::activated, &app,
                     [&]
                     {
                         // One read per activation does not stall the loop, because the notifier
                         // fires only when there is something to read. Longer input simply fires
                         // it again.
                         char buffer[256];
                         const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                         // Zero is the end of the input and a negative count an error. A closed
                         // input stays readable, so without disabling the notifier it would fire
                         // endlessly. The emulator itself keeps running.
                         if (n <= 0)
                         {
                             input.setEnabled(false);  // end of input: no more commands
                             return;
                         }
                         pending.append(buffer, int(n));
                         // One read may bring several lines. With "scene-clear 3" and its newline
                         // first, end is 13: 13 bytes are run and 14 removed. Leaving the newline
                         // in place would make the next search find it at 0 forever.
                         for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n'))
                         {
                             RunCommand(emulator, pending.left(end));
                             pending.remove(0, end + 1);
                         }
                         // What remains after the loop holds no newline, so it is a single
                         // unfinished line. The limit keeps input that never sends one from
                         // growing the buffer without bound.
                         if (pending.size() > 1024)
                             pending.clear();  // no line is that long
                     });
    // The command handler runs only inside this loop, on this thread, and uses locals of main by
    // reference; they stay alive until it returns. The emulator's public functions may be called
    // from here while its own thread works.
    const int rc = app.exec();
    emulator.Stop();
    return rc;
}
