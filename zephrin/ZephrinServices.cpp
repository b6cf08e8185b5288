#include "zephrin/ZephrinServices.h"

#include "platform/Settings.h"
#include "zephrin/WXZephrinApp.h"

namespace {
ZephrinServices* installed = nullptr;
ZephrinObserver* registered = nullptr;
} // namespace

ZephrinServices* Services()
{
    return installed;
}

ZephrinServices* InstallServices(ZephrinServices* services)
{
    ZephrinServices* before = installed;
    installed = services;
    return before;
}

wxConfigBase* ZephrinSettings()
{
    return SettingsStore(ZEPHRIN_SETTINGS);
}

ZephrinObserver& Observer()
{
    static ZephrinObserver none;
    return registered ? *registered : none;
}

void RegisterObserver(ZephrinObserver* observer)
{
    registered = observer;
}
