/*
 * Makes C++ classes known to Qt under the names that QML documents and meta-object signatures use.
 * Two kinds of call are mixed: the QML registrations give a document a type name it can import,
 * while qRegisterMetaType only ties a name to a C++ type so that values and pointers can pass
 * through properties and signals. RegisterQmlTypes runs the common layer first and then adds its
 * own types. The name strings are a contract with the documents: the compiler checks the C++ class
 * in each call but not the string beside it.
 */
#include "app/root/qmlregistration.h"

#include <QMetaType>
#include <QPointF>
#include <QtQml/qqml.h>

#include "app/root/connectioninterface.h"
#include "app/root/qmlmodule.h"
#include "channels/layers/customstriptype.h"
#include "channels/layers/layermanager.h"
#include "channels/mixsetup/ammmanager.h"
#include "channels/mixsetup/gangmanager.h"
#include "channels/mixsetup/mixerconfigmanager.h"
#include "channels/rta/rtamanager.h"
#include "channels/softkeys/softkeymanager.h"
#include "channels/softrotary/softrotarymanager.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/controlchannels.h"
#include "channels/strips/selectionmanager.h"
#include "channels/strips/softchannels.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/translators.h"
#include "drivers/faces/valueinterfaces.h"
#include "drivers/features/copypasteresetdriver.h"
#include "drivers/features/diagnosticsdriver.h"
#include "drivers/features/taptempotimer.h"
#include "drivers/routing/nvroutingmeta.h"
#include "drivers/routing/preampparamdriver.h"
#include "drivers/strips/colorproxy.h"
#include "drivers/strips/mutegroupbfassigndriver.h"
#include "drivers/surface/softkeydrivers.h"
#include "listmodels/menus/menuitem.h"
#include "listmodels/menus/menumodel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/historymeteringdriver.h"
#include "metering/drivers/meteringdriver.h"
#include "metering/graphs/historygraphitem.h"
#include "metering/imagefx/imagefx.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/render/fadermeterclipitem.h"
#include "metering/render/knobface.h"
#include "metering/render/meterclipitem.h"
#include "metering/render/minimetergroupitem.h"
#include "metering/render/renderbaseitem.h"
#include "metering/rtagraph/rtabarsitem.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "metering/surface/surfaceoptionsdriver.h"
#include "metering/units/unitshelper.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "processing/dynamics/compcurve.h"
#include "processing/dynamics/compcurveitem.h"
#include "processing/dynamics/compholder.h"
#include "processing/dynamics/gateholder.h"
#include "processing/dynamics/sidechain.h"
#include "processing/eq/geqfaderbank.h"
#include "processing/eq/hpfholders.h"
#include "processing/eq/peqbands.h"
#include "processing/eq/peqdriverinterface.h"
#include "processing/eq/peqgraphitem.h"
#include "processing/eq/peqholder.h"
#include "processing/fx/dyneqholder.h"
#include "processing/fx/fxholder.h"
#include "processing/fx/mbccurveitem.h"
#include "processing/fx/mbcgraph.h"
#include "processing/fx/mbcholder.h"
#include "processing/holders/channelsourceholder.h"
#include "processing/holders/geqholder.h"
#include "processing/holders/preampholder.h"
#include "processing/holders/preampmodelholder.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "processing/holders/surfaceoptionsholder.h"
#include "protocol/wire/types.h"
#include "routing/fx/fxbackpanel.h"
#include "routing/iopatch/iopatchmanager.h"
#include "routing/iopatch/paflsoftkeyleddriver.h"
#include "routing/iopatch/setupdrivermodels.h"
#include "routing/sends/routingholders.h"
#include "routing/sends/sendpackages.h"
#include "scenes/filters/scenefilterholder.h"
#include "scenes/manager/scenemanager.h"
#include "services/connection/connectionmanager.h"
#include "services/connection/unitfindermodel.h"
#include "services/files/fileio.h"
#include "services/gui/devdriver.h"
#include "services/gui/dummywebview.h"
#include "services/gui/editorsettings.h"
#include "services/gui/guisettings.h"
#include "services/gui/mainactivity.h"
#include "services/gui/menumanager.h"
#include "services/gui/uint32.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/settings/persistentsetting.h"
#include "services/update/globalflashtimer.h"
#include "services/users/qmluserpermission.h"
#include "services/users/user.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showmanager.h"
#include "shows/sync/syncmanager.h"
#include "usb/recorder/kxusbdrivedriver.h"
#include "usb/recorder/usbconfigmanager.h"

