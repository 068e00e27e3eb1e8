/*
 * Keeps one atomic flag; calls are not counted, so one false undoes several trues.
 */
#include "platform/keepawake/appnapstopper.h"

#include <atomic>

namespace
{
std::atomic<bool> sActivityActive{false};
}  // namespace

void cQtMacAppNapStopper::SetActivityActive(bool active) { sActivityActive.store(active); }

bool cQtMacAppNapStopper::IsActivityActive() { return sActivityActive.load(); }
