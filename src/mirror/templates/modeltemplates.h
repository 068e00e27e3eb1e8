// Access to the built-in console-model templates compiled in as resources.
#pragma once

#include "protocol/wire/types.h"

class cScene;

// Loads the template of box type 1, 2, 3 or 7 from its resource into the
// scene, with the checksum test.  False for another box type, a missing
// resource or an image the scene refused (its error text says why).
bool LoadModelTemplate(UBYTE boxType, cScene& scene);
