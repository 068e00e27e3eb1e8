// The QML registration as start-up makes it: every uncreatable name refuses
// creation with its reason, the creatable types instantiate, each singleton
// is one object however many documents use it, the enumeration namespace is
// read-only, and the type names resolve.  Each issue that registers a type
// adds its row here.
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/root/connectioninterface.h"
#include "app/root/qmlregistration.h"
#include "metering/imagefx/imagefx.h"
#include "services/connection/connectionworld.h"
#include "services/gui/guisettings.h"
#include "services/gui/mainactivity.h"
#include "services/settings/persistentlocalsettings.h"

namespace
{
// %1 takes the QML name, so the row for "Channel" expects "Cannot instantiate Channel objects from
// qml". Types whose registered text departs from this pattern have rows of their own after the
// loop.
const QString kInstantiate = QStringLiteral("Cannot instantiate %1 objects from qml");

// Compiles an inline document and instantiates its root object. The caller owns the result, which
// is null when the document does not compile or creation is refused. The object outlives the local
// component but not the engine, so callers must drop it before the engine goes. A given `error` is
// overwritten on every call, with an empty string when nothing went wrong.
std::unique_ptr<QObject> Create(QQmlEngine& engine, const QByteArray& document, QString* error = nullptr)
{
    QQmlComponent component(&engine);
    // The URL loads nothing: it only names the document in error messages and serves as the base
    // for relative paths.
    component.setData(document, QUrl(QStringLiteral("qrc:/registration.qml")));
    std::unique_ptr<QObject> object(component.create());
    // Read after create(), so that errors from compiling and from creating are both in the text.
    if (error)
        *error = component.errorString();
    return object;
}
}  // namespace

