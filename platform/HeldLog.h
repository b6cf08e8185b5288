#pragma once
// Holds what the toolkit logs on this thread while it lives, for the caller to say in its own
// words (or pass on) once the work that logged is over.
#include <wx/log.h>
#include <wx/thread.h>

#include <utility>
#include <vector>

class HeldLog : public wxLog {
public:
    // The main thread never uses a target of its own thread, another thread always does.
    HeldLog() : main(wxThread::IsMain())
    {
        previous = main ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this);
    }
    ~HeldLog() override
    {
        if (main)
            wxLog::SetActiveTarget(previous);
        else
            wxLog::SetThreadActiveTarget(previous);
    }
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, text);
    }

private:
    bool main;
    wxLog* previous = nullptr;
};
