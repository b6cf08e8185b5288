// Entry of the image viewer xnimbra.
#include "nimbra/xnimbraApp.h"

int main(int argc, char** argv)
{
    return NimbraMain(argc, argv);
}
