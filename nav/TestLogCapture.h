#pragma once
// Test helper: records the messages of the toolkit's log while it lives.
#include <wx/log.h>

#include <vector>

class TestLogCapture : public wxLog {
public:
    TestLogCapture() { previous = wxLog::SetActiveTarget(this); }
    ~TestLogCapture() override { wxLog::SetActiveTarget(previous); }
    bool Contains(const wxString& text) const
    {
        for (const wxString& l : lines)
            if (l.Contains(text))
                return true;
        return false;
    }
    wxString All() const
    {
        wxString s;
        for (const wxString& l : lines)
            s += l + "|";
        return s;
    }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.push_back(msg);
    }

private:
    wxLog* previous = nullptr;
};
