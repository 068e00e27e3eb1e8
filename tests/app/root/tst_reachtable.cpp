// Every settable value the channels, the processing holders, the FX unit,
// the mixer setup and the recorder offer can be set from a page.  The table
// (reachtable.tsv beside this file) names, for each driver property (a
// parameter driver, a fader or other continuous driver, a switch driver, or
// a list of them), the control of the running main document that writes
// it, found by its object name on the page that shows it; moving that
// control must change the driver's value.  A driver no page should write (a
// meter, a lamp, a read-only report, a value shown through another driver
// of the same parameter) has its reason in the same table.  The driver
// properties are found through the objects' meta-objects, so a new driver
// property without a row, or a row without its property, fails the test.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QSettings>
#include <QStyleHints>
#include <QTest>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "mainworldcase.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "services/gui/menumanager.h"
#include "support/hubfixture.h"

namespace
{
// One row: the property ("Class::property", the class that declares it),
// where its control is (empty for none), the control's object name path,
// and the reason when no page writes it (empty when a control does).
struct sReach
{
    QString mProperty;
    QString mPlace;
    QString mControl;
    QString mReason;
};

// Places (see tst_reachtable::Show):
//   strips        the mixing page's strips, Main LR as the mix
//   strips@aux    the same with aux 1 as the mix (sends on faders)
//   bank:NAME     the strips of the bank NAME
//   tab:CH:TAB    the editor on channel CH (input, aux, group, main,
//                 fxreturn) at its tab TAB
//   comp:N        input 1's Compressor tab with compressor model N
//   valve         input 1's Preamp tab with the preamp model's tube stage
//   fx:N          FX return 1's FX Unit tab running FX program type N
//   fxback        FX return 1's back panel
//   options:BANK:STRIP  a strip's own settings (name, colour, assignments),
//                 its strip shown in BANK (empty: the inputs)
//   safes         the Scenes page's safes
//   routing:CH[:PREP]  the Routing page of channel CH [after a tap on PREP]
//   midi          the first custom strip, MIDI 1 its first strip
//   setup:OPEN:PAGE  a Setup page (OPEN its button)
//   listen:main   Setup's master fader mode at listen level, the strips
//   recorder      Utility's KX Drive page
//   amm[:sc]      Utility's AMM page [with its side chain]
//   insert        input 1's Insert tab with an insert that can be bypassed
//                 (a link-port send and a local return)
// A control "A|B>C" is C after a tap on A (and, when that left the value,
// C after a tap on B): a choice applied with a button, or a band chosen
// before its knob; "A|B>" is A, then B.
//
// The rows of reachtable.tsv, read once: one row a line, its fields
// separated by tabs (property, place, control: a row a control writes;
// property, two empty fields, reason: a row no page writes); lines that
// start with '#' and empty lines are comments.  A file that cannot be read,
// or a line of another shape, ends the test with its line number.
const std::vector<sReach>& Table()
{
    static const std::vector<sReach> rows = []
    {
        QFile file(QStringLiteral(NORVIK_REACH_TABLE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("The reach table %s cannot be read", NORVIK_REACH_TABLE);
        std::vector<sReach> out;
        int number = 0;
        while (!file.atEnd())
        {
            ++number;
            const QString line = QString::fromUtf8(file.readLine()).remove('\n');
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList field = line.split('\t');
            if (field.size() != 3 && field.size() != 4)
                qFatal("%s:%d: %lld fields, not 3 or 4", NORVIK_REACH_TABLE, number, qlonglong(field.size()));
            out.push_back({field[0], field[1], field[2], field.value(3)});
        }
        return out;
    }();
    return rows;
}

// A property whose value is a driver or a list of drivers.
bool IsDriverType(const QMetaProperty& p)
{
    const QByteArray name = p.typeName();
    if (name.startsWith("QQmlObjectListModel<") && !name.contains("Metering"))
        return true;
    const QMetaObject* type = p.metaType().metaObject();
    if (!type)
        return false;
    for (const char* base : {"iQtValueDriverInterface", "cCCDriver", "cNonLinearCCDriver", "cQtWideValueDriver"})
        for (const QMetaObject* at = type; at; at = at->superClass())
            if (qstrcmp(at->className(), base) == 0)
                return true;
    return false;
}

// "Class::property" of every driver property each object declares, class
// by class up its meta-object chain.
void DriverProperties(const QObject* object, std::set<QString>& out)
{
    for (const QMetaObject* mo = object->metaObject(); mo && mo != &QObject::staticMetaObject; mo = mo->superClass())
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (IsDriverType(mo->property(i)))
                out.insert(QString::fromLatin1(mo->className()) + "::" + QString::fromLatin1(mo->property(i).name()));
}

// What a driver holds: its value, or for a continuous face its position.
QVariant DriverValue(const QObject* driver)
{
    const QVariant v = driver->property("value");
    return v.isValid() ? v : driver->property("floatValue");
}

}  // namespace

class tst_reachtable : public MainWorldCase
{
    Q_OBJECT

private slots:
    // The table has one row for every driver property of the objects, and
    // none more; every row names either a control or a reason.
    void everyDriverPropertyHasARow()
    {
        QVERIFY(OfflineHome());
        std::set<QString> found;
        for (QObject* object : Owners())
            DriverProperties(object, found);
        std::set<QString> rows;
        QStringList faults;
        for (const sReach& r : Table())
        {
            if (!rows.insert(r.mProperty).second)
                faults << QStringLiteral("%1 has two rows").arg(r.mProperty);
            const bool control = !r.mControl.isEmpty() && !r.mPlace.isEmpty();
            const bool reason = !r.mReason.isEmpty();
            if (control == reason)
                faults << QStringLiteral("%1 needs a control or a reason, not both").arg(r.mProperty);
        }
        for (const QString& p : found)
            if (!rows.count(p))
                faults << QStringLiteral("%1 has no row: name the control that writes it, or why none does").arg(p);
        for (const QString& p : rows)
            if (!found.count(p))
                faults << QStringLiteral("%1 is in the table but no object has it").arg(p);
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

    // Each control of the table, on its page, moves its driver.
    void everyControlMovesItsDriver()
    {
        QVERIFY(OfflineHome());
        (void)Owners();
        QStringList faults;
        int moved = 0;
        // NORVIK_REACH_ONLY=text: only the rows whose property contains it.
        const QString only = qEnvironmentVariable("NORVIK_REACH_ONLY");
        for (const sReach& r : Table())
        {
            if (!r.mReason.isEmpty() || !r.mProperty.contains(only))
                continue;
            const QString fault = Reach(r);
            if (fault.isEmpty())
                ++moved;
            else
                faults << QStringLiteral("%1 (%2 on %3): %4").arg(r.mProperty, r.mControl, r.mPlace, fault);
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " rows failed, listed above"));
        QVERIFY(!only.isEmpty() || moved > 100);
    }

private:
    cConnectionInterface* Root() const { return cConnectionInterface::Instance(); }
    cChannelManager* Channels() const { return Root()->channelManager(); }

    // One object of each class whose drivers the table lists: the channels,
    // the selected channel's holders (an input's and an FX return's), the
    // setup models and the recorder's configuration.
    QList<QObject*> Owners()
    {
        cChannelManager* channels = Channels();
        // An FX channel's selection makes the FX unit's holders.
        Select(channels->fxReturns()->items().at(0));
        Select(channels->inputChannels()->items().at(0));
        return OwnersNow();
    }
    // The same objects, the holders as the selection holds them now.
    QList<QObject*> OwnersNow()
    {
        QList<QObject*> out;
        cChannelManager* channels = Channels();
        out << channels->inputChannels()->items().at(0) << channels->mixChannels()->items().at(0)
            << channels->groupChannels()->items().at(0) << channels->mainLRChannel()
            << channels->matrixChannels()->items().at(0) << channels->fxReturns()->items().at(0)
            << channels->fxSends()->items().at(0) << channels->dcaChannels()->items().at(0)
            << channels->midiChannels()->items().at(0) << channels->muteGroupChannels()->items().at(0);
        QObject* holder = channels->selected()->property("channelDrivers").value<QObject*>();
        const QMetaObject* mo = holder->metaObject();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (QObject* sub = mo->property(i).read(holder).value<QObject*>())
                out << Holders(sub);
        // Input 1's sends (to Main LR, then the aux mixes).
        QObject* sends = channels->inputChannels()->items().at(0)->property("sends").value<QObject*>();
        if (auto* all = sends ? sends->property("allSendList").value<QQmlObjectListModelBase*>() : nullptr)
            for (int i = 0; i < all->count() && i < 2; ++i)
                out << all->get(i);
        QObject* setup = Root()->property("setupDriverModels").value<QObject*>();
        out << setup->property("pafl").value<QObject*>() << setup->property("sigGen").value<QObject*>();
        out << Root()->property("usbConfigManager").value<QObject*>();
        return out;
    }
    // A holder and the holders and packages it holds.
    QList<QObject*> Holders(QObject* holder)
    {
        QList<QObject*> out{holder};
        const QMetaObject* mo = holder->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i)
        {
            const QByteArray type = mo->property(i).typeName();
            if (!type.endsWith("Holder*") && !type.endsWith("Package*") && !type.endsWith("EditorBase*") &&
                type != "cChannelSourceDriverHolder*")
                continue;
            if (QObject* sub = mo->property(i).read(holder).value<QObject*>())
                out << Holders(sub);
        }
        return out;
    }

    void Select(cChannel* channel) { Channels()->selected()->setChannelWithStrip(channel, false); }

    QQuickWindow* OfflineHome()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        if (!window)
            return nullptr;
        if (!QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 10000) || !mWorld->Press("connectButton"))
            return nullptr;
        if (!QTest::qWaitFor([this] { return mWorld->Shown("processingPage"); }, 10000))
            return nullptr;
        return window;
    }

    bool Comes(const char* name) const
    {
        return QTest::qWaitFor([&] { return mWorld->Shown(name); }, 5000);
    }

    // The driver (or list of drivers) a row names, as the objects hold it
    // now.
    QObject* Driver(const QString& property, const QQuickItem* control)
    {
        const QString cls = property.section("::", 0, 0);
        const QByteArray name = property.section("::", 1).toLatin1();
        // The selected channel first: a row on a channel's page means that
        // channel.  Of several objects of the class, the one whose driver
        // the control shows.
        QList<QObject*> owners = OwnersNow();
        owners.prepend(Channels()->selected()->channel());
        QObject* first = nullptr;
        for (QObject* object : owners)
            for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
                if (cls == QLatin1String(mo->className()))
                {
                    QObject* driver = object->property(name).value<QObject*>();
                    if (!first)
                        first = driver;
                    for (const char* face : {"driver", "positionDriver"})
                        if (driver && control && control->property(face).value<QObject*>() == driver)
                            return driver;
                }
        return first;
    }

    // Shows the row's place; empty when it came up, else why not.
    QString Show(const QString& place);
    // Moves the row's control and checks its driver; empty when it moved.
    QString Reach(const sReach& row);
    static void Collect(QObject* parent, const QString& name, QList<QObject*>& out);
    static bool Settled(QQuickItem* item);
    QQuickItem* ShownItem(const QString& path);
};

