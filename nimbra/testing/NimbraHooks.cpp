#include "nimbra/testing/NimbraHooks.h"

#include "kit/testing/TestHooks.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraFrame.h"

namespace {

class NimbraHooks : public NimbraObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "XNIMBRA";
        hooks.commandWindow = []() -> wxFrame* {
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
