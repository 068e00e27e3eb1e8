// The application's names.  The versioned name ("KX-Norvik V1.6.1 - Rev. 92418"),
// with the organisation "Tandrel", keys the settings store of this release; the
// product name also answers discovery.
#pragma once

#include <QString>

constexpr const char* kOrganisationName = "Tandrel";
constexpr const char* kProductName = "KX-Norvik";
constexpr const char* kVersionText = "V1.6.1 - Rev. 92418";
QString ApplicationNameText();
