// Shared helpers of the surface, layer, name, monitor, user and diagnostics
// recipient tests: a live state, a counting listener and message builders
// (under the names these tests use).
#pragma once

#include "support/hubfixture.h"

using Listener = CountingListener;

// The hub's base-parameter broadcast form: type 0, byte 2 the parameter,
// bytes 3-6 the value.
inline constexpr auto& BaseParamMessage = BaseParam;
