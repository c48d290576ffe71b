#pragma once

namespace platform {

// Stops the TLS library (OpenSSL) from freeing its state from an exit
// handler; call it before the first TLS use. Safe to call again.
//
// That exit-time clean-up frees the thread-local state of every thread, on
// the assumption that no other thread still runs. A thread that used the
// library breaks it when the program ends just after the thread has said it
// is done (a wait for it returns before its thread-local destructors have
// run): the thread then frees the same state a second time ("double free or
// corruption"). The program's requests run on its own thread, but the
// libraries it loads may start threads of their own. The memory goes back
// to the system when the process ends anyway.
void KeepTlsLibraryStateUntilExit();

} // namespace platform
