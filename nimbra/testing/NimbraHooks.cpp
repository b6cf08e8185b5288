#include "nimbra/testing/NimbraHooks.h"

#include "kit/MyChildFrame.h"
#include "kit/testing/TestHooks.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraFrame.h"

#include <wx/toplevel.h>

namespace {

class NimbraHooks : public NimbraObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "XNIMBRA";
        // The user works in picture windows (the main frame stays hidden): the first one, else
        // the main frame.
        hooks.commandWindow = []() -> wxFrame* {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* frame = dynamic_cast<MyChildFrame*>(top); frame && !frame->IsBeingDeleted())
                    return frame;
            xnimbraFrame* frame = NimbraMainFrame();
            return frame && !frame->IsBeingDeleted() ? frame : nullptr;
        };
        testhooks::Start(std::move(hooks));
    }

    void Started() override { testhooks::Started(); }
    void Stopped() override { testhooks::Stop(); }
};

} // namespace

void RegisterNimbraTestHooks()
{
    static NimbraHooks hooks;
    RegisterNimbraObserver(&hooks);
}
