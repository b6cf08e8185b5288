// Entry of WxZephrinUnderTest: the chart viewer with its test hooks, for the window tests.
#include "zephrin/WXZephrinApp.h"
#include "zephrin/testing/ChartHooks.h"

int main(int argc, char** argv)
{
    RegisterChartTestHooks();
    return ZephrinMain(argc, argv);
}
