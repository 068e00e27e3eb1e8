// Registration of every QML type, singleton, enumeration holder and type
// name the documents use.  Both run once on the GUI thread, after the
// application's names are set and before the console system and the QML
// engine exist.
#pragma once

// The layer the console family's applications share.
void RegisterCommonQmlTypes();
// RegisterCommonQmlTypes, then this application's own types.
void RegisterQmlTypes();
