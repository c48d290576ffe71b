#pragma once

// Whether this build runs under AddressSanitizer, which slows every reading
// several times and holds freed memory back in quarantine: tests then keep
// their comparisons but not the bounds a writer would notice.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBuiltWithAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kBuiltWithAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kBuiltWithAddressSanitizer = false;
#endif
