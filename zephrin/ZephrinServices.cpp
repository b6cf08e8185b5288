/*
 * Hands the chart viewer's code its settings store, the one named by ZEPHRIN_SETTINGS.
 */
#include "zephrin/ZephrinServices.h"

#include "platform/Settings.h"
#include "zephrin/WXZephrinApp.h"

wxConfigBase* ZephrinSettings()
{
    return SettingsStore(ZEPHRIN_SETTINGS);
}
