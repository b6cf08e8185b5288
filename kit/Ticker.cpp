#include "kit/Ticker.h"

#include <wx/event.h>
#include <wx/frame.h>

Ticker::Ticker(wxFrame* theFrame, int theInterval) : frame(theFrame), interval(theInterval)
{
}

void Ticker::Notify()
{
    Stop();
    if (frame) {
        wxUpdateUIEvent tick(TickId);
        tick.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(tick);
    }
    Start(interval);
}