QString tst_reachtable::Show(const QString& place)
{
    cChannelManager* channels = Channels();
    cMenuManager* menu = Root()->menu();
    const QStringList part = place.split(':');
    // Away from any page over the home page.
    if (mWorld->Shown("setupSubClose"))
        mWorld->Press("setupSubClose");
    if (mWorld->Shown("channelOptionsDone"))
        mWorld->Press("channelOptionsDone");
    if (mWorld->Shown("safesClose"))
        mWorld->Press("safesClose");
    const auto channel = [&](const QString& kind) -> cChannel*
    {
        if (kind == "input")
            return channels->inputChannels()->items().at(0);
        if (kind == "aux")
            return channels->mixChannels()->items().at(0);
        if (kind == "group")
            return channels->groupChannels()->items().at(0);
        if (kind == "main")
            return channels->mainLRChannel();
        if (kind == "fxreturn")
            return channels->fxReturns()->items().at(0);
        return nullptr;
    };
    const auto strips = [&](cChannel* mix)
    {
        if (!mWorld->Press("pageButton_Processing") || !Comes("processingPage"))
            return false;
        Select(channels->inputChannels()->items().at(0));
        menu->setBarPosition(QStringLiteral("top"));
        channels->selected()->setMix(mix);
        // The inputs, not a bank.
        mWorld->Item("processingPage")->setProperty("shownBank", QVariant::fromValue<QObject*>(nullptr));
        return Comes("stripArea");
    };
    const auto tab = [&](cChannel* edited, const QString& name)
    {
        if (!mWorld->Press("pageButton_Processing") || !Comes("processingPage"))
            return false;
        Select(edited);
        menu->setBarPosition(QStringLiteral("bottom"));
        return Comes("processingEditor") && mWorld->Press(qPrintable("tab_" + name));
    };
    // One of the selected channel's holders of drivers.
    const auto holder = [&](const char* name)
    { return channels->selected()->property("channelDrivers").value<QObject*>()->property(name).value<QObject*>(); };
    const auto fxProgram = [&](int type)
    {
        cCMNetLocker lock;
        gCMNetSystem->mNVData->Data().fx[0].progType = UBYTE(type);
        cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, 0, 0, 0);
        gCMNetSystem->mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_LIB_RECALL, 0, msg, nullptr);
    };
    QObject* mode = Root()->property("monitorFaderModeDriver").value<QObject*>();
    mode->setProperty("modeIsListenLevel", part[0] == "listen");

    if (part[0] == "strips" || part[0] == "listen")
        return strips(channels->mainLRChannel()) ? QString() : "no strips";
    if (part[0] == "strips@aux")
        return strips(channel("aux")) ? QString() : "no strips";
    if (part[0] == "bank")
    {
        if (!strips(channels->mainLRChannel()))
            return "no strips";
        QQuickItem* page = mWorld->Item("processingPage");
        for (const QVariant& choice : page->property("bankChoices").toList())
        {
            QObject* bank = choice.value<QObject*>();
            if (bank && bank->property("buttonText").toString() == part[1])
            {
                page->setProperty("shownBank", QVariant::fromValue(bank));
                return QString();
            }
        }
        QStringList names;
        for (const QVariant& choice : page->property("bankChoices").toList())
            if (QObject* bank = choice.value<QObject*>())
                names << bank->property("buttonText").toString();
        return "no bank " + part[1] + " among " + names.join(", ");
    }
    if (part[0] == "tab")
        return tab(channel(part[1]), part[2]) ? QString() : "no tab " + part[2];
    if (part[0] == "valve")
    {
        if (!tab(channel("input"), "Preamp"))
            return "no Preamp tab";
        QObject* model = holder("preampModelDriverHolder");
        if (!model->property("showTubeStageValve").toBool() && !mWorld->Press(ShownItem("preampTab/tubeStageButton")))
            return "no tube stage";
        return QTest::qWaitFor([&] { return model->property("showTubeStageValve").toBool(); }, 2000) ? QString()
                                                                                                     : "no tube stage";
    }
    if (part[0] == "comp")
    {
        if (!tab(channel("input"), "Compressor"))
            return "no Compressor tab";
        holder("compDriverHolder")->property("typeDriver").value<QObject*>()->setProperty("value", part[1].toInt());
        return Comes("compTab") ? QString() : "no Compressor tab";
    }
    if (part[0] == "fx" || part[0] == "fxback")
    {
        fxProgram(part[0] == "fx" ? part[1].toInt() : 35);
        if (!tab(channel("fxreturn"), "FX Unit") || !Comes("fxTab"))
            return "no FX Unit tab";
        QQuickItem* fx = mWorld->Item("fxTab");
        fx->setProperty("backPanelShown", part[0] == "fxback");
        return QString();
    }
    if (part[0] == "options")
    {
        if (part[1].isEmpty() ? !strips(channels->mainLRChannel()) : !Show("bank:" + part[1]).isEmpty())
            return "no strips";
        // A tap selects the strip, another on the selected strip opens its
        // settings.
        const QByteArray name = ("strip_" + part[2] + "/selectArea").toLatin1();
        for (int tap = 0; tap < 2; ++tap)
        {
            if (tap > 0)
                QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
            if (!mWorld->Press(name.constData()))
                return "no " + part[2];
            if (QTest::qWaitFor([this] { return mWorld->Shown("channelOptions"); }, 1500))
                return QString();
        }
        return "no options";
    }
    if (part[0] == "safes")
    {
        Select(channel("input"));
        return mWorld->Press("pageButton_Scenes") && mWorld->Press("scenesPage/safesButton") && Comes("safesPage")
                   ? QString()
                   : "no safes";
    }
    if (part[0] == "routing")
    {
        Select(channel(part[1]));
        if (!mWorld->Press("pageButton_Routing") || !Comes("routingPage"))
            return "no routing page";
        if (part.size() > 2)
        {
            // The other state first; the console's answer comes at a tick.
            if (!mWorld->Press(ShownItem(part[2])))
                return "could not tap " + part[2];
            QTest::qWait(500);
        }
        return QString();
    }
    if (part[0] == "midi")
    {
        QObject* layers = Root()->property("layerManager").value<QObject*>();
        cChannel* midi = channels->midiChannels()->items().at(0);
        QQmlObjectListModelBase* custom = nullptr;
        QMetaObject::invokeMethod(layers, "getLayerChannels", Q_RETURN_ARG(QQmlObjectListModelBase*, custom),
                                  Q_ARG(int, 0), Q_ARG(bool, true));
        bool answer = false;  // the editor answers false whatever it did
        QMetaObject::invokeMethod(
            layers, !custom || custom->count() == 0 ? "insertChannelIntoLayer" : "replaceChannelInLayer",
            Q_RETURN_ARG(bool, answer), Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(cChannel*, midi), Q_ARG(bool, true));
        if (!custom || custom->count() == 0 || custom->get(0) != midi)
            return "MIDI 1 not in the custom strip";
        return Show("bank:Custom 1");
    }
    if (part[0] == "setup")
    {
        if (!mWorld->Press("pageButton_Setup") || !Comes("setupPage"))
            return "no Setup page";
        QQuickItem* open = mWorld->Item(qPrintable(part[1]));
        if (!open)
            return "no " + part[1];
        QMetaObject::invokeMethod(open, "clicked");  // may lie below the fold
        return Comes(qPrintable(part[2])) ? QString() : "no " + part[2];
    }
    if (part[0] == "recorder")
        return mWorld->Press("pageButton_Utility") && mWorld->Press("utilityTab_KX Drive") && Comes("recorderPage")
                   ? QString()
                   : "no KX Drive page";
    if (part[0] == "amm")
    {
        if (!mWorld->Press("pageButton_Utility") || !mWorld->Press("utilityTab_AMM") || !Comes("utilityAmmPage"))
            return "no AMM page";
        if (part.size() > 1 && !mWorld->Shown("sideChainPanel") && !mWorld->Press("sideChainButton"))
            return "no side chain";
        return QString();
    }
    if (part[0] == "insert")
    {
        if (!tab(channel("input"), "Insert") || !Comes("insertTab"))
            return "no Insert tab";
        QObject* insert = holder("insertDriverHolder")->property("insertDriver").value<QObject*>();
        if (insert->property("bypassEnabled").toBool())
            return QString();
        const auto choose = [&](const char* model, int value)
        {
            QObject* menu = insert->property(model).value<QObject*>();
            int index = -1;
            QMetaObject::invokeMethod(menu, "indexForValue", Q_RETURN_ARG(int, index), Q_ARG(int, value));
            menu->setProperty("currentIndex", index);
        };
        choose("sendLTypeModel", 28);
        choose("returnTypeModel", 1);
        insert->property("sendLIndexModel").value<QObject*>()->setProperty("currentIndex", 19);
        QMetaObject::invokeMethod(insert, "apply");
        return QTest::qWaitFor([&] { return insert->property("bypassEnabled").toBool(); }, 3000)
                   ? QString()
                   : "no insert that can be bypassed";
    }
    return "unknown place";
}

