#pragma once

#include <chrono>

// A name service that hangs for one host name: getaddrinfo() for kHost
// blocks until release(), or for kLongestHang at most, and then finds
// nothing; every other name is looked up as usual. The stand-in is exported
// from the test executable, so the libcurl that the program loads finds it
// before the C library's.
namespace hanging_lookup {

inline constexpr char kHost[] = "lookup-hangs.test";
inline constexpr std::chrono::seconds kLongestHang{30};

// Whether a lookup of kHost has begun since the last release().
bool begun();
// Ends the lookups that hang now; the ones to come hang again.
void release();

} // namespace hanging_lookup
