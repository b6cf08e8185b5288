// Entry of xnimbraUnderTest: the image viewer with its test hooks, for the window tests.
#include "nimbra/testing/NimbraHooks.h"
#include "nimbra/xnimbraApp.h"

int main(int argc, char** argv)
{
    RegisterNimbraTestHooks();
    return NimbraMain(argc, argv);
}
