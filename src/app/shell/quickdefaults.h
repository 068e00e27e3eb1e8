// How every window of the application draws, set once before the first
// QML document is loaded (the application's start-up, the test harnesses
// and the page benchmarks all call it, so that they measure and check what
// the engineer sees).
#pragma once

#include <QQuickWindow>

// Text from the platform's glyph rasteriser: the distance-field text the
// scene graph otherwise uses costs several times as much to draw under
// software rendering, and nothing of ours scales or rotates text.
inline void UseApplicationQuickDefaults() { QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering); }
