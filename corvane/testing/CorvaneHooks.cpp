#include "corvane/testing/CorvaneHooks.h"

#include "corvane/CorvaneServices.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/testing/TestHooks.h"

namespace {

class CorvaneHooks : public CorvaneObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "WXCORVANE";
        hooks.commandWindow = []() -> wxFrame* {
            XCorvaneFrame* frame = MainFrame();
            return frame && !frame->IsBeingDeleted() ? frame : nullptr;
        };
        testhooks::Start(std::move(hooks));
    }

    void Started() override { testhooks::Started(); }
    void Stopped() override { testhooks::Stop(); }
};

} // namespace

void RegisterCorvaneTestHooks()
{
    static CorvaneHooks hooks;
    RegisterObserver(&hooks);
}
