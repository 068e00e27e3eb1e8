// The base of a Qt Test class over the main document: settings and data in a
// temporary folder made once for the process, a new application with empty
// settings before each test function, and after each the application taken
// down, the function failing on any QML warning it gathered.  A class that
// checks more after the take-down declares its own cleanup() slot and calls
// CloseWorld() first.
#pragma once

#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "mainworld.h"

class MainWorldCase : public QObject
{
    Q_OBJECT

protected:
    // Takes the application down; fails the running function when it
    // gathered QML warnings.
    void CloseWorld()
    {
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    QTemporaryDir mStore;
    std::unique_ptr<MainWorld> mWorld;

private slots:
    void initTestCase() { QVERIFY(MainWorld::Prepare(mStore)); }

    void init()
    {
        QSettings().clear();
        mWorld = std::make_unique<MainWorld>();
    }

    void cleanup() { CloseWorld(); }
};
