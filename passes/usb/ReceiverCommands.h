#pragma once
// The receiver's one-byte commands: each selects what the unit streams until the next.
#include <wx/string.h>

namespace rx {
inline constexpr char CHANNEL_1 = '0'; // audio of the four receive channels
inline constexpr char CHANNEL_2 = '1';
inline constexpr char CHANNEL_3 = '3';
inline constexpr char CHANNEL_4 = '4';
inline constexpr char GPS = '2';      // the GPS's text
inline constexpr char MUX_A = 'A';    // self test: the bus voltage's level
inline constexpr char MUX_B = 'B';    // self test: the current channel's control voltage
inline constexpr char MUX_BOTH = 'C'; // self test: the tristate rise
inline constexpr char STOP = '9';     // nothing more; the driver ends

// A command as the link's WriteBulk takes it.
inline wxString Text(char command)
{
    return wxString(command);
}
} // namespace rx
