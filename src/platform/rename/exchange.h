// Swapping two entries of one file system in one step.
#pragma once

#include <QString>

enum class eExchange
{
    Done,         // the two names now point at each other's entry
    Unsupported,  // this system or file system cannot swap: the caller renames
    Failed,       // the swap was refused (a name missing, no permission...)
};

// Swaps the entries at a and b atomically where the file system can
// (renameat2 with RENAME_EXCHANGE); nothing is changed unless Done.
eExchange ExchangePaths(const QString& a, const QString& b);
