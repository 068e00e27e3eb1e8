// What the show folder fuzz targets share: the show manager's bench over a
// working folder on a memory file system, with one good show (SHOW0000: four
// scenes, three libraries) whose files are kept as the bases the inputs edit.
#pragma once

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzzreader.h"
#include "showfixture.h"
#include "support/memoryfolder.h"

namespace fuzz
{

struct sShowWorld
{
    std::unique_ptr<QTemporaryDir> folder;
    QString work;
    std::unique_ptr<ShowFixture> f;
    QMap<QString, QByteArray> bases;  // SHOW0000's files by name

    QString Shows() const { return work + QStringLiteral("/SHOWS"); }
    QString Scenes() const { return work + QStringLiteral("/SCENES"); }
    QString Library() const { return work + QStringLiteral("/LIBRARY"); }

    static sShowWorld& Make(int* argc, char*** argv)
    {
        qInstallMessageHandler(&QuietLog);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* world = new sShowWorld;
        world->folder = MemoryFolder::Make();
        const QString root = world->folder->path();
        for (const char* sub : {"config", "data", "tmp"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("TMPDIR", (root + "/tmp").toUtf8());
        static QGuiApplication app(*argc, *argv);
        world->work = root + QStringLiteral("/work");
        if (!cFileIO::CreateWorkingFolder(world->work))
            qFatal("no working folder");
        world->f = std::make_unique<ShowFixture>(world->work);
        world->f->FillScenes(4, QStringLiteral("S"));
        world->f->FillLibraries(3, QStringLiteral("L"));
        if (world->f->shows->saveCurrentShowToWorkingFolder(QStringLiteral("Base")) != 0)
            qFatal("no base show");
        const QString show = world->Shows() + QStringLiteral("/SHOW0000");
        for (const QString& name : QDir(show).entryList(QDir::Files))
            world->bases.insert(name, LibraryFixture::Read(show + '/' + name));
        if (world->bases.size() < 9)
            qFatal("base show incomplete");
        return *world;
    }
};

}  // namespace fuzz
