/*
 * Runs an action once when its owner is destroyed, through a tracker node that deletes itself
 * before running it; a null owner registers nothing.
 */
#include "nimbra/WhenDestroyed.h"

namespace {

class ActionNode : public wxTrackerNode {
public:
    explicit ActionNode(std::function<void()> theAction) : action(std::move(theAction)) {}
    void OnObjectDestroy() override
    {
        // Moved out before delete this, so the action still runs after the node's memory is freed.
        const std::function<void()> run = std::move(action);
        delete this;
        if (run)
            run();
    }

private:
    std::function<void()> action;
};

} // namespace

void WhenDestroyed(wxTrackable* owner, std::function<void()> action)
{
    if (owner)
        owner->AddNode(new ActionNode(std::move(action)));
}
