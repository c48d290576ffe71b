#pragma once

namespace platform {

// Stops the TLS library (OpenSSL) from freeing its state from an exit
// handler; call it before the first TLS use. Safe to call again.
//
// That exit-time clean-up frees the thread-local state of every thread, on
// the assumption that no other thread still runs. Qt's network thread breaks
// it: waiting for that thread returns before the thread's own thread-local
// destructors have run, so a program that ends right after its last request
// can reach exit() while that thread is still on its way out; the thread
// then frees the same state a second time ("double free or corruption").
// The memory goes back to the system when the process ends anyway.
void KeepTlsLibraryStateUntilExit();

} // namespace platform
