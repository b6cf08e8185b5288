#include "kit/Ticker.h"

#include <wx/event.h>
#include <wx/frame.h>

Ticker::Ticker(wxFrame* frame, int interval) : frame(frame), interval(interval)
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
