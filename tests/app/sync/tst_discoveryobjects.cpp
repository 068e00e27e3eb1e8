/*
 * Runs a Qt test object without test functions, under QCoreApplication alone.
 */
#include <QtTest>
class tst_X : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(tst_X)
#include "tst_discoveryobjects.moc"
