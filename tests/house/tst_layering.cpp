// The house rules of the tree.  Layering of src/: every "#include "<subsystem>/..."" of a file must
// name a header of the file's own library or of a library it links (directly
// or through the links those declare), and no subsystem may include a higher
// one.  The links are the ones the CMake files declare (the link graph that
// configuring writes, NORVIK_LINK_GRAPH); a new folder or library needs no
// change here, a new subsystem only its place in kLayers.  The program itself
// (app) stands above every subsystem, in three layers of its own: the
// application shell (app/shell), the composition root (app/root) and the
// process entry (app/main).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace
{

// Lowest first.  `platform` is a leaf every layer may use; it includes no
// other subsystem.
const QStringList kLayers = {"protocol", "mirror",   "drivers",    "listmodels", "services",
                             "metering", "channels", "processing", "routing",    "scenes",
                             "shows",    "usb",      "app/shell",  "app/root",   "app/main"};
const QString kLeaf = QStringLiteral("platform");
// The subsystem whose areas are layers of their own.
const QString kProgram = QStringLiteral("app");

// The layer of a file or header: its area for the program's, else its
// subsystem.
QString LayerOf(const QString& path)
{
    const QString subsystem = path.section('/', 0, 0);
    return subsystem == kProgram ? path.section('/', 0, 1) : subsystem;
}

struct sTarget
{
    QStringList links;           // LINK_LIBRARIES
    QStringList interfaceLinks;  // INTERFACE_LINK_LIBRARIES
};

struct sGraph
{
    QHash<QString, sTarget> targets;
    QHash<QString, QString> owner;  // source (relative to src/) -> target
};

// One line per target: name, type, links, interface links, sources.
sGraph ParseGraph(const QString& text)
{
    sGraph g;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
    {
        const QStringList f = line.split('\t');
        if (f.size() < 5)
            continue;
        sTarget& t = g.targets[f[0]];
        t.links = f[2].split(';', Qt::SkipEmptyParts);
        t.interfaceLinks = f[3].split(';', Qt::SkipEmptyParts);
        if (f[1] == "INTERFACE_LIBRARY" || f[1] == "UTILITY")
            continue;
        for (const QString& s : f[4].split(';', Qt::SkipEmptyParts))
            g.owner.insert(s, f[0]);
    }
    return g;
}

// The targets whose headers `name` may include: itself, what it links, and
// what those pass on through their interface links.
QSet<QString> Reachable(const sGraph& g, const QString& name)
{
    QSet<QString> seen{name};
    QStringList todo = g.targets.value(name).links;
    while (!todo.isEmpty())
    {
        const QString t = todo.takeLast();
        if (seen.contains(t) || !g.targets.contains(t))
            continue;
        seen.insert(t);
        todo += g.targets.value(t).interfaceLinks;
    }
    return seen;
}

struct sInclude
{
    QString file;  // relative to src/
    int line;
    QString header;  // as written: "<subsystem>/..."
};

// Every fault of `includes` against the graph and the layer order.
QStringList Check(const sGraph& g, const QList<sInclude>& includes, const QSet<QString>& subsystems)
{
    QStringList faults;
    QHash<QString, QSet<QString>> reach;
    for (const sInclude& in : includes)
    {
        if (!subsystems.contains(in.header.section('/', 0, 0)))
            continue;  // not one of ours (a sibling or a system header)
        const QString from = LayerOf(in.file);
        const QString to = LayerOf(in.header);
        const QString where = QString("%1:%2 includes \"%3\"").arg(in.file).arg(in.line).arg(in.header);
        for (const QString& s : {from, to})
            if (s != kLeaf && !kLayers.contains(s))
                faults << QString("%1: subsystem \"%2\" has no place in the layer order").arg(where, s);
        if (from == kLeaf && to != kLeaf)
            faults << QString("%1: %2 is a leaf and includes no other subsystem").arg(where, kLeaf);
        else if (to != kLeaf && kLayers.indexOf(to) > kLayers.indexOf(from))
            faults << QString("%1: %2 is a lower layer than %3").arg(where, from, to);

        const QString target = g.owner.value(in.file);
        const QString provider = g.owner.value(in.header);
        if (target.isEmpty() || provider.isEmpty())
        {
            if (provider.isEmpty())
                faults << QString("%1: no library declares that header").arg(where);
            continue;
        }
        if (!reach.contains(target))
            reach.insert(target, Reachable(g, target));
        if (!reach[target].contains(provider))
            faults << QString("%1: %2 does not link %3").arg(where, target, provider);
    }
    return faults;
}

QList<sInclude> ReadIncludes(const QString& srcDir, const QStringList& files)
{
    static const QRegularExpression kInclude("^\\s*#\\s*include\\s*\"([^\"]+)\"");
    QList<sInclude> out;
    for (const QString& rel : files)
    {
        QFile f(srcDir + '/' + rel);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        while (!f.atEnd())
        {
            ++n;
            const auto m = kInclude.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch() && m.captured(1).contains('/'))
                out.append({rel, n, m.captured(1)});
        }
    }
    return out;
}