// The slots share one settings store, one world and one engine for the whole run, and the type
// registration is global to the process. Nothing is reset between tests, so a test must not rely
// on an untouched engine.
class tst_qmlregistration : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the store and the data directory are redirected to the temporary folder
    // before anything that could read them is made, then the types are registered, then the world
    // is built. If the store cannot be prepared, QVERIFY leaves this function and Qt Test runs
    // none of the tests.
    void initTestCase()
    {
        QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore));
        // On Linux, QStandardPaths takes the user's data location from this variable, so a run
        // leaves the real one alone.
        qputenv("XDG_DATA_HOME", (mStore.path() + "/data").toUtf8());
        // No engine exists yet: Engine() makes it at the first Create(), so every document
        // compiles with the types already registered.
        RegisterQmlTypes();
        mWorld = std::make_unique<ConnectionWorld>();
    }

    // The reverse of the set-up: the engine, with the QML objects it owns, goes while the world
    // still stands. Both resets do nothing if set-up stopped before making them.
    void cleanupTestCase()
    {
        mEngine.reset();
        mWorld.reset();
    }

    // Each row pairs a QML name with the text that must appear when a document tries to create it.
    // The values streamed into a row must follow the order of the two columns.
    void uncreatableTypesGiveTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // Used for two types, QtUserPermissionManager and QtUser. The text names neither of them,
        // so it cannot be built from kInstantiate.
        const QString userDriver = QStringLiteral("Cannot instantiate UserPermissionDriver objects from qml");
        const QString notDirectly = QStringLiteral("This type should not be used directly in qml");
        const QString notCreated = QStringLiteral("This type should not be created in qml");
        // Names whose reason is the common pattern. A new uncreatable type belongs here only if
        // its registered text repeats its QML name exactly; otherwise it needs a row below.
        for (const char* name : {"ConnectionManager",
                                 "ConnectionStatus",
                                 "SessionInfo",
                                 "UnitFinderModel",
                                 "SelectionManager",
                                 "QtGlobalFlashTimer",
                                 "Channel",
                                 "AudioChannel",
                                 "MainLRChannel",
                                 "FXChannel",
                                 "CCDriver",
                                 "NonLinearCCDriver",
                                 "ParamDriver",
                                 "QtGangManager",
                                 "QtValueDriverInterface",
                                 "QtWideValueInterface",
                                 "QtColorProxy",
                                 "QtPreampParamDriver",
                                 "MeteringDriver",
                                 "QtMuteGroupBfAssignDriver",
                                 "QtMuteAssertBitField",
                                 "QtDriverValueTranslator",
                                 "RTAManager",
                                 "UnitsHelper",
                                 "ChannelManager",
                                 "MenuModel",
                                 "MenuItemInterface",
                                 "SceneMenuItem",
                                 "PersistentSettingBool",
                                 "PersistentSettingInt",
                                 "PersistentSettingString",
                                 "CustomStripType",
                                 "MenuManager",
                                 "IndicatorManager",
                                 "MixerConfigManager",
                                 "SceneManager",
                                 "ShowManager",
                                 "SyncManager",
                                 "FileIO",
                                 "QtWorkingFSManager",
                                 "KXLibraryQmlHelper",
                                 "LibSelection",
                                 "LibraryManager",
                                 "LibraryFxModel",
                                 "InputChannel",
                                 "MixChannel",
                                 "MidiChannel",
                                 "SoftKeyChannel",
                                 "SoftRotaryChannel",
                                 "AmmChannel",
                                 "QtTapTempoTimer",
                                 "CopyPasteResetDriver",
                                 "QtSoftKeyRecallDriver",
                                 "QtLayerManager",
                                 "QtAmmManager",
                                 "QtSceneFilterDriver",
                                 "SceneFilterDriverHolder",
                                 "QtSceneFilterManager",
                                 "EditorSettings",
                                 "MBCPointList",
                                 "QtDevDriver",
                                 "RTACoreDriver",
                                 "USBConfigManager",
                                 "QSGRenderBaseItem",
                                 "SelectedAudioChannelDriverHolder",
                                 "GEQDriverHolder",
                                 "PreampDriverHolder",
                                 "ChannelSourceDriverHolder",
                                 "PreampModelDriverHolder",
                                 "FXDriverHolder",
                                 "QtFXPresetNameDriver",
                                 "QtFxBackPanelDriver",
                                 "DynEQDriverHolder",
                                 "MBCDriverHolder",
                                 "PEQDriverHolder",
                                 "HPFDriverHolder",
                                 "AMMSideChainDriverHolder",
                                 "CompDriverHolder",
                                 "GateDriverHolder",
                                 "SideChainDriverPackage",
                                 "ParallelPathDriverPackage",
                                 "QtPEQWidthSliderTranslator",
                                 "QtInsertDriver",
                                 "InsertDriverHolder",
                                 "RoutingSettingsDriverHolder",
                                 "RoutingDriverPackage",
                                 "MatrixSourceDriverHolder",
                                 "RoutingChannelSendDriverHolder",
                                 "QtMonitorFaderModeDriver",
                                 "IOPatchManager",
                                 "IOPatchModel",
                                 "QtIOPatchDriver",
                                 "SetupDriverModels",
                                 "SigGenDriverModel",
                                 "PaflSetupDriverModel",
                                 "QtPaflSoftKeyLedDriver"})
            QTest::newRow(name) << name << kInstantiate.arg(QLatin1String(name));
        QTest::newRow("QtUserPermissionManager") << "QtUserPermissionManager" << userDriver;
        QTest::newRow("QtUser") << "QtUser" << userDriver;
        QTest::newRow("QtDiagnosticsDriver") << "QtDiagnosticsDriver" << notDirectly;
        QTest::newRow("QtSurfaceOptionsDriver") << "QtSurfaceOptionsDriver" << notDirectly;
        QTest::newRow("QtKXUSBDriveDriver") << "QtKXUSBDriveDriver" << notDirectly;
        QTest::newRow("StereoUSBDriver") << "StereoUSBDriver" << notDirectly;
        QTest::newRow("MultiUSBDriver") << "MultiUSBDriver" << notDirectly;
        QTest::newRow("SurfaceOptionsDriverHolder") << "SurfaceOptionsDriverHolder" << notDirectly;
        QTest::newRow("PEQScaleText") << "PEQScaleText" << notDirectly;
        QTest::newRow("PEQQmlBandBase") << "PEQQmlBandBase"
                                        << "Cannot instantiate base class";
        // The text says "FontSetting" where the QML name is "FontSettings", so the pattern would
        // not match it. The next three rows are spelt out for the same reason: their texts name
        // MenuModel, cChannelDragWrapper and cProcessingType.
        QTest::newRow("FontSettings") << "FontSettings"
                                      << "Cannot instantiate FontSetting objects from qml";
        QTest::newRow("MenuItemInterfaceModel") << "MenuItemInterfaceModel"
                                                << "Cannot instantiate MenuModel objects from qml";
        QTest::newRow("ChannelDragWrapper") << "ChannelDragWrapper"
                                            << "Cannot instantiate cChannelDragWrapper objects from qml";
        QTest::newRow("ProcessingType") << "ProcessingType"
                                        << "Cannot instantiate cProcessingType objects from qml";
        // These last four types say "created" where the group above says "used directly"; the two
        // wordings are checked separately.
        QTest::newRow("HistoryMeteringDriver") << "HistoryMeteringDriver" << notCreated;
        QTest::newRow("SoftKeyManager") << "SoftKeyManager" << notCreated;
        QTest::newRow("SoftRotaryManager") << "SoftRotaryManager" << notCreated;
        QTest::newRow("SoftKeyDriver") << "SoftKeyDriver" << notCreated;
    }
    // A null object alone proves little, since a missing module or a misspelt name gives one too.
    // The reason in the error text is what shows that the type is registered and refuses creation.
    void uncreatableTypesGiveTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QString error;
        // For the row "Channel" the document is "import TDQml 1.0", then "Channel {}" on the
        // second line.
        std::unique_ptr<QObject> object = Create(Engine(), "import TDQml 1.0\n" + name.toLatin1() + " {}\n", &error);
        QVERIFY(!object);
        // Looks for the reason inside the text, because errorString() puts the document's URL and
        // line number before it.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Rows hold whole documents instead of names, so that a row can set properties, nest other
    // types or import another module.
    void creatableTypesInstantiate_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("QmlUserPermission") << QByteArray("import TDQml 1.0\nQmlUserPermission {}\n");
        QTest::newRow("QmlFloatTranslator") << QByteArray("import TDQml 1.0\nQmlFloatTranslator {}\n");
        QTest::newRow("MeterClipItem") << QByteArray("import TDQml 1.0\nMeterClipItem {}\n");
        QTest::newRow("FaderMeterClipItem") << QByteArray("import TDQml 1.0\nFaderMeterClipItem {}\n");
        // Creation fails on a property the type does not have, so this row also checks that
        // `position` exists and takes a number.
        QTest::newRow("KnobFace") << QByteArray("import TDQml 1.0\nKnobFace { position: 0.5 }\n");
        QTest::newRow("HistoryGraphItem") << QByteArray("import TDQml 1.0\nHistoryGraphItem {}\n");
        QTest::newRow("MiniMeterGroupItem") << QByteArray("import TDQml 1.0\nMiniMeterGroupItem {}\n");
        QTest::newRow("RTAGraphItemSTD") << QByteArray("import TDQml 1.0\nRTAGraphItemSTD {}\n");
        QTest::newRow("RTAGraphItemPEQ") << QByteArray("import TDQml 1.0\nRTAGraphItemPEQ {}\n");
        QTest::newRow("RTAGraphItemGEQ") << QByteArray("import TDQml 1.0\nRTAGraphItemGEQ {}\n");
        QTest::newRow("RTABars") << QByteArray("import TDQml 1.0\nRTABars {}\n");
        QTest::newRow("UInt32Calculator") << QByteArray("import TDQml 1.0\nUInt32Calculator {}\n");
        QTest::newRow("UInt32") << QByteArray("import TDQml 1.0\nUInt32 {}\n");
        // Covers four types at once: the three bands must be registered and creatable themselves,
        // and each must be accepted as an element of `bandList`.
        QTest::newRow("PEQQmlBackEnd") << QByteArray(
            "import TDQml 1.0\nPEQQmlBackEnd { bandList: [PEQQmlBand {}, DynEqBand {}, HPFQmlBand {}] }\n");
        QTest::newRow("CompQmlBackEnd") << QByteArray("import TDQml 1.0\nCompQmlBackEnd {}\n");
        QTest::newRow("CompCurveItem") << QByteArray("import TDQml 1.0\nCompCurveItem {}\n");
        QTest::newRow("MBCLogGraph") << QByteArray("import TDQml 1.0\nMBCLogGraph {}\n");
        // Besides the back end, this names an enumerator through the type and nests a band with
        // its index set.
        QTest::newRow("MBCBackEnd") << QByteArray(
            "import TDQml 1.0\nMBCBackEnd { type: MBCBackEnd.THREE_BAND; bandList: [MBCQmlBand { bandIndex: 2 }] }\n");
        // The string literal has to convert to the type of `bandColor`, or the document does not
        // compile.
        QTest::newRow("MBCQmlBand") << QByteArray("import TDQml 1.0\nMBCQmlBand { bandColor: \"red\" }\n");
        QTest::newRow("MBCCurveItem") << QByteArray(
            "import TDQml 1.0\nMBCCurveItem { mode: MBCCurveItem.FILL_OUTLINE }\n");
        QTest::newRow("GEQFaderBank") << QByteArray("import TDQml 1.0\nGEQFaderBank {}\n");
        // This type lives in a module of its own, not in TDQml.
        QTest::newRow("IOSWebView") << QByteArray("import IOSWebView 1.0\nIOSWebView {}\n");
    }
    // Passes when the document yields an object; on failure the QML error text becomes the test's
    // message. The object is destroyed at the end of each row, well before the shared engine.
    void creatableTypesInstantiate()
    {
        QFETCH(QByteArray, document);
        QString error;
        std::unique_ptr<QObject> object = Create(Engine(), document, &error);
        QVERIFY2(object, qPrintable(error));
    }

    // The two 32-bit types from QML, where JavaScript's own operators go
    // wrong above 2^31.
    void uint32TypesFromQml()
    {
        QString error;
        // The results go into double properties because a QML int is a signed 32-bit number and
        // could not hold 2147483649. The bindings are evaluated during creation, so the values can
        // be read as soon as Create() returns.
        std::unique_ptr<QObject> object = Create(Engine(),
                                                 "import QtQml\nimport TDQml 1.0\nQtObject {\n"
                                                 "    property UInt32Calculator calc: UInt32Calculator {}\n"
                                                 "    property UInt32 word: UInt32 { value: 4294967295 }\n"
                                                 "    property double or: calc.bitOr(2147483648, 1)\n"
                                                 "    property double shifted: calc.shiftRight(4294967295, 4)\n"
                                                 "    property string hex: word.hex\n"
                                                 "    property bool top: word.testBit(31)\n"
                                                 "}\n",
                                                 &error);
        QVERIFY2(object, qPrintable(error));
        // 2^31 with bit 0 set. JavaScript's | works on signed 32-bit numbers and would give
        // -2147483647.
        QCOMPARE(object->property("or").toDouble(), 2147483649.0);
        // 0xFFFFFFFF moved right by 4 with zeros shifted in is 0x0FFFFFFF. JavaScript's >> would
        // keep the sign and give -1.
        QCOMPARE(object->property("shifted").toDouble(), 268435455.0);
        QCOMPARE(object->property("hex").toString(), QStringLiteral("0xFFFFFFFF"));
        // Bits count from 0, so bit 31 is the top one, set in 4294967295.
        QCOMPARE(object->property("top").toBool(), true);
    }

    // Checks both sides of the namespace: its enumerators can be read from QML, and an attempt to
    // create it as an object is refused.
    void enumerationNamespaceIsReadOnly()
    {
        QString error;
        std::unique_ptr<QObject> object =
            Create(Engine(),
                   "import QtQml\nimport KXDriveGlobal 1.0\nQtObject { property int active: KXDriveGlobal.UAS_ACTIVE;"
                   " property int count: KXDriveGlobal.UAS_NUM_STATES }\n",
                   &error);
        QVERIFY2(object, qPrintable(error));
        // The numbers are pinned, not just the names: inserting or reordering states in the
        // enumeration fails here.
        QCOMPARE(object->property("active").toInt(), 3);
        QCOMPARE(object->property("count").toInt(), 5);
        // Create() overwrites `error`, so the text checked next belongs to this document and not
        // to the one above.
        QVERIFY(!Create(Engine(), "import KXDriveGlobal 1.0\nKXDriveGlobal {}\n", &error));
        QVERIFY2(error.contains("Error: only enums"), qPrintable(error));
    }

    // Two documents in one engine see one object per singleton; the root is
    // the one the code reaches.
    void singletonsExistOnce_data()
    {
        // The module is a column of its own because it cannot be derived from the type name: most
        // rows add "Singleton" to the name, but ImageFX comes from TDImageFX.
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("ConnectionInterface")
            << QByteArray("ConnectionInterfaceSingleton") << QByteArray("ConnectionInterface");
        QTest::newRow("PersistentLocalSettings")
            << QByteArray("PersistentLocalSettingsSingleton") << QByteArray("PersistentLocalSettings");
        QTest::newRow("GuiSettings") << QByteArray("GuiSettingsSingleton") << QByteArray("GuiSettings");
        QTest::newRow("MainActivity") << QByteArray("MainActivitySingleton") << QByteArray("MainActivity");
        QTest::newRow("ImageFX") << QByteArray("TDImageFX") << QByteArray("ImageFX");
    }
    // Each document stores the singleton in its property `it`, from where C++ reads the pointer.
    // The pointers of the two documents are compared with each other first, then with the object
    // the C++ accessor returns.
    void singletonsExistOnce()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, name);
        const QByteArray document =
            "import QtQml\nimport " + module + " 1.0\nQtObject { property QtObject it: " + name + " }\n";
        QString error;
        std::unique_ptr<QObject> first = Create(Engine(), document, &error);
        QVERIFY2(first, qPrintable(error));
        // `first` is still alive here, so equal pointers mean one shared object and not memory
        // used again.
        std::unique_ptr<QObject> second = Create(Engine(), document, &error);
        QVERIFY2(second, qPrintable(error));
        QObject* one = first->property("it").value<QObject*>();
        // Without this check, two documents that both hold null would pass the comparison below.
        QVERIFY(one);
        QCOMPARE(second->property("it").value<QObject*>(), one);
        // One branch per row. A singleton added to the data without a branch here is only checked
        // between the two documents, not against the C++ side. The accessor differs by class:
        // Instance() for three of them, QmlInstance() for GuiSettings and MainActivity.
        if (name == "ConnectionInterface")
            QCOMPARE(one, cConnectionInterfaceBase::Instance());
        if (name == "PersistentLocalSettings")
            QCOMPARE(one, cPersistentLocalSettings::Instance());
        if (name == "GuiSettings")
            QCOMPARE(one, cGuiSettings::QmlInstance());
        if (name == "MainActivity")
            QCOMPARE(one, cMainActivity::QmlInstance());
        if (name == "ImageFX")
            QCOMPARE(one, cQtImageFX::Instance());
    }

    // Names exactly as they are looked up at run time, including typedef names, nested
    // enumerations and pointers to list models with their "*". The lookup goes by the string, so
    // an alias needs a registration under its own name.
    void typeNamesResolve_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (const char* name : {"UWORD",
                                 "SWORD",
                                 "UBYTE",
                                 "GAIN",
                                 "sNVSoftKey",
                                 "sNVSoftRotary",
                                 "ULONG",
                                 "sNVRouting",
                                 "u64",
                                 "eUsbAudioState",
                                 "QQmlObjectListModel<cChannel>*",
                                 "QQmlObjectListModel<cDCAChannel>*",
                                 "QQmlObjectListModel<cMuteGroupChannel>*",
                                 "QQmlObjectListModel<cSoftKeyChannel>*",
                                 "QQmlObjectListModel<cSoftRotaryChannel>*",
                                 "QQmlObjectListModel<cMidiChannel>*",
                                 "QQmlObjectListModel<iQtValueDriverInterface>*",
                                 "QQmlObjectListModel<cQtColorProxy>*",
                                 "QQmlObjectListModel<cParamDriver>*",
                                 "QQmlObjectListModel<cMeteringDriver>*",
                                 "QQmlObjectListModel<cCCDriver>*",
                                 "QQmlObjectListModel<cCustomStripType>*",
                                 "cCustomStripType::eCustomStripTypeId",
                                 "QQmlObjectListModel<cMenuItem>*",
                                 "QQmlObjectListModel<iQtMenuItemInterface>*",
                                 "QQmlObjectListModel<cChannelDragWrapper>*",
                                 "QQmlObjectListModel<QPointF>*",
                                 "QQmlObjectListModel<cProcessingType>*",
                                 "QQmlObjectListModel<cRoutingDriverPackage>*",
                                 "cProcessingType::eProcessingTypeId",
                                 "QQmlObjectListModel<cRtaHighestDriver>*",
                                 "cPEQDriverInterfacePtr",
                                 "QQmlObjectListModel<cPEQScaleText>*",
                                 "sSrcInfo",
                                 "QQmlObjectListModel<cIOPatchModelElement>*"})
            QTest::newRow(name) << QByteArray(name);
    }
    // QMetaType::fromName returns an invalid type for a name the meta-type system does not know.
    void typeNamesResolve()
    {
        QFETCH(QByteArray, name);
        QVERIFY(QMetaType::fromName(name).isValid());
    }

    // Goes beyond typeNamesResolve: a name must lead to the right type, not just to some type.
    void aliasesNameTheSameTypes()
    {
        // Equal ids mean that GAIN is a second name for SWORD and not a type of its own. Two
        // unknown names would compare equal as well; typeNamesResolve rules that out.
        QCOMPARE(QMetaType::fromName("GAIN").id(), QMetaType::fromName("SWORD").id());
        // Ties the string to the type the compiler knows as ULONG, whatever its width on the
        // platform.
        QCOMPARE(QMetaType::fromName("ULONG").id(), QMetaType::fromType<ULONG>().id());
        // Sizes in bytes. An unknown name has size 0, so these lines also fail if the name is not
        // registered. Changing the layout of one of the three structures below so that its size
        // differs fails here too.
        QCOMPARE(QMetaType::fromName("UWORD").sizeOf(), 2);
        QCOMPARE(QMetaType::fromName("sNVSoftKey").sizeOf(), 8);
        QCOMPARE(QMetaType::fromName("sNVSoftRotary").sizeOf(), 32);
        QCOMPARE(QMetaType::fromName("sNVRouting").sizeOf(), 4);
    }

private:
    // Makes the engine at first use and then returns the same one until cleanupTestCase drops it.
    // singletonsExistOnce depends on this: both of its documents must run in one engine.
    QQmlEngine& Engine()
    {
        if (!mEngine)
            mEngine = std::make_unique<QQmlEngine>();
        return *mEngine;
    }

    // Declared first and so destroyed last: the temporary folder is removed only after the world
    // and the engine are gone.
    QTemporaryDir mStore;
    std::unique_ptr<ConnectionWorld> mWorld;
    std::unique_ptr<QQmlEngine> mEngine;
};

// Builds the application object before the test object, then runs the private slots in the order
// they are declared, with initTestCase first and cleanupTestCase last.
QTEST_MAIN(tst_qmlregistration)
#include "tst_qmlregistration.moc"
