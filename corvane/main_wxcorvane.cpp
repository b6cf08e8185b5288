// Entry of the receiver tracker wxcorvane.
#include "corvane/XCorvaneApp.h"

int main(int argc, char** argv)
{
    return CorvaneMain(argc, argv);
}
