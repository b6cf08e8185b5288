// Entry of the chart viewer WxZephrin.
#include "zephrin/WXZephrinApp.h"

int main(int argc, char** argv)
{
    return ZephrinMain(argc, argv);
}
