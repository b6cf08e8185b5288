#pragma once
// A view's palette editor: destroyed with the view, and never reached after the window was
// destroyed another way (with the main frame at the end of the run).
#include <wx/dialog.h>
#include <wx/weakref.h>

class CSeed;

class SeedDialogRef {
public:
    SeedDialogRef() = default;
    SeedDialogRef(const SeedDialogRef&) = delete;
    SeedDialogRef& operator=(const SeedDialogRef&) = delete;
    ~SeedDialogRef();

    CSeed* get() const;
    CSeed* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset(CSeed* editor);

private:
    wxWeakRef<wxDialog> dialog;
};
