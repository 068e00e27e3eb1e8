// kx-emulator: runs the console emulator until it is killed and prints every
// frame it receives.
#include "emulator/emulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kx-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in KX console for connection tests."));
    parser.addHelpOption();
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
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not print frames."));
    parser.addOptions({address, udpPort, heartbeat, name, discovery, echo, quiet});
    parser.process(app);

    cConsoleEmulator::sConfig config;
    config.mAddress = QHostAddress(parser.value(address));
    config.mUdpPort = uint16_t(parser.value(udpPort).toUInt());
    config.mHeartbeatMs = parser.value(heartbeat).toInt();
    config.mName = parser.value(name);
    config.mDiscovery = parser.isSet(discovery);
    config.mEcho = parser.isSet(echo);
    config.mRecord = false;
    if (config.mAddress.isNull())
    {
        std::fprintf(stderr, "kx-emulator: not an address: %s\n", qPrintable(parser.value(address)));
        return 2;
    }

    cConsoleEmulator emulator(config);
    if (!parser.isSet(quiet))
    {
        emulator.SetFrameCallback(
            [](const sEmulatorFrame& frame)
            {
                std::printf("%s %s\n", frame.mLink == sEmulatorFrame::LINK_TCP ? "tcp" : "udp",
                            frame.mRaw.toHex(' ').constData());
                std::fflush(stdout);
            });
    }
    if (!emulator.Start())
    {
        std::fprintf(stderr, "kx-emulator: cannot bind %s\n", qPrintable(config.mAddress.toString()));
        return 1;
    }
    const int rc = app.exec();
    emulator.Stop();
    return rc;
}
