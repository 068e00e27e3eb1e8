// The meter types' registration as the tests make it: the QML names, and the
// list-model pointer names by which meter lists cross queued connections and
// reach QML.
#include <QtTest>

#include <QQmlEngine>

#include "support/qmlmetering.h"

// The tests call qmltypes::RegisterMetering() and then look up the results by name: list-model
// pointers through QMetaType::fromName, QML elements by compiling a one-element document. Names
// stand in the rows as plain text, so a type registered under another name fails its row. A QML
// row also says whether the element may be created, which decides between creating an object and
// reading the refusal.
class tst_meterregistration : public QObject
{
    Q_OBJECT

private slots:
    void listModelNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("meter drivers") << QByteArray("QQmlObjectListModel<cMeteringDriver>*")
                                       << QMetaType::fromType<QQmlObjectListModel<cMeteringDriver>*>().id();
        QTest::newRow("highest of two") << QByteArray("QQmlObjectListModel<cRtaHighestDriver>*")
                                        << QMetaType::fromType<QQmlObjectListModel<cRtaHighestDriver>*>().id();
    }
    void listModelNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, id);
        qmltypes::RegisterMetering();
        // An unknown name gives an invalid type, so validity is checked before the ids are
        // compared.
        const QMetaType type = QMetaType::fromName(name);
        QVERIFY(type.isValid());
        QCOMPARE(type.id(), id);
    }

    void qmlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("creatable");
        QTest::newRow("MeteringDriver") << "MeteringDriver" << false;
        QTest::newRow("HistoryMeteringDriver") << "HistoryMeteringDriver" << false;
        QTest::newRow("QSGRenderBaseItem") << "QSGRenderBaseItem" << false;
        QTest::newRow("MBCPointList") << "MBCPointList" << false;
        QTest::newRow("MeterClipItem") << "MeterClipItem" << true;
        QTest::newRow("FaderMeterClipItem") << "FaderMeterClipItem" << true;
    }
    void qmlNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, creatable);
        qmltypes::RegisterMetering();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import TDQml 1.0\n%1 {}").arg(name).toUtf8(), QUrl());
        QCOMPARE(component.isReady(), creatable);
        if (creatable)
        {
            std::unique_ptr<QObject> object(component.create());
            QVERIFY(object);
        }
        else
        {
            // An unknown or misspelt element would also leave the component not ready. Matching
            // the registered reason shows that the name was found and then refused.
            QVERIFY(component.errorString().contains(qmltypes::UncreatableReason(name.toLatin1().constData())));
        }
    }
};

QTEST_MAIN(tst_meterregistration)
#include "tst_meterregistration.moc"
