/*
 * Reaches the tracker's settings store and shipped-files folder through the platform's shared
 * helpers.
 */
#include "corvane/CorvaneServices.h"

#include "platform/Folders.h"
#include "platform/Settings.h"

wxConfigBase* CorvaneSettings()
{
    return SettingsStore(CORVANE_SETTINGS);
}

wxString CorvaneShippedFolder()
{
    return ShippedFolder("corvane", wxString::FromUTF8(CORVANE_INSTALLED_SHIPPED_DIR));
}
