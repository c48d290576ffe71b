#pragma once

namespace platform {

// Stops the TLS library (OpenSSL) that the loaded libcurl uses from freeing
// its state from an exit handler; call it with libcurl's handle from
// dlopen() before the first TLS use. Safe to call again; does nothing for a
// libcurl built on another TLS library.
//
// That exit-time clean-up frees the thread-local state of every thread, on
// the assumption that no other thread still runs. A thread that used the
// library breaks it when the program ends just after the thread has said it
// is done (a wait for it returns before its thread-local destructors have
// run): the thread then frees the same state a second time ("double free or
// corruption"). The program's requests run on its own thread, but the
// libraries it loads may start threads of their own. The memory goes back
// to the system when the process ends anyway.
//
// The TLS library is reached through libcurl, never linked, so that it is
// loaded with libcurl on the first request rather than at every start.
void keepTlsLibraryStateUntilExit(void *curlLibrary);

} // namespace platform
