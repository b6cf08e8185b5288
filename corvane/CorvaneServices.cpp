#include "corvane/CorvaneServices.h"

#include "platform/Settings.h"

wxConfigBase* CorvaneSettings()
{
    return SettingsStore(CORVANE_SETTINGS);
}
