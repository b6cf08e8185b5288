#pragma once
// The chart document. For now it holds no chart state: a new document opens a blank chart window.
#include <wx/docview.h>

class WXZephrinDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(WXZephrinDoc);

public:
    WXZephrinDoc() = default;
};
