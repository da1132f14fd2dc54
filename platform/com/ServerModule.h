// The lock count of one server module (living objects and LockServer calls);
// each shared library keeps its own. The module may unload at 0.
#pragma once

namespace com {

class ServerModule {
public:
    static void Lock();
    static void Unlock();
    static int LockCount();
};

}  // namespace com
