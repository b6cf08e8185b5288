// Entry of every test program: wxBase started, numbers in the C locale.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <clocale>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    std::setlocale(LC_ALL, "C");
    return RUN_ALL_TESTS();
}
