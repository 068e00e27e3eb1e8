// The built-in state image of each console model ("KX5.DAT", "KX6.DAT",
// "KX7.DAT", "KXR.DAT"), made from the mirror's own defaults.  The build runs
// the template tool over these functions and compiles the images in as
// resources; the running program only loads them.
#pragma once

#include <cstddef>

#include "protocol/wire/types.h"

struct sNVData;

// Version every model template carries.
constexpr UBYTE kTemplateVersion[4] = {1, 6, 0, 0};

// Resource file name of a model's template ("KX5.DAT" for box type 1, "KX6.DAT"
// 2, "KX7.DAT" 3, "KXR.DAT" 7), null for any other box type.
const char* ModelTemplateFileName(UBYTE boxType);

// The template state of a box type (1, 2, 3 or 7), in this order: the fixed
// template values of the image format, the power-on defaults of every
// recipient, the standard-role factory defaults of the model, the constants of
// the current state layout, the factory meter thresholds; the fixed template
// values hold over everything else.  False for any other box type.
bool BuildModelTemplateState(UBYTE boxType, sNVData& data);

// The complete 131072-byte image of the template; false (nothing written)
// for another box type or a shorter buffer.  Main thread, with no other hub
// in use: it builds a family hub of its own to run the recipients' defaults.
bool BuildModelTemplateImage(UBYTE boxType, UBYTE* image, size_t length);