// The documents of the console family name lists of points by this type.  A
// point is a value, not an object, so no such list is ever made: the list is
// declared only and its pointer registered as an opaque name.
template <>
class QQmlObjectListModel<QPointF>;
// Qt's meta-type code normally insists that the class behind a pointer is complete, and this list
// never is. The macro lifts that demand for this one pointer type. It has to stand at global scope
// and ahead of the qRegisterMetaType call for the same pointer in RegisterQmlTypes, which would
// not compile without it.
Q_DECLARE_OPAQUE_POINTER(QQmlObjectListModel<QPointF>*)

namespace
{
// Adapts Instance, called without arguments, to the callback form that a QML singleton
// registration expects. The engine calls it when a document first needs the singleton, not while
// the types are being registered, so registering does not create the settings object. Neither
// engine argument is used: whichever engine asks, the answer comes from Instance.
cPersistentLocalSettings* PersistentLocalSettingsProvider(QQmlEngine*, QJSEngine*)
{
    return cPersistentLocalSettings::Instance();
}
}  // namespace

// Works through plain value names, singletons, uncreatable types, list pointers and finally mostly
// creatable types. When adding a class, choose the helper by who makes the objects:
// QmlRegisterUncreatable if C++ hands them to the documents, QmlRegisterCreatable if a document
// writes them as elements.
void RegisterCommonQmlTypes()
{
    // The template argument is the C++ type and the string is the name Qt finds it by at run time.
    // Signatures are compared as text, so a signal parameter spelled UWORD is looked up under
    // exactly that name.
    qRegisterMetaType<UWORD>("UWORD");
    qRegisterMetaType<SWORD>("SWORD");
    qRegisterMetaType<UBYTE>("UBYTE");
    // A second name for the type already registered as SWORD. Both spellings lead to the same C++
    // type, so a signature may use either one.
    qRegisterMetaType<SWORD>("GAIN");
    // Structures stored by value in the meta-type system need a public default constructor, copy
    // constructor and destructor. Removing one of these from sNVSoftKey would break this call.
    qRegisterMetaType<sNVSoftKey>("sNVSoftKey");
    qRegisterMetaType<sNVSoftRotary>("sNVSoftRotary");
    qRegisterMetaType<ULONG>("ULONG");
    qRegisterMetaType<sNVRouting>("sNVRouting");
    qRegisterMetaType<u64>("u64");

    RegisterImageFXSingleton();
    // This singleton lives in a module of its own instead of TDQml: a document imports
    // MainActivitySingleton 1.0 and then uses the name MainActivity. The function is passed, not
    // called, so the object is fetched only when an engine asks for it.
    qmlRegisterSingletonType<cMainActivity>("MainActivitySingleton", 1, 0, "MainActivity", &cMainActivity::QmlInstance);
    qmlRegisterSingletonType<cConnectionInterface>("ConnectionInterfaceSingleton", 1, 0, "ConnectionInterface",
                                                   &cConnectionInterface::QmlInstance);
    // Here the provider is the local function above, where the neighbouring singletons pass their
    // class's own QmlInstance.
    qmlRegisterSingletonType<cPersistentLocalSettings>("PersistentLocalSettingsSingleton", 1, 0,
                                                       "PersistentLocalSettings", &PersistentLocalSettingsProvider);
    qmlRegisterSingletonType<cGuiSettings>("GuiSettingsSingleton", 1, 0, "GuiSettings", &cGuiSettings::QmlInstance);

    // From here on come types whose objects are supplied by C++. A document can still use such a
    // name to type a property or to reach the class's enumerations; only writing it as an element
    // is refused, with the text from QmlUncreatableReason.
    QmlRegisterUncreatable<cConnectionManager>("ConnectionManager");
    QmlRegisterUncreatable<cConnectionStatus>("ConnectionStatus");
    QmlRegisterUncreatable<cSessionInfo>("SessionInfo");
    QmlRegisterUncreatable<cUnitFinderModel>("UnitFinderModel");
    QmlRegisterUncreatable<cSelectionManager>("SelectionManager");
    QmlRegisterUncreatable<cQtGlobalFlashTimer>("QtGlobalFlashTimer");
    QmlRegisterUncreatable<cChannel>("Channel");
    QmlRegisterUncreatable<cAudioChannel>("AudioChannel");
    QmlRegisterUncreatable<cMainLRChannel>("MainLRChannel");
    QmlRegisterUncreatable<cFXChannel>("FXChannel");
    QmlRegisterUncreatable<cCCDriver>("CCDriver");
    QmlRegisterUncreatable<cNonLinearCCDriver>("NonLinearCCDriver");
    QmlRegisterUncreatable<cParamDriver>("ParamDriver");
    QmlRegisterUncreatable<cQtUserPermissionManager>("QtUserPermissionManager");
    QmlRegisterUncreatable<cQtUser>("QtUser");
    QmlRegisterUncreatable<cQtGangManager>("QtGangManager");
    // An interface can be published this way because uncreatable registration never constructs the
    // class. Here the QML name keeps the "Qt" of the C++ name, while iQtMenuItemInterface further
    // down loses it, so look a name up instead of deriving it from the class.
    QmlRegisterUncreatable<iQtValueDriverInterface>("QtValueDriverInterface");
    QmlRegisterUncreatable<iQtWideValueInterface>("QtWideValueInterface");
    QmlRegisterUncreatable<cQtColorProxy>("QtColorProxy");
    QmlRegisterUncreatable<cQtPreampParamDriver>("QtPreampParamDriver");
    QmlRegisterUncreatable<cMeteringDriver>("MeteringDriver");
    QmlRegisterUncreatable<cQtMuteGroupBfAssignDriver>("QtMuteGroupBfAssignDriver");
    QmlRegisterUncreatable<cQtMuteAssertBitField>("QtMuteAssertBitField");
    QmlRegisterUncreatable<cQtPEQWidthSliderTranslator>("QtPEQWidthSliderTranslator");
    QmlRegisterUncreatable<cQtDriverValueTranslator>("QtDriverValueTranslator");
    QmlRegisterUncreatable<cQtDiagnosticsDriver>("QtDiagnosticsDriver");
    QmlRegisterUncreatable<cQtKXUSBDriveDriver>("QtKXUSBDriveDriver");
    QmlRegisterUncreatable<cSurfaceOptionsDriverHolder>("SurfaceOptionsDriverHolder");
    QmlRegisterUncreatable<cQtSurfaceOptionsDriver>("QtSurfaceOptionsDriver");
    // The same class a second time, as the landed order has it.
    QmlRegisterUncreatable<cSurfaceOptionsDriverHolder>("SurfaceOptionsDriverHolder");

    // There is no class to use as a template argument here, only a meta-object, so the TDQml
    // helper does not fit and the reason is given in place. Documents import the separate module
    // KXDriveGlobal 1.0 and read the enumeration values through the name KXDriveGlobal.
    qmlRegisterUncreatableMetaObject(KXDriveGlobal::staticMetaObject, "KXDriveGlobal", 1, 0, "KXDriveGlobal",
                                     QStringLiteral("Error: only enums"));
    // Registered under the short name, without the KXDriveGlobal scope. The call above makes the
    // values readable in documents; this one lets the enumeration itself be found by name as a
    // meta-type.
    qRegisterMetaType<KXDriveGlobal::eUsbAudioState>("eUsbAudioState");

    // The QML name drops the "cQt" prefix, and the reason table is keyed by that shorter form, so
    // this type gets its own text and not the generic sentence.
    QmlRegisterUncreatable<cQtStereoUSBDriver>("StereoUSBDriver");
    QmlRegisterUncreatable<cQtMultiUSBDriver>("MultiUSBDriver");
    QmlRegisterUncreatable<cSelectedAudioChannelDriverHolder>("SelectedAudioChannelDriverHolder");
    QmlRegisterUncreatable<cCompDriverHolder>("CompDriverHolder");
    QmlRegisterUncreatable<cGateDriverHolder>("GateDriverHolder");
    QmlRegisterUncreatable<cGEQDriverHolder>("GEQDriverHolder");
    QmlRegisterUncreatable<cPEQDriverHolder>("PEQDriverHolder");
    QmlRegisterUncreatable<cHPFDriverHolder>("HPFDriverHolder");
    QmlRegisterUncreatable<cAMMSideChainDriverHolder>("AMMSideChainDriverHolder");
    QmlRegisterUncreatable<cPreampDriverHolder>("PreampDriverHolder");
    QmlRegisterUncreatable<cChannelSourceDriverHolder>("ChannelSourceDriverHolder");
    QmlRegisterUncreatable<cRTAManager>("RTAManager");
    QmlRegisterUncreatable<cQtInsertDriver>("QtInsertDriver");
    QmlRegisterUncreatable<cUnitsHelper>("UnitsHelper");
    QmlRegisterUncreatable<cChannelManager>("ChannelManager");
    QmlRegisterUncreatable<cFontSettings>("FontSettings");
    QmlRegisterUncreatable<cMenuModel>("MenuModel");
    QmlRegisterUncreatable<cMenuItemInterfaceModel>("MenuItemInterfaceModel");
    QmlRegisterUncreatable<iQtMenuItemInterface>("MenuItemInterface");
    QmlRegisterUncreatable<cSceneMenuItem>("SceneMenuItem");
    QmlRegisterUncreatable<cPersistentSettingBool>("PersistentSettingBool");
    QmlRegisterUncreatable<cPersistentSettingInt>("PersistentSettingInt");
    QmlRegisterUncreatable<cPersistentSettingString>("PersistentSettingString");

    // The string is not the C++ spelling of the pointer type but a separate name for it. Code that
    // looks the type up by text must use cPEQDriverInterfacePtr to match this entry.
    qRegisterMetaType<cPEQDriverInterface*>("cPEQDriverInterfacePtr");
    // A property that returns a list model carries a pointer to a template instance, and each
    // instance is a distinct type that needs its own entry. Registering the list for cChannel does
    // nothing for the lists below it. The string repeats the C++ spelling so that it matches the
    // property's declared type.
    qRegisterMetaType<QQmlObjectListModel<cChannel>*>("QQmlObjectListModel<cChannel>*");
    // A list pointer can be registered although its element class has no QML name. Neither
    // function in this file gives one to cDCAChannel or cMuteGroupChannel, so documents reach such
    // elements through the list but cannot name their type.
    qRegisterMetaType<QQmlObjectListModel<cDCAChannel>*>("QQmlObjectListModel<cDCAChannel>*");
    qRegisterMetaType<QQmlObjectListModel<cMuteGroupChannel>*>("QQmlObjectListModel<cMuteGroupChannel>*");
    // The element types of this list and the two after it get their QML names only in
    // RegisterQmlTypes. An application that runs the common layer alone has the list pointers, but
    // not the names SoftKeyChannel, SoftRotaryChannel and MidiChannel.
    qRegisterMetaType<QQmlObjectListModel<cSoftKeyChannel>*>("QQmlObjectListModel<cSoftKeyChannel>*");
    qRegisterMetaType<QQmlObjectListModel<cSoftRotaryChannel>*>("QQmlObjectListModel<cSoftRotaryChannel>*");
    qRegisterMetaType<QQmlObjectListModel<cMidiChannel>*>("QQmlObjectListModel<cMidiChannel>*");
    qRegisterMetaType<QQmlObjectListModel<iQtValueDriverInterface>*>("QQmlObjectListModel<iQtValueDriverInterface>*");
    qRegisterMetaType<QQmlObjectListModel<cQtColorProxy>*>("QQmlObjectListModel<cQtColorProxy>*");
    qRegisterMetaType<QQmlObjectListModel<cParamDriver>*>("QQmlObjectListModel<cParamDriver>*");
    qRegisterMetaType<QQmlObjectListModel<cMeteringDriver>*>("QQmlObjectListModel<cMeteringDriver>*");
    qRegisterMetaType<QQmlObjectListModel<cCCDriver>*>("QQmlObjectListModel<cCCDriver>*");

    // Types from here on are mostly written as elements in the documents, so the engine constructs
    // them. Giving one of these classes a constructor with required arguments would stop its
    // registration from compiling.
    QmlRegisterCreatable<cMBCLogGraph>("MBCLogGraph");
    QmlRegisterCreatable<cMBCBackEnd>("MBCBackEnd");
    QmlRegisterCreatable<cMBCQmlBand>("MBCQmlBand");
    QmlRegisterCreatable<cPEQQmlBackEnd>("PEQQmlBackEnd");
    // The base is registered so that documents can refer to it by name, but only the concrete
    // PEQQmlBand on the next line can be written as an element.
    QmlRegisterUncreatable<cPEQQmlBandBase>("PEQQmlBandBase");
    QmlRegisterCreatable<cPEQQmlBand>("PEQQmlBand");
    QmlRegisterCreatable<cDynEqBand>("DynEqBand");
    QmlRegisterCreatable<cHPFQmlBand>("HPFQmlBand");
    QmlRegisterCreatable<cQmlFloatTranslator>("QmlFloatTranslator");
    // An uncreatable type among creatable ones: its objects come from C++, and the pointer to a
    // list of them is registered further down.
    QmlRegisterUncreatable<cPEQScaleText>("PEQScaleText");
    QmlRegisterCreatable<cCompQmlBackEnd>("CompQmlBackEnd");
    QmlRegisterCreatable<cCompCurveItem>("CompCurveItem");
    QmlRegisterCreatable<cMBCCurveItem>("MBCCurveItem");
    // The QML name leaves out the "Item" ending of the class, as it does for KnobFace below and
    // RTABars in the other function, while CompCurveItem and MeterClipItem keep it.
    QmlRegisterCreatable<cGEQFaderBankItem>("GEQFaderBank");
    QmlRegisterCreatable<cMeterClipItem>("MeterClipItem");
    QmlRegisterCreatable<cFaderMeterClipItem>("FaderMeterClipItem");
    QmlRegisterCreatable<cKnobFaceItem>("KnobFace");
    qRegisterMetaType<QQmlObjectListModel<cCustomStripType>*>("QQmlObjectListModel<cCustomStripType>*");
    QmlRegisterUncreatable<cCustomStripType>("CustomStripType");
    // Unlike eUsbAudioState, this enumeration is registered with its class scope, so a lookup by
    // name has to include the "cCustomStripType::" part.
    qRegisterMetaType<cCustomStripType::eCustomStripTypeId>("cCustomStripType::eCustomStripTypeId");
    qRegisterMetaType<QQmlObjectListModel<cPEQScaleText>*>("QQmlObjectListModel<cPEQScaleText>*");
    // Only the list pointer is registered for cMenuItem. The class has no QML name in this file,
    // whereas iQtMenuItemInterface on the next line has both a list pointer and a name.
    qRegisterMetaType<QQmlObjectListModel<cMenuItem>*>("QQmlObjectListModel<cMenuItem>*");
    qRegisterMetaType<QQmlObjectListModel<iQtMenuItemInterface>*>("QQmlObjectListModel<iQtMenuItemInterface>*");
    // Documents create their own permission objects, whereas the permission manager registered
    // above is uncreatable and has to be handed to them.
    QmlRegisterCreatable<cQmlUserPermission>("QmlUserPermission");
    // The helper always registers into TDQml, so this type, which has its own module IOSWebView,
    // calls Qt directly. A document that imports IOSWebView 1.0 and writes an IOSWebView element
    // gets a cDummyWebView.
    qmlRegisterType<cDummyWebView>("IOSWebView", 1, 0, "IOSWebView");
}

