// Entry of wxcorvaneUnderTest: the tracker with its test hooks, for the window tests.
#include "corvane/XCorvaneApp.h"
#include "corvane/testing/CorvaneHooks.h"

int main(int argc, char** argv)
{
    RegisterCorvaneTestHooks();
    return CorvaneMain(argc, argv);
}