QString tst_reachtable::Reach(const sReach& row)
{
    const QString shown = Show(row.mPlace);
    if (!shown.isEmpty())
        return shown;
    const QString& path = row.mControl;
    const QStringList choices = path.contains('>') ? path.section('>', 0, 0).split('|') : QStringList();
    const QString name = path.section('>', -1);
    QQuickItem* control = choices.isEmpty() ? ShownItem(name) : nullptr;
    // The driver, or every row of a list of drivers.
    const QString& property = row.mProperty;
    QList<QObject*> drivers;
    QObject* found = Driver(property, control);
    if (auto* rows = qobject_cast<QQmlObjectListModelBase*>(found))
        for (int i = 0; i < rows->count(); ++i)
            drivers << rows->get(i);
    else if (found)
        drivers << found;
    if (drivers.isEmpty())
        return "no driver";
    QVariantList before;
    for (QObject* d : drivers)
        before << DriverValue(d);
    const auto moved = [&]
    {
        for (int i = 0; i < drivers.size(); ++i)
            if (DriverValue(drivers[i]) != before[i])
                return true;
        return false;
    };
    // A control that turns or slides: to each end; a picker: its first two
    // rows; anything else: a tap, and another.  A choice before it is
    // tapped first (the second choice before the second try).
    for (int turn = 0; turn < 2 && !moved(); ++turn)
    {
        if (turn > 0)
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        if (turn < choices.size() && !choices[turn].isEmpty() && !mWorld->Press(ShownItem(choices[turn])))
            return "could not tap " + choices[turn];
        if (name.isEmpty())
        {
            (void)QTest::qWaitFor(moved, 1000);
            continue;
        }
        if (!QTest::qWaitFor([&] { return (control = ShownItem(name)) && control->isEnabled(); }, 3000))
        {
            if (!choices.isEmpty())
                continue;
            return "no control shown";
        }
        if (control->metaObject()->indexOfMethod("moveTo(QVariant)") >= 0)
        {
            QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 0.0));
            if (!moved())
                QMetaObject::invokeMethod(control, "moveTo", Q_ARG(QVariant, 1.0));
        }
        else if (control->metaObject()->indexOfSignal("picked(int)") >= 0)
            QMetaObject::invokeMethod(control, "picked", Q_ARG(int, turn));
        else if (!Settled(control) || !mWorld->Press(control))
            return "could not tap it";
        (void)QTest::qWaitFor(moved, 1000);
    }
    if (!QTest::qWaitFor(moved, 2000))
        return QStringLiteral("the value stayed %1").arg(before.first().toString());
    return QString();
}