// One call to this is enough for this application, because it includes the common layer. A type
// that the other applications of the family also need belongs in RegisterCommonQmlTypes; added
// here, it would be unknown to an application that runs only the common layer.
void RegisterQmlTypes()
{
    RegisterCommonQmlTypes();

    // The registered name differs from the class: sQtSrcInfo is found as "sSrcInfo", so a text
    // lookup with the C++ name does not match this entry.
    qRegisterMetaType<sQtSrcInfo>("sSrcInfo");
    QmlRegisterUncreatable<cMenuManager>("MenuManager");
    QmlRegisterUncreatable<cIndicatorManager>("IndicatorManager");
    QmlRegisterUncreatable<cMixerConfigManager>("MixerConfigManager");
    QmlRegisterUncreatable<cSceneManager>("SceneManager");
    QmlRegisterUncreatable<cShowManager>("ShowManager");
    QmlRegisterUncreatable<cSyncManager>("SyncManager");
    QmlRegisterUncreatable<cFileIO>("FileIO");
    QmlRegisterUncreatable<cQtWorkingFSManager>("QtWorkingFSManager");
    QmlRegisterUncreatable<cKXLibraryQmlHelper>("KXLibraryQmlHelper");
    QmlRegisterUncreatable<cLibSelection>("LibSelection");
    QmlRegisterUncreatable<cLibraryManager>("LibraryManager");
    QmlRegisterUncreatable<cLibraryFxModel>("LibraryFxModel");
    QmlRegisterUncreatable<cQtFXPresetNameDriver>("QtFXPresetNameDriver");
    // These channel types add to Channel, AudioChannel, MainLRChannel and FXChannel from the
    // common layer. MidiChannel, SoftKeyChannel and SoftRotaryChannel complete the list pointers
    // registered there.
    QmlRegisterUncreatable<cInputChannel>("InputChannel");
    QmlRegisterUncreatable<cMixChannel>("MixChannel");
    QmlRegisterUncreatable<cMidiChannel>("MidiChannel");
    QmlRegisterUncreatable<cSoftKeyChannel>("SoftKeyChannel");
    QmlRegisterUncreatable<cSoftRotaryChannel>("SoftRotaryChannel");
    QmlRegisterUncreatable<cAmmChannel>("AmmChannel");
    QmlRegisterUncreatable<cQtTapTempoTimer>("QtTapTempoTimer");
    QmlRegisterUncreatable<cQtPaflSoftKeyLedDriver>("QtPaflSoftKeyLedDriver");
    QmlRegisterUncreatable<cQtIOPatchDriver>("QtIOPatchDriver");
    QmlRegisterUncreatable<cQtFxBackPanelDriver>("QtFxBackPanelDriver");
    QmlRegisterUncreatable<cCopyPasteResetDriver>("CopyPasteResetDriver");
    QmlRegisterUncreatable<cQtMonitorFaderModeDriver>("QtMonitorFaderModeDriver");
    // The class published is the base of the filter drivers, but documents see it as
    // QtSceneFilterDriver, without the "Base" ending. Searching the documents for the C++ name
    // will therefore not find its uses.
    QmlRegisterUncreatable<cQtSceneFilterDriverBase>("QtSceneFilterDriver");
    QmlRegisterUncreatable<cSceneFilterDriverHolder>("SceneFilterDriverHolder");
    QmlRegisterUncreatable<cQtSoftKeyRecallDriver>("QtSoftKeyRecallDriver");
    QmlRegisterUncreatable<cRoutingSettingsDriverHolder>("RoutingSettingsDriverHolder");
    QmlRegisterUncreatable<cFXDriverHolder>("FXDriverHolder");
    QmlRegisterUncreatable<cPreampModelDriverHolder>("PreampModelDriverHolder");
    QmlRegisterUncreatable<cDynEQDriverHolder>("DynEQDriverHolder");
    QmlRegisterUncreatable<cMBCDriverHolder>("MBCDriverHolder");
    QmlRegisterUncreatable<cChannelDragWrapper>("ChannelDragWrapper");
    // The wrapper needs both calls: the one above gives documents the type name, and this one lets
    // a property hand over a list of wrappers.
    qRegisterMetaType<QQmlObjectListModel<cChannelDragWrapper>*>("QQmlObjectListModel<cChannelDragWrapper>*");
    QmlRegisterUncreatable<cUSBConfigManager>("USBConfigManager");
    QmlRegisterUncreatable<cInsertDriverHolder>("InsertDriverHolder");
    QmlRegisterUncreatable<cQtLayerManager>("QtLayerManager");
    QmlRegisterUncreatable<cQtAmmManager>("QtAmmManager");
    QmlRegisterUncreatable<cIOPatchManager>("IOPatchManager");
    // This names the model itself. Its element class, cIOPatchModelElement, appears below only as
    // a list pointer and gets no QML name.
    QmlRegisterUncreatable<cIOPatchModel>("IOPatchModel");
    QmlRegisterUncreatable<cSetupDriverModels>("SetupDriverModels");
    QmlRegisterUncreatable<cSigGenDriverModel>("SigGenDriverModel");
    QmlRegisterUncreatable<cPaflSetupDriverModel>("PaflSetupDriverModel");
    QmlRegisterUncreatable<cEditorSettings>("EditorSettings");
    QmlRegisterUncreatable<cSideChainDriverPackage>("SideChainDriverPackage");
    QmlRegisterUncreatable<cParallelPathDriverPackage>("ParallelPathDriverPackage");
    QmlRegisterUncreatable<cQtSceneFilterManager>("QtSceneFilterManager");
    // The QML name has nothing in common with the class name cQMLPointList, so this line is the
    // only link between the two when tracing a document's MBCPointList back to C++.
    QmlRegisterUncreatable<cQMLPointList>("MBCPointList");
    // Compiles only because of the opaque pointer declaration at the top of the file. It makes the
    // pointer's type name known and nothing more: the class has no definition, so nothing can be
    // read through such a pointer.
    qRegisterMetaType<QQmlObjectListModel<QPointF>*>("QQmlObjectListModel<QPointF>*");
    QmlRegisterCreatable<cHistoryGraphItem>("HistoryGraphItem");
    QmlRegisterCreatable<cMiniMeterGroupItem>("MiniMeterGroupItem");
    qRegisterMetaType<QQmlObjectListModel<cProcessingType>*>("QQmlObjectListModel<cProcessingType>*");
    QmlRegisterUncreatable<cProcessingType>("ProcessingType");
    // The enumeration needs its own entry, since registering the class for QML does not register
    // the enumeration as a meta-type under this scoped name.
    qRegisterMetaType<cProcessingType::eProcessingTypeId>("cProcessingType::eProcessingTypeId");
    QmlRegisterUncreatable<cRoutingDriverPackage>("RoutingDriverPackage");
    QmlRegisterUncreatable<cMatrixSourceDriverHolder>("MatrixSourceDriverHolder");
    QmlRegisterUncreatable<cRoutingChannelSendDriverHolder>("RoutingChannelSendDriverHolder");
    // One of the names listed in the reason table: trying to create it reports "This type should
    // not be created in qml".
    QmlRegisterUncreatable<cHistoryMeteringDriver>("HistoryMeteringDriver");
    qRegisterMetaType<QQmlObjectListModel<cRtaHighestDriver>*>("QQmlObjectListModel<cRtaHighestDriver>*");
    qRegisterMetaType<QQmlObjectListModel<cIOPatchModelElement>*>("QQmlObjectListModel<cIOPatchModelElement>*");
    qRegisterMetaType<QQmlObjectListModel<cRoutingDriverPackage>*>("QQmlObjectListModel<cRoutingDriverPackage>*");
    QmlRegisterUncreatable<cSoftKeyManager>("SoftKeyManager");
    QmlRegisterUncreatable<cSoftRotaryManager>("SoftRotaryManager");
    // The table key is SoftKeyDriver, the QML name given here. Under the name QtSoftKeyDriver the
    // lookup would miss and produce the generic sentence.
    QmlRegisterUncreatable<cQtSoftKeyDriver>("SoftKeyDriver");
    QmlRegisterUncreatable<cQtDevDriver>("QtDevDriver");
    QmlRegisterUncreatable<cRTACoreDriver>("RTACoreDriver");
    // Registered by name only: a document cannot write this render item as an element, but can do
    // so with the RTA items that follow.
    QmlRegisterUncreatable<cQSGRenderBaseItem>("QSGRenderBaseItem");
    // The graph comes as three classes with three QML names, so a document picks the variant by
    // the element it writes and not by setting a property.
    QmlRegisterCreatable<cRTAGraphItemSTD>("RTAGraphItemSTD");
    QmlRegisterCreatable<cRTAGraphItemPEQ>("RTAGraphItemPEQ");
    QmlRegisterCreatable<cRTAGraphItemGEQ>("RTAGraphItemGEQ");
    QmlRegisterCreatable<cRTABarsItem>("RTABars");
    // Both the calculator and the number type are creatable, so documents can declare their own
    // UInt32 objects without C++ supplying them.
    QmlRegisterCreatable<cUInt32Calculator>("UInt32Calculator");
    QmlRegisterCreatable<cUInt32>("UInt32");
}
