// Every QML module the program or a Qt Quick Test imports comes from a
// package the dependency script installs.  A developer's machine may hold
// modules installed by hand; a fresh one holds only what scripts/install-deps
// names, and a module missing there fails only when a page loads it (the
// folder dialog's own implementation, for one, imports a labs module).
//
// The imports of every QML document under qml/ and tests/ are followed
// through the modules they name: the modules' qmldir ("depends", "import"),
// their private implementation modules ("impl", "quickimpl", which their
// plugins load) and the QML documents the modules ship.  Our own modules (a qmldir in the
// source tree, or a URI the C++ registers) are not looked up.  Each other
// module's qmldir is mapped to its package with `dpkg -S`.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace
{

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The modules a QML document imports by name ("import QtQuick.Controls 2.15
// as C" gives "QtQuick.Controls"); folder and file imports are left out.
QStringList ImportsOfDocument(const QString& text)
{
    static const QRegularExpression import(QStringLiteral("^\\s*import\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
                                           QRegularExpression::MultilineOption);
    QStringList modules;
    for (auto it = import.globalMatch(text); it.hasNext();)
        modules.append(it.next().captured(1));
    return modules;
}

// The modules a qmldir depends on or imports ("optional import" is left out:
// the styles of other platforms).
QStringList ImportsOfQmldir(const QString& text)
{
    static const QRegularExpression line(
        QStringLiteral("^\\s*(?:depends|import|default\\s+import)\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
        QRegularExpression::MultilineOption);
    QStringList modules;
    for (auto it = line.globalMatch(text); it.hasNext();)
        modules.append(it.next().captured(1));
    return modules;
}

// The QML documents of a folder and its sub-folders, leaving out the
// sub-folders that are modules of their own (they hold a qmldir).
void CollectDocuments(const QString& folder, bool top, QStringList& out)
{
    const QDir dir(folder);
    // "designer" holds the property sheets of a design tool, never loaded by
    // a program.
    if (!top && (dir.exists(QStringLiteral("qmldir")) || dir.dirName() == QLatin1String("designer")))
        return;
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.qml")}, QDir::Files))
        out.append(entry.filePath());
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        CollectDocuments(sub.filePath(), false, out);
}

// The package names in the dependency script's list.
QSet<QString> InstalledByScript(const QString& script)
{
    const QString text = ReadText(script);
    const qsizetype start = text.indexOf(QStringLiteral("PACKAGES=("));
    const qsizetype end = text.indexOf(')', start);
    QSet<QString> packages;
    if (start < 0 || end < 0)
        return packages;
    const QString list = text.mid(start + 10, end - start - 10);
    for (const QString& line : list.split('\n'))
        for (const QString& word :
             line.section('#', 0, 0).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            packages.insert(word);
    return packages;
}

// qmldir path -> package (":amd64" dropped), through one `dpkg -S` run.
QMap<QString, QString> PackagesOf(const QStringList& paths)
{
    QMap<QString, QString> owners;
    if (paths.isEmpty())
        return owners;
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + paths);
    dpkg.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        const QString path = line.mid(colon + 2).trimmed();
        // "pkg-a, pkg-b: path" for a file two packages divert: the first.
        const QString package = line.left(colon).section(',', 0, 0).section(':', 0, 0).trimmed();
        owners.insert(path, package);
    }
    return owners;
}

}  // namespace

class tst_qmlpackages : public QObject
{
    Q_OBJECT

private slots:
    void importLines_data();
    void importLines();
    void everyImportedModuleIsInstalledByTheScript();
};

void tst_qmlpackages::importLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("qmldir");
    QTest::addColumn<QStringList>("modules");
    QTest::newRow("plain, versioned, aliased")
        << "import QtQuick\n  import QtQuick.Controls 2.15\nimport QtQuick.Templates as T\n"
        << false << QStringList{"QtQuick", "QtQuick.Controls", "QtQuick.Templates"};
    QTest::newRow("folder and file imports left out") << "import \"../../qml/pages\"\nimport \"units.js\" as Units\n"
                                                      << false << QStringList{};
    QTest::newRow("not at a line's start") << "// import QtFake\nText { text: \"import X\" }\n"
                                           << false << QStringList{};
    QTest::newRow("qmldir") << "module QtQuick.Dialogs\ndepends QtQuick auto\nimport QtQuick.Layouts\n"
                               "optional import QtQuick.Controls.macOS\ndefault import QtQuick.Controls.Basic auto\n"
                               "FileDialog 6.0 qml/FileDialog.qml\n"
                            << true << QStringList{"QtQuick", "QtQuick.Layouts", "QtQuick.Controls.Basic"};
}

void tst_qmlpackages::importLines()
{
    QFETCH(QString, text);
    QFETCH(bool, qmldir);
    QFETCH(QStringList, modules);
    QCOMPARE(qmldir ? ImportsOfQmldir(text) : ImportsOfDocument(text), modules);
}

void tst_qmlpackages::everyImportedModuleIsInstalledByTheScript()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty())
        QSKIP("no dpkg: not a Debian machine");
    const QString source = QStringLiteral(NORVIK_SOURCE_DIR);
    const QString qtQml = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);

    // Our own modules: a qmldir in the tree, or a URI the C++ registers.
    static const QRegularExpression registered(
        QStringLiteral("(?:qmlRegister\\w*(?:<[^>]*>)?\\(\\s*|kQmlModule\\s*=\\s*)\"([A-Za-z_][A-Za-z0-9_.]*)\""));
    QSet<QString> registeredUris;
    std::function<void(const QDir&)> walk = [&](const QDir& dir)
    {
        for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files))
            for (auto it = registered.globalMatch(ReadText(file.filePath())); it.hasNext();)
                registeredUris.insert(it.next().captured(1));
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            walk(QDir(sub.filePath()));
    };
    walk(QDir(source + QStringLiteral("/src")));
    walk(QDir(source + QStringLiteral("/tests")));
    QVERIFY(registeredUris.contains(QStringLiteral("TDQml")));
    const auto isOurs = [&](const QString& module)
    {
        const QString relative = QString(module).replace('.', '/') + QStringLiteral("/qmldir");
        return QFileInfo::exists(source + QStringLiteral("/qml/") + relative) || registeredUris.contains(module);
    };

    QStringList documents;
    CollectDocuments(source + QStringLiteral("/qml"), true, documents);
    CollectDocuments(source + QStringLiteral("/tests"), true, documents);
    QVERIFY(!documents.isEmpty());

    // module -> the first document or module that asked for it
    QMap<QString, QString> wanted;
    QStringList queue;
    const auto want = [&](const QString& module, const QString& by)
    {
        if (wanted.contains(module) || isOurs(module))
            return;
        wanted.insert(module, by);
        queue.append(module);
    };
    for (const QString& document : documents)
        for (const QString& module : ImportsOfDocument(ReadText(document)))
            want(module, QDir(source).relativeFilePath(document));

    QStringList faults;
    QMap<QString, QString> qmldirs;  // module -> its qmldir
    while (!queue.isEmpty())
    {
        const QString module = queue.takeFirst();
        const QString folder = qtQml + '/' + QString(module).replace('.', '/');
        const QString qmldir = folder + QStringLiteral("/qmldir");
        if (!QFileInfo::exists(qmldir))
        {
            faults.append(module + " (imported by " + wanted[module] + "): not installed");
            continue;
        }
        qmldirs.insert(module, qmldir);
        for (const QString& next : ImportsOfQmldir(ReadText(qmldir)))
            want(next, module);
        // A module's private implementation ("QtQuick.Dialogs.quickimpl",
        // "QtQuick.Controls.impl") is loaded by its plugin, not imported.
        for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (sub.endsWith(QLatin1String("impl")) &&
                QFileInfo::exists(folder + '/' + sub + QStringLiteral("/qmldir")))
                want(module + '.' + sub, module);
        QStringList shipped;
        CollectDocuments(folder, true, shipped);
        for (const QString& document : shipped)
            for (const QString& next : ImportsOfDocument(ReadText(document)))
                want(next, module);
    }

    const QSet<QString> script = InstalledByScript(source + QStringLiteral("/scripts/install-deps"));
    QVERIFY2(script.contains(QStringLiteral("qml6-module-qtquick")), "the dependency script's list was not read");
    const QMap<QString, QString> owners = PackagesOf(qmldirs.values());
    for (auto it = qmldirs.cbegin(); it != qmldirs.cend(); ++it)
    {
        const QString package = owners.value(it.value());
        if (package.isEmpty())
            faults.append(it.key() + " (imported by " + wanted[it.key()] + "): " + it.value() + " is in no package");
        else if (!script.contains(package))
            faults.append(it.key() + " (imported by " + wanted[it.key()] + "): package " + package +
                          " is not in scripts/install-deps");
    }
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

QTEST_MAIN(tst_qmlpackages)
#include "tst_qmlpackages.moc"
