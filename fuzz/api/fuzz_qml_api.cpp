// The API QML sees, driven with hostile arguments.  Once per process: the
// application's registration, the console system and the application object
// (settings and data in a temporary folder that is also the working folder),
// the four singletons and one object of each creatable type made by a QML
// document, and every object reachable from them through QObject-valued
// properties (a few levels deep).  Each input is a list of calls: a byte
// picks the object, two more the member (an invokable or public slot of the
// object's own classes, a writable property, or an item's width and
// height), and the next bytes pick each argument from boundary values
// (INT_MIN, INT_MAX, -1, 0, huge floats, NaN, long and odd strings, null and
// other reachable objects).
#include <QDir>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "app/root/qmlregistration.h"
#include "fuzzreader.h"
#include "metering/imagefx/imagefx.h"
#include "services/connection/connectionworld.h"

namespace
{

// Members whose work leaves the process (a browser, a file manager, the
// share sheet) or ends it.
bool Refused(const QByteArray& name)
{
    static const char* const kRefused[] = {"reveal", "Help", "help", "share", "Share", "quit", "exit", "openUrl"};
    for (const char* part : kRefused)
        if (name.contains(part))
            return true;
    return false;
}

struct sMember
{
    QPointer<QObject> object;
    int index;  // method index, or property index when property is set
    bool property;
};

struct sWorld
{
    QTemporaryDir folder;
    std::unique_ptr<ConnectionWorld> world;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> document;
    QList<QPointer<QObject>> objects;
    QList<sMember> members;
};

sWorld* gWorld = nullptr;

using fuzz::cReader;

QString String(cReader& in)
{
    static const QString kStrings[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("%1 %2 %%"),
        QStringLiteral("SHOWS"),
        QStringLiteral("SHOW0001"),
        QString(5000, QLatin1Char('x')),
        QStringLiteral("\u00e9\u4e2d\U0001F3B8"),
        QString(QChar(0)),
        QStringLiteral("-1"),
        QStringLiteral("2147483648"),
        QStringLiteral("127.0.0.1"),
        QStringLiteral("Inputs"),
        QStringLiteral(" "),
        QStringLiteral("\n\t\r"),
        QStringLiteral("sub/dir"),
        QStringLiteral("."),
    };
    return kStrings[in.Byte() % std::size(kStrings)];
}

qint64 Integer(cReader& in)
{
    static const qint64 kIntegers[] = {std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max(),
                                       -1,
                                       0,
                                       1,
                                       2,
                                       7,
                                       8,
                                       31,
                                       32,
                                       100,
                                       255,
                                       256,
                                       65535,
                                       65536,
                                       -32768,
                                       std::numeric_limits<int>::max() - 1,
                                       std::numeric_limits<int>::min() + 1};
    const unsigned pick = in.Byte();
    return pick < 2 * std::size(kIntegers) ? kIntegers[pick % std::size(kIntegers)] : qint64(pick - 64);
}

double Real(cReader& in)
{
    static const double kReals[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    1.8e11,
                                    -1.8e11,
                                    1e308,
                                    -1e308,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    3.4e38,
                                    1e-310,
                                    2147483648.0,
                                    -2147483649.0};
    return kReals[in.Byte() % std::size(kReals)];
}

QObject* Object(cReader& in)
{
    const unsigned pick = in.Word();
    if (pick % 4 == 0 || gWorld->objects.isEmpty())
        return nullptr;
    return gWorld->objects.at(int(pick % unsigned(gWorld->objects.size()))).data();
}

// A value of the given type chosen by the input; invalid when the type is
// not one QML can pass.
QVariant Argument(cReader& in, QMetaType type)
{
    switch (type.id())
    {
        case QMetaType::Bool: return QVariant(in.Byte() % 2 == 1);
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        {
            QVariant v(Integer(in));
            v.convert(type);
            return v;
        }
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
        {
            QVariant v(quint64(Integer(in)));
            v.convert(type);
            return v;
        }
        case QMetaType::Double: return QVariant(Real(in));
        case QMetaType::Float: return QVariant(float(Real(in)));
        case QMetaType::QString: return QVariant(String(in));
        case QMetaType::QByteArray: return QVariant(String(in).toUtf8());
        case QMetaType::QUrl:
            // Only inside the temporary folder: nothing outside it is touched.
            return QVariant(QUrl::fromLocalFile(gWorld->folder.path() + '/' + String(in)));
        case QMetaType::QColor:
        case QMetaType::QPointF:
        case QMetaType::QSizeF:
        case QMetaType::QRectF:
        {
            QVariant v(String(in));
            return v.convert(type) ? v : QVariant(type);
        }
        case QMetaType::QVariant:
        {
            switch (in.Byte() % 4)
            {
                case 0: return QVariant::fromValue(QVariant(Integer(in)));
                case 1: return QVariant::fromValue(QVariant(Real(in)));
                case 2: return QVariant::fromValue(QVariant(String(in)));
                default: return QVariant::fromValue(QVariant());
            }
        }
        default: break;
    }
    if (type.flags() & QMetaType::PointerToQObject)
    {
        QObject* object = Object(in);
        const QMetaObject* wanted = type.metaObject();
        if (object && wanted && !object->metaObject()->inherits(wanted))
            object = nullptr;
        QVariant v = QVariant::fromValue(object);
        v.convert(type);
        return v;
    }
    if (type.flags() & QMetaType::IsEnumeration)
    {
        // One of the type's own values: an int outside the enumeration is
        // undefined in C++ before any of our code runs (see the README).
        const QMetaObject* scope = type.metaObject();
        QByteArray name = type.name();
        name = name.mid(name.lastIndexOf(':') + 1);
        const int at = scope ? scope->indexOfEnumerator(name.constData()) : -1;
        if (at < 0)
            return QVariant();
        const QMetaEnum values = scope->enumerator(at);
        if (values.keyCount() == 0)
            return QVariant();
        QVariant v(values.value(int(in.Byte() % unsigned(values.keyCount()))));
        v.convert(type);
        return v;
    }
    return QVariant();
}

bool Callable(const QMetaMethod& method)
{
    if (method.access() != QMetaMethod::Public || Refused(method.name()))
        return false;
    if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
        return false;
    for (int i = 0; i < method.parameterCount(); ++i)
    {
        cReader none(nullptr, 0);
        if (!Argument(none, method.parameterMetaType(i)).isValid())
            return false;
    }
    return true;
}

void Collect(QObject* root, int depth, QSet<QObject*>& seen)
{
    if (!root || seen.contains(root) || seen.size() > 400)
        return;
    seen.insert(root);
    gWorld->objects.append(root);
    const QMetaObject* meta = root->metaObject();
    // The members of the object's own classes, not those of QObject or of
    // Qt Quick's items.
    const QMetaObject* base =
        qobject_cast<QQuickItem*>(root) ? &QQuickItem::staticMetaObject : &QObject::staticMetaObject;
    for (int i = base->methodCount(); i < meta->methodCount(); ++i)
        if (Callable(meta->method(i)))
            gWorld->members.append({root, i, false});
    // An item's size too: a layout or a binding may give it any.
    if (qobject_cast<QQuickItem*>(root))
        for (const char* size : {"width", "height"})
            gWorld->members.append({root, meta->indexOfProperty(size), true});
    for (int i = base->propertyCount(); i < meta->propertyCount(); ++i)
    {
        const QMetaProperty p = meta->property(i);
        if (p.isWritable() && !Refused(p.name()))
        {
            cReader none(nullptr, 0);
            if (Argument(none, p.metaType()).isValid())
                gWorld->members.append({root, i, true});
        }
        if (depth > 0 && (p.metaType().flags() & QMetaType::PointerToQObject))
            Collect(p.read(root).value<QObject*>(), depth - 1, seen);
    }
}

void Call(const sMember& member, cReader& in)
{
    QObject* object = member.object.data();
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    if (member.property)
    {
        const QMetaProperty p = meta->property(member.index);
        p.write(object, Argument(in, p.metaType()));
        return;
    }
    const QMetaMethod method = meta->method(member.index);
    QVariant values[10];
    QByteArray names[10];
    QGenericArgument args[10];
    for (int i = 0; i < method.parameterCount() && i < 10; ++i)
    {
        values[i] = Argument(in, method.parameterMetaType(i));
        names[i] = method.parameterTypeName(i);
        args[i] = QGenericArgument(names[i].constData(), values[i].constData());
    }
    QVariant result(method.returnMetaType());
    QGenericReturnArgument ret;
    if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void)
        ret = QGenericReturnArgument(method.typeName(), result.data());
    method.invoke(object, Qt::DirectConnection, ret, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                  args[7], args[8], args[9]);
}

