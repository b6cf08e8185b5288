#pragma once
// The heartbeat of a program's main frame. Each time it fires it stops, sends update-UI event
// 6001 at once to the frame's event handler and starts again with its interval, so the next
// tick comes one interval after this tick's work and ticks never overlap however long it takes.
// The chart viewer ticks every 1000 ms, the image viewer's would every 180000 ms, and the
// tracker sets the interval as it goes.
// With messagesAfterTick (the tracker and the chart viewer) no tick waits for a person: the
// messages a tick raises are shown once it has returned and the ticker runs again, so the ticks go
// on while a box waits (platform/Messages.h MessagesAfterWork).
#include <wx/timer.h>

class wxFrame;

class Ticker : public wxTimer {
public:
    static constexpr int TickId = 6001;
    static constexpr int DefaultInterval = 1000; // ms

    // The frame owns the ticker and deletes it before it goes.
    explicit Ticker(wxFrame* frame, int interval = DefaultInterval);

    void Notify() override;

    wxFrame* frame;
    int interval; // ms
    bool messagesAfterTick = false;
};
