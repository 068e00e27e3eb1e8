// How every window of the application draws, set once before the first
// QML document is loaded (the application's start-up, the test harnesses
// and the page benchmarks all call it, so that they measure and check what
// the engineer sees).
#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

// Text from the platform's glyph rasteriser: the distance-field text the
// scene graph otherwise uses costs several times as much to draw under
// software rendering, and nothing of ours scales or rotates text.
inline void UseApplicationQuickDefaults() { QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering); }

// The colour of the application's window, the theme's background (the main
// document sets it), for a window that shows one of its pages on its own: the
// pages of the home page draw no background of their own.  Needs the qml
// folder on the engine's import path.
inline QColor ApplicationWindowColour(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport controls\nQtObject { readonly property color colour: Theme.background }",
                      QUrl());
    const std::unique_ptr<QObject> object(component.create());
    return object ? object->property("colour").value<QColor>() : QColor(Qt::black);
}
