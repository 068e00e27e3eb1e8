// The constant FX tables: parameter types (name, range, unit code), programs
// (name and parameter list of each program type), sub-parameter names and
// program categories, with their look-ups.
//
// A rack running program p has 48 parameter slots; slot i takes the parameter
// type and sub-parameter of GetFXProgParamEntry(p, i) and the range of that
// parameter type.
#pragma once

#include "mirror/fx/fxenums.h"
#include "protocol/wire/types.h"

#include <QList>
#include <QString>

#include <string_view>

constexpr int FX_PROG_PARAM_COUNT = 24;      // entries in a program row
constexpr int FX_RACK_PARAM_COUNT = 48;      // slots of a rack: row + extension
constexpr int FX_PARAM_TYPE_NAME_SIZE = 12;  // not always terminated
constexpr int FX_PROG_NAME_SIZE = 28;
constexpr int FX_CATEGORY_COUNT = 10;
constexpr int FX_CATEGORY_EMPTY_RACK = 9;
constexpr int FX_DEFAULT_RACK_COUNT = 8;

// One row of the parameter-type table, indexed by eIFXDSPParamType.
struct sFXParamTypeInfo
{
    ULONG mType;                          // equal to the row index
    char mName[FX_PARAM_TYPE_NAME_SIZE];  // NUL-padded; a 12-character name has no terminator
    UWORD mMin;
    UWORD mMax;
    ULONG mCode;  // unit code
};

// One parameter of a program; all zero means no parameter.
struct sFXProgParamEntry
{
    ULONG mParamType;  // eIFXDSPParamType
    ULONG mSubType;    // eIFXDSPParamSubType
    ULONG mCode;       // 0, 1 or 2
    ULONG mValue;      // 0 or a 0x8000-based value
};
static_assert(sizeof(sFXProgParamEntry) == 16);

// One row of the program table, indexed by eIFXDSPProgType.
struct sFXProgramInfo
{
    ULONG mProgram;                 // 0 in rows without a program
    char mName[FX_PROG_NAME_SIZE];  // NUL-padded
    sFXProgParamEntry mParams[FX_PROG_PARAM_COUNT];
};

// Program and preset name of the racks that hold a program in the default state.
struct sFXDefaultRack
{
    eIFXDSPProgType mProgType;
    const char* mName;
};

// Whole tables.
const sFXParamTypeInfo (&FXParamTypeTable())[IFX_PARAM_TYPE_COUNT];
const sFXProgramInfo (&FXProgramTable())[IFX_PROG_TYPE_COUNT];
// Entries 24-47 of a program type: its own extension table or the shared
// all-zero one.  Null for a program type outside 0-40.
const sFXProgParamEntry* FXProgExtensionTable(int progType);
// Racks 0-7 of the default state (racks 8-15 stay empty).
const sFXDefaultRack (&FXDefaultRacks())[FX_DEFAULT_RACK_COUNT];

// Name of a parameter-type row, at most 12 characters.
std::string_view FXParamTypeName(const sFXParamTypeInfo& info);
// Name of a program row; empty for a program type outside 0-40.
std::string_view FXProgramName(int progType);
// Name of a sub-parameter; "Unhandled SubParam" from 93 up (and below 0).
const char* FXSubParamName(int subType);

// Entry of slot index (0-23 from the program row, 24-47 from the extension
// table).  An index of 48 or more, or a program type outside 0-40, gives the
// first entry of row 0 (all zero).
const sFXProgParamEntry& GetFXProgParamEntry(int progType, int index);
// The parameter-type row; a type outside 0-238 is logged and gives row 0
// (Null, no range).
const sFXParamTypeInfo& GetFXParamTypeInfo(int paramType);
// Range of a slot's parameter type.
void GetFXProgParamRange(int progType, int index, UWORD& min, UWORD& max);
// Unit code of a slot's parameter type.
ULONG GetFXProgParamUnitCode(int progType, int index);
// The first slot (0-47) of a program whose parameter type and sub-parameter
// both match; 0 when none does.
UBYTE GetFXProgParamIndex(int progType, eIFXDSPParamType paramType, eIFXDSPParamSubType subType);
// The first slot (0-23) of a program whose parameter type matches; when none
// does, logs "Param %d doesn't exist for ProgType %d" and gives 0.  The FX
// recipient offers it as its static GetParameterIndexFromProgType.
UBYTE GetParameterIndexFromProgType(int progType, int paramType);
// Display name of a parameter: the type's name for sub-parameter 0, else the
// sub-parameter's name ("Unhandled SubParam" from 93 up).
QString GetFXParamDisplayName(int paramType, int subType);

// Category 0-9 of a program type; 9 ("Empty Rack") outside 0-40.
int GetFXCategoryFromProgType(int progType);
// "Reverbs" ... "Empty Rack"; empty for a category outside 0-9.
const char* GetFXCategoryName(int category);

// One element: the type's minimum in the low 16 bits, maximum in the high 16.
QList<ULONG> MakeFXParamRangeList(int paramType);
// value limited to [min, max], as a UWORD.
UWORD ClampValue(int value, int min, int max);
// Bisection over an ascending table: the index of the first entry not below
// key, or the last index when key is above every entry; 0 for an empty table.
int FindInAscendingTable(const UWORD* table, int length, UWORD key);
