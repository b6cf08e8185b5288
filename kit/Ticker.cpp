#include "kit/Ticker.h"

#include "platform/Messages.h"

#include <wx/event.h>
#include <wx/frame.h>

#include <optional>

Ticker::Ticker(wxFrame* theFrame, int theInterval) : frame(theFrame), interval(theInterval)
{
}

void Ticker::Notify()
{
    Stop();
    // Ends after the restart below, so the messages of this tick are shown with the ticker running.
    std::optional<MessagesAfterWork> later;
    if (messagesAfterTick)
        later.emplace();
    if (frame) {
        wxUpdateUIEvent tick(TickId);
        tick.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(tick);
    }
    Start(interval);
}