sGraph Fake(std::initializer_list<std::tuple<QString, QStringList, QStringList>> targets)
{
    sGraph g;
    for (const auto& [name, links, sources] : targets)
    {
        g.targets[name] = {links, links};
        for (const QString& s : sources)
            g.owner.insert(s, name);
    }
    return g;
}

}  // namespace

class tst_layering : public QObject
{
    Q_OBJECT
private slots:
    void checkerFindsEachFault_data();
    void checkerFindsEachFault();
    void sourceTreeKeepsItsLayers();
    void testClassesAreNamedAsTheirFiles();
};

void tst_layering::checkerFindsEachFault_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("fault");  // empty: none; else one of the faults

    QTest::newRow("own library") << "mirror/live/a.cpp"
                                 << "mirror/live/b.h"
                                 << "";
    QTest::newRow("linked directly") << "mirror/live/a.cpp"
                                     << "mirror/state/s.h"
                                     << "";
    QTest::newRow("linked through a link") << "mirror/live/a.cpp"
                                           << "protocol/wire/w.h"
                                           << "";
    QTest::newRow("not linked") << "mirror/state/s.cpp"
                                << "mirror/live/b.h"
                                << "mirror_state does not link mirror_live";
    QTest::newRow("lower includes higher") << "protocol/wire/w.cpp"
                                           << "mirror/state/s.h"
                                           << "protocol is a lower layer than mirror";
    QTest::newRow("the composition root includes any subsystem") << "app/root/r.cpp"
                                                                 << "channels/c/c.h"
                                                                 << "";
    QTest::newRow("the composition root includes the shell") << "app/root/r.cpp"
                                                             << "app/shell/main.h"
                                                             << "";
    QTest::newRow("no subsystem includes the composition root") << "channels/c/c.h"
                                                                << "app/root/r.h"
                                                                << "channels is a lower layer than app/root";
    QTest::newRow("the shell does not include the composition root") << "app/shell/main.h"
                                                                     << "app/root/r.h"
                                                                     << "app/shell is a lower layer than app/root";
    QTest::newRow("no service includes the shell") << "services/gui/g.cpp"
                                                   << "app/shell/main.h"
                                                   << "services is a lower layer than app/shell";
    QTest::newRow("services do not include a higher subsystem") << "services/gui/g.cpp"
                                                                << "channels/c/c.h"
                                                                << "services is a lower layer than channels";
    QTest::newRow("an area of app with no place") << "app/misc/m.cpp"
                                                  << "protocol/wire/w.h"
                                                  << "subsystem \"app/misc\" has no place in the layer order";
    QTest::newRow("platform from anywhere") << "drivers/d/d.cpp"
                                            << "platform/p/p.h"
                                            << "";
    QTest::newRow("platform includes a layer") << "platform/p/p.cpp"
                                               << "protocol/wire/w.h"
                                               << "platform is a leaf";
    QTest::newRow("no place in the order") << "gadgets/g/g.cpp"
                                           << "protocol/wire/w.h"
                                           << "subsystem \"gadgets\" has no place in the layer order";
    QTest::newRow("undeclared header") << "mirror/live/a.cpp"
                                       << "mirror/live/missing.h"
                                       << "no library declares that header";
    QTest::newRow("sibling include") << "mirror/live/a.cpp"
                                     << "detail/x.h"
                                     << "";
}

