// The strip types' registration as the tests make it: each QML name with its
// reason, the list-model pointer names of the channel lists, and the
// metatype names the strips' queued signals carry.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

#include "support/qmlchannels.h"

// Checks what the shared registration makes visible by name, to QML and to the meta-type system.
// The registration runs once before the tests, and the tests add nothing to it. One table builds a
// small QML document per name and expects creation to be refused with the given reason. A second
// table looks up meta-type names at run time and compares them with the ids of the C++ types. The
// last test reads enumeration values from a QML object that does get created.
class tst_channelregistration : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. Both the QML import and the lookup by type
    // name need the registration to be in place by then.
    void initTestCase() { qmltypes::RegisterChannels(); }

    void qmlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Channel") << "Channel"
                                 << "Cannot instantiate Channel objects from qml";
        QTest::newRow("AudioChannel") << "AudioChannel"
                                      << "Cannot instantiate AudioChannel objects from qml";
        QTest::newRow("MainLRChannel") << "MainLRChannel"
                                       << "Cannot instantiate MainLRChannel objects from qml";
        QTest::newRow("FXChannel") << "FXChannel"
                                   << "Cannot instantiate FXChannel objects from qml";
        QTest::newRow("InputChannel") << "InputChannel"
                                      << "Cannot instantiate InputChannel objects from qml";
        QTest::newRow("MixChannel") << "MixChannel"
                                    << "Cannot instantiate MixChannel objects from qml";
        QTest::newRow("MidiChannel") << "MidiChannel"
                                     << "Cannot instantiate MidiChannel objects from qml";
        // The one row whose reason does not repeat the QML name: the text carries the C++ class
        // name with its leading c, so the two columns differ on purpose.
        QTest::newRow("ChannelDragWrapper") << "ChannelDragWrapper"
                                            << "Cannot instantiate cChannelDragWrapper objects from qml";
    }
    void qmlNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The Channel row, for example, becomes an import line followed by "Channel {}". The text
        // is compiled from memory, hence the empty URL.
        component.setData(QStringLiteral("import TDQml 1.0\n%1 {}").arg(name).toUtf8(), QUrl());
        // create() hands ownership to the caller. The pointer is declared after the engine and the
        // component, so an object created against expectation is deleted before them.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY(object == nullptr);
        // A substring test, because errorString() puts the location in front of the reason.
        QVERIFY2(component.errorString().contains(reason), qPrintable(component.errorString()));
    }

    void typeNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("id");
        // The id comes from the C++ type, while the name is looked up as text in typeNames(). A
        // row therefore passes only if that exact spelling leads to that type.
        QTest::newRow("channels") << QByteArray("QQmlObjectListModel<cChannel>*")
                                  << QMetaType::fromType<QQmlObjectListModel<cChannel>*>().id();
        QTest::newRow("DCAs") << QByteArray("QQmlObjectListModel<cDCAChannel>*")
                              << QMetaType::fromType<QQmlObjectListModel<cDCAChannel>*>().id();
        QTest::newRow("mute groups") << QByteArray("QQmlObjectListModel<cMuteGroupChannel>*")
                                     << QMetaType::fromType<QQmlObjectListModel<cMuteGroupChannel>*>().id();
        QTest::newRow("MIDI strips") << QByteArray("QQmlObjectListModel<cMidiChannel>*")
                                     << QMetaType::fromType<QQmlObjectListModel<cMidiChannel>*>().id();
        QTest::newRow("drag wrappers") << QByteArray("QQmlObjectListModel<cChannelDragWrapper>*")
                                       << QMetaType::fromType<QQmlObjectListModel<cChannelDragWrapper>*>().id();
        QTest::newRow("UBYTE") << QByteArray("UBYTE") << QMetaType::fromType<UBYTE>().id();
        QTest::newRow("UWORD") << QByteArray("UWORD") << QMetaType::fromType<UWORD>().id();
        QTest::newRow("ULONG") << QByteArray("ULONG") << QMetaType::fromType<ULONG>().id();
        QTest::newRow("u64") << QByteArray("u64") << QMetaType::fromType<u64>().id();
    }
    void typeNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, id);
        const QMetaType type = QMetaType::fromName(name);
        // An unknown name gives an invalid type. Testing this first separates a missing name from
        // a name bound to another type.
        QVERIFY(type.isValid());
        QCOMPARE(type.id(), id);
    }

    // The strips' enumeration reaches QML through "Channel".
    void enumeration()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A type that cannot be created can still lend its enumeration, so the document
        // instantiates a plain QtObject and copies two values into int properties.
        component.setData("import QtQml\nimport TDQml 1.0\nQtObject { property int midi: Channel.MIDI; "
                          "property int invalid: Channel.INVALID }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object != nullptr, qPrintable(component.errorString()));
        // The same 13 is expected as uiChannelType of the MIDI strip in the channel tree test, so
        // a renumbering touches both.
        QCOMPARE(object->property("midi").toInt(), 13);
        QCOMPARE(object->property("invalid").toInt(), -1);
    }
};

QTEST_MAIN(tst_channelregistration)
#include "tst_channelregistration.moc"
