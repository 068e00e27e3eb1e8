// The pages' bench of the selected channel's editors: the application's QML
// registration, the offline family hub (as "hub", over the RO-7 template
// with the local responders), the channel manager over it with the given
// makers (as "manager"), a page menu that follows its selection (as
// "pageMenu"), the surface options holder (as "surface") and the indicator
// manager (the graphic EQ's analyser driver), with a preference store of the
// test's own.
#pragma once

#include <QQmlContext>
#include <QQmlEngine>

#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "metering/indicators/indicatormanager.h"
#include "processing/holders/surfaceoptionsholder.h"
#include "protocol/core/endpoint.h"
#include "services/gui/menumanager.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

inline void InstallEditorBench(QQmlEngine& engine, const char* organisation, const char* application,
                               sChannelHolderMakers makers)
{
    UseApplicationTypes(organisation, application);
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    cCMNetLocker lock;
    auto* indicators = new cIndicatorManager(nullptr);
    auto* manager = new cChannelManager(&hub->Hub().BoxInfo(), nullptr, std::move(makers));
    auto* menu = new cMenuManager(nullptr);
    const auto follow = [=] { menu->UpdateProcessingTypeList(manager->selected()->channel(), true); };
    follow();
    QObject::connect(manager->selected(), &cSelectionManager::channelChanged, menu, follow);
    auto* surface = new cSurfaceOptionsDriverHolder(nullptr);
    engine.rootContext()->setContextProperty("manager", manager);
    engine.rootContext()->setContextProperty("pageMenu", menu);
    engine.rootContext()->setContextProperty("surface", surface);
    hub->AtTeardown(
        [=]
        {
            delete surface;
            delete manager;
            delete menu;
            delete indicators;
        });
}
