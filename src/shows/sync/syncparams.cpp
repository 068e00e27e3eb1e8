/*
 * Turns a console result code into fixed text by table lookup; the strings are static, so a caller
 * must not free them.
 */
#include "shows/sync/syncparams.h"

const char* ShowManagerResultText(UBYTE result)
{
    static const char* const kTexts[] = {
        "Remote busy",          "Remote key removed", "Current state CRC failure", "Version failure",
        "Scene CRC failure",    "Version failure",    "Library CRC failure",       "Version failure",
        "Directory open error", "File create error",  "File write error",          "File open error",
        "File read error",      "File seek error",    "File delete error",         "Library store error",
        "Scene store error",
    };
    // Code 1 is entry 0 and code 17 is entry 16.
    if (result >= 1 && result <= 17)
        return kTexts[result - 1];
    return "Remote error: Unexpected result";
}
