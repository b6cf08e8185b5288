// Entry of the chart viewer WxZephrin.
#include "zephrin/WXZephrinApp.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // Drawing outside paint events needs X11; the user's own choice wins.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new WXZephrinApp);
    return wxEntry(argc, argv);
}
