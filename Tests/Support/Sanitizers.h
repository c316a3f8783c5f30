#pragma once

namespace TestSupport
{
    // True in a build with AddressSanitizer or ThreadSanitizer. They slow the code down by a
    // factor that varies with what it does, so a wall-clock budget says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    inline constexpr bool UNDER_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    inline constexpr bool UNDER_SANITIZER = true;
#else
    inline constexpr bool UNDER_SANITIZER = false;
#endif
#else
    inline constexpr bool UNDER_SANITIZER = false;
#endif

    inline constexpr const char* WALL_CLOCK_UNDER_SANITIZER = "a wall-clock budget means nothing under a sanitizer's slowdown";
}