void tst_layering::checkerFindsEachFault()
{
    QFETCH(QString, file);
    QFETCH(QString, header);
    QFETCH(QString, fault);
    const sGraph g = Fake({
        {"protocol_wire", {"Qt6::Core"}, {"protocol/wire/w.h", "protocol/wire/w.cpp"}},
        {"mirror_state", {"protocol_wire"}, {"mirror/state/s.h", "mirror/state/s.cpp"}},
        {"mirror_live", {"mirror_state"}, {"mirror/live/a.cpp", "mirror/live/b.h"}},
        {"platform_p", {}, {"platform/p/p.h", "platform/p/p.cpp"}},
        {"drivers_d", {"platform_p", "mirror_live"}, {"drivers/d/d.cpp"}},
        {"gadgets_g", {"protocol_wire"}, {"gadgets/g/g.cpp"}},
        {"channels_c", {"mirror_live"}, {"channels/c/c.h"}},
        {"app_shell", {"channels_c"}, {"app/shell/main.cpp", "app/shell/main.h"}},
        {"services_gui", {"channels_c", "app_shell"}, {"services/gui/g.cpp"}},
        {"app_root", {"channels_c", "app_shell"}, {"app/root/r.h", "app/root/r.cpp"}},
        {"app_misc", {"protocol_wire"}, {"app/misc/m.cpp"}},
    });
    const QSet<QString> subsystems{"protocol", "mirror", "drivers",  "platform",
                                   "gadgets",  "app",    "services", "channels"};
    const QStringList faults = Check(g, {{file, 7, header}}, subsystems);
    if (fault.isEmpty())
        QCOMPARE(faults, QStringList());
    else
    {
        const QString all = faults.join('\n');
        QVERIFY2(all.contains(QString("%1:7 includes \"%2\": ").arg(file, header) + fault), qPrintable(all));
    }
}

void tst_layering::sourceTreeKeepsItsLayers()
{
    QFile graphFile(QStringLiteral(NORVIK_LINK_GRAPH));
    QVERIFY2(graphFile.open(QIODevice::ReadOnly), NORVIK_LINK_GRAPH);
    const sGraph g = ParseGraph(QString::fromUtf8(graphFile.readAll()));
    QVERIFY(g.targets.contains("protocol_wire"));

    const QString srcDir = QStringLiteral(NORVIK_SOURCE_DIR) + "/src";
    QSet<QString> subsystems;
    for (const QString& d : QDir(srcDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        subsystems.insert(d);
    QStringList files;
    QDirIterator it(srcDir, {"*.h", "*.hpp", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(srcDir).relativeFilePath(it.next());
    QVERIFY(files.size() > 100);
    const QList<sInclude> includes = ReadIncludes(srcDir, files);
    QVERIFY(includes.size() > 300);

    const QStringList faults = Check(g, includes, subsystems);
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

// One naming rule for test classes: the Qt Test class of tst_x.cpp is tst_x
// (a second one in the same file tst_x_<what>).
void tst_layering::testClassesAreNamedAsTheirFiles()
{
    static const QRegularExpression kTestClass("^class\\s+(\\w+)\\s*:\\s*public\\s+QObject",
                                               QRegularExpression::MultilineOption);
    const QString testsDir = QStringLiteral(NORVIK_SOURCE_DIR) + "/tests";
    QStringList faults;
    int files = 0;
    QDirIterator it(testsDir, {"tst_*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QString expected = QFileInfo(f.fileName()).completeBaseName();
        ++files;
        auto m = kTestClass.globalMatch(text);
        while (m.hasNext())
        {
            const QString name = m.next().captured(1);
            // A second test class of a file takes the file's name as a prefix.
            const bool testClass = name.startsWith("tst_", Qt::CaseInsensitive) || name.startsWith("Test");
            if (testClass && name != expected && !name.startsWith(expected + "_"))
                faults << QString("%1: test class %2, expected %3")
                              .arg(QDir(testsDir).relativeFilePath(f.fileName()), name, expected);
        }
    }
    QVERIFY(files > 40);
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

QTEST_MAIN(tst_layering)
#include "tst_layering.moc"
