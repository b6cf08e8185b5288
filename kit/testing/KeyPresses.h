#pragma once
// Real key presses on a window's accelerators, and the commands they reach the window with.
#include <wx/event.h>

#include <vector>

class wxWindow;

namespace guitest {

// Every command that reaches the window it is pushed on, kept there (none runs: some would show
// their dialogs). With enableAll every item is enabled, as each is in some state of the program.
class CommandLog : public wxEvtHandler {
public:
    explicit CommandLog(bool enableAll);
    std::vector<int> ids;
};

struct AcceleratorKey {
    const char* accelerator; // as the menu names it, for the failure message
    int key;
    int modifiers;
    int id; // the command it must run
};

// Presses each key through wxUIActionSimulator: each must run its command once into log, and the
// keyboard stay on keeper. A key that ran nothing is followed by Escape, which closes a menu the
// key opened instead.
void PressEachAccelerator(const std::vector<AcceleratorKey>& keys, CommandLog& log, const wxWindow* keeper);

} // namespace guitest