const char kDocument[] = R"(
import QtQuick
import TDQml 1.0
import ConnectionInterfaceSingleton 1.0
import GuiSettingsSingleton 1.0
import MainActivitySingleton 1.0
import PersistentLocalSettingsSingleton 1.0
Item {
    property var singletons: [ConnectionInterface, GuiSettings, MainActivity, PersistentLocalSettings]
    QmlFloatTranslator {}
    MeterClipItem {}
    FaderMeterClipItem {}
    QmlUserPermission {}
    HistoryGraphItem {}
    MiniMeterGroupItem {}
    RTAGraphItemSTD { id: std }
    RTAGraphItemPEQ {}
    RTAGraphItemGEQ {}
    RTABars { graphItem: std }
    MBCLogGraph {}
    MBCBackEnd { id: mbc; allowSizeChanges: true; bandList: [MBCQmlBand {}, MBCQmlBand { bandIndex: 1 }] }
    MBCCurveItem { points: mbc.grPoints }
    PEQQmlBackEnd { allowSizeChanges: true }
    PEQQmlBand {}
    DynEqBand {}
    HPFQmlBand {}
    CompQmlBackEnd {}
    CompCurveItem {}
    GEQFaderBank {}
    KnobFace {}
}
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication app(*argc, *argv);
    gWorld = new sWorld;
    // The world lives as long as the process; its folder goes with the exit
    // the fuzzer makes once its runs are done.
    std::atexit([] { gWorld->folder.remove(); });
    if (!ConnectionWorld::PrepareSettingsStore(gWorld->folder))
        std::abort();
    qputenv("XDG_DATA_HOME", (gWorld->folder.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (gWorld->folder.path() + "/cache").toUtf8());
    QDir::setCurrent(gWorld->folder.path());
    RegisterQmlTypes();
    gWorld->world = std::make_unique<ConnectionWorld>();
    gWorld->engine = std::make_unique<QQmlEngine>();
    AddImageFXProvider(*gWorld->engine);
    QQmlComponent component(gWorld->engine.get());
    component.setData(kDocument, QUrl(QStringLiteral("qrc:/fuzz.qml")));
    gWorld->document.reset(component.create());
    if (!gWorld->document)
    {
        qCritical("%s", qPrintable(component.errorString()));
        std::abort();
    }
    QSet<QObject*> seen;
    for (const QVariant& singleton : gWorld->document->property("singletons").toList())
        Collect(singleton.value<QObject*>(), 3, seen);
    for (QObject* child : gWorld->document->children())
        Collect(child, 2, seen);
    qInfo("fuzz_qml_api: %lld objects, %lld members", qlonglong(gWorld->objects.size()),
          qlonglong(gWorld->members.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cReader in(data, size);
    for (int calls = 0; calls < 8 && !in.AtEnd(); ++calls)
    {
        const unsigned pick = in.Word();
        Call(gWorld->members.at(int(pick % unsigned(gWorld->members.size()))), in);
    }
    QCoreApplication::processEvents();
    return 0;
}
