// Entry of every test program: wxBase started, numbers in the C locale.
#include "platform/testing/ThreadSanitizer.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <clocale>

#ifdef NIMBRA_THREAD_SANITIZER
// GLib, GIO and libsecret lock with futexes that ThreadSanitizer cannot see, so it takes their own
// hand-overs between threads for races. Only the calls they make are left out: our code that calls
// them (the credential watchdog) is still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "called_from_lib:libsecret-1.so.0\n";
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    std::setlocale(LC_ALL, "C");
    return RUN_ALL_TESTS();
}
