/*
 * Keeps the module's count in an atomic, so threads may lock and unlock concurrently.
 */
#include "ServerModule.h"

#include <atomic>

namespace com {

namespace {
std::atomic<int> g_locks{0};
}

void ServerModule::Lock() { ++g_locks; }
void ServerModule::Unlock() { --g_locks; }
int ServerModule::LockCount() { return g_locks.load(); }

}  // namespace com