// Whether the item stands still (a row just shown may move the page's
// layout for a frame or two): its place the same over 50 ms.
bool tst_reachtable::Settled(QQuickItem* item)
{
    for (int i = 0; i < 40; ++i)
    {
        const QPointF at = item->mapToScene(QPointF(0, 0));
        QTest::qWait(50);
        if (item->mapToScene(QPointF(0, 0)) == at)
            return true;
    }
    return false;
}

// Every object of the document's scene under `parent` named `name`, depth
// first over the QObject children and the child items.
void tst_reachtable::Collect(QObject* parent, const QString& name, QList<QObject*>& out)
{
    QList<QObject*> children = parent->children();
    if (auto* item = qobject_cast<QQuickItem*>(parent))
        for (QQuickItem* child : item->childItems())
            if (child->parent() != parent)
                children << child;
    for (QObject* child : children)
    {
        auto* item = qobject_cast<QQuickItem*>(child);
        if (item && !item->window())
            continue;  // a delegate on its way out
        if (child->objectName() == name)
            out << child;
        Collect(child, name, out);
    }
}

// The first shown item at `path` ("a/b": a b inside an a), or null.
QQuickItem* tst_reachtable::ShownItem(const QString& path)
{
    QList<QObject*> at{mWorld->Window()->contentItem()};
    for (const QString& part : path.split('/'))
    {
        QList<QObject*> next;
        for (QObject* object : at)
            Collect(object, part, next);
        at = next;
    }
    for (QObject* object : at)
        if (auto* item = qobject_cast<QQuickItem*>(object); item && item->isVisible())
            return item;
    return nullptr;
}

QTEST_MAIN(tst_reachtable)
#include "tst_reachtable.moc"
