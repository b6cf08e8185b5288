// The command file "mail" as the tracker reads it: any text gives its commands without a crash,
// and only the minimum elevations the tracker offers.
#include "corvane/receive/TickRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MailCommands commands = ParseMail(std::string(reinterpret_cast<const char*>(data), size));
    switch (commands.elevation) {
    case -1:
    case 0:
    case 5:
    case 10:
    case 15:
    case 20:
    case 30: break;
    default: std::abort();
    }
    return 0;
}
