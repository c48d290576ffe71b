// A program that ends while a thread that used the TLS library is still on
// its way out: the thread has said it is finished (as QThread::wait() sees
// it), but its thread-local destructors have not run yet when the program
// reaches exit(). A busy machine can delay a thread there; this program
// holds it there until the exit handlers run.
//
// It sets the TLS library up as the program's first request does, by
// loading libcurl, and ends with 0; with 3 when the library frees a block
// twice.

#include "platform/net/CurlLibrary.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> workerFinished{false};
std::atomic<bool> exitHandlersRunning{false};

// Every block the TLS library frees after the worker finished, until it is
// handed out again: a second free of one of them is a double free, caught
// here whatever the C library would have noticed.
std::mutex freedMutex;
std::unordered_set<void *> freedBlocks;

void forget(void *block)
{
    const std::lock_guard lock(freedMutex);
    freedBlocks.erase(block);
}

void *allocate(std::size_t size, const char *, int)
{
    void *block = std::malloc(size);
    forget(block);
    return block;
}

void *reallocate(void *block, std::size_t size, const char *, int)
{
    void *moved = std::realloc(block, size);
    forget(moved);
    return moved;
}

void release(void *block, const char *, int)
{
    if (block && workerFinished) {
        const std::lock_guard lock(freedMutex);
        if (!freedBlocks.insert(block).second) {
            std::fprintf(stderr, "the TLS library freed a block twice\n");
            std::_Exit(3);
        }
    }
    std::free(block);
}

// The TLS library's thread-local destructor, held back on the worker until
// the process has begun to exit.
void (*tlsLibraryDestructor)(void *) = nullptr;

void heldTlsLibraryDestructor(void *state)
{
    while (!exitHandlersRunning)
        std::this_thread::sleep_for(1ms);
    tlsLibraryDestructor(state);
}

// Registered before the TLS library registers its exit handler, so it runs
// after that one; it gives the held worker time to end.
void letTheWorkerEnd()
{
    exitHandlersRunning = true;
    std::this_thread::sleep_for(300ms);
}

} // namespace

// Stands in for the C library's function to catch the destructor the TLS
// library gives its thread-local key.
extern "C" int pthread_key_create(pthread_key_t *key, void (*destructor)(void *))
{
    using Create = int (*)(pthread_key_t *, void (*)(void *));
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_key_create"));
    Dl_info library{};
    if (destructor && !tlsLibraryDestructor && dladdr(reinterpret_cast<void *>(destructor), &library)
        && library.dli_fname && std::strstr(library.dli_fname, "libcrypto")) {
        tlsLibraryDestructor = destructor;
        destructor = heldTlsLibraryDestructor;
    }
    return create(key, destructor);
}

int main()
{
    CRYPTO_set_mem_functions(allocate, reallocate, release);
    std::atexit(letTheWorkerEnd);
    if (!platform::CurlLibrary::load()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::CurlLibrary::loadFailure()));
        return 2;
    }
    std::thread worker([] {
        unsigned char bytes[16];
        RAND_bytes(bytes, sizeof bytes); // gives the thread TLS library state
        workerFinished = true;
    });
    worker.detach();
    while (!workerFinished)
        std::this_thread::sleep_for(1ms);
    return 0;
}
