#pragma once
// Test code only. NIMBRA_THREAD_SANITIZER is defined in a build under ThreadSanitizer, by either
// compiler: clang says so through __has_feature, gcc through __SANITIZE_THREAD__ (gcc before 14
// has no __has_feature at all, so a guard on it alone is never taken there).
#if defined(__SANITIZE_THREAD__)
#define NIMBRA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NIMBRA_THREAD_SANITIZER 1
#endif
#endif
