// Any file opened into one long-lived chart document, replacing and then stacked onto itself: no
// crash, and every time label names a record that is there, whatever earlier opens left behind.
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "zephrin/WXZephrinDoc.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Built once for the whole run: the RIRAV1 store's WD points at a new temporary folder, and every
// message is answered with wxOK at once, so nothing waits for a user.
struct Setup {
    Setup() : wx(), store("RIRAV1"), tracker("NIMBRA")
    {
        // CreateTempFileName makes a file; it is removed so that a folder of the same name can
        // take its place.
        folder = wxFileName::CreateTempFileName("chartdocfuzz");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        store->Write("WD", folder + "/");
        path = std::string(folder.utf8_str()) + "/input.grb";
        SetMessageHandler([](const wxString&, const wxString&, long, wxWindow*) { return wxOK; });
    }
    ~Setup() { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }
    wxInitializer wx;
    ScopedSettingsStore store;
    ScopedSettingsStore tracker;
    wxString folder;
    std::string path;
};

// std::abort makes the fuzzer report the input: a label count outside 0..kMaxLabels, or a label
// whose record lookup yields nothing.
void CheckLabels(WXZephrinDoc& doc)
{
    if (doc.vectorLabelCount < 0 || doc.vectorLabelCount > WXZephrinDoc::kMaxLabels ||
        doc.bitmapLabelCount < 0 || doc.bitmapLabelCount > WXZephrinDoc::kMaxLabels)
        std::abort();
    for (int i = 0; i < doc.vectorLabelCount; ++i)
        if (!doc.VectorRecordOfLabel(i))
            std::abort();
    for (int i = 0; i < doc.bitmapLabelCount; ++i)
        if (!doc.ScalarRecordOfLabel(i))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the folder and settings are made on the first input only and kept for the rest.
    static Setup setup;
    FILE* f = std::fopen(setup.path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The document outlives each input, so every open meets whatever the earlier inputs left in
    // it.
    static auto doc = std::make_unique<WXZephrinDoc>();
    doc->stackGribs = false;
    // The labels are checked only after an open that succeeded, first one that replaces the
    // contents and then one that stacks onto them.
    if (doc->OpenGrib(setup.path))
        CheckLabels(*doc);
    doc->stackGribs = true;
    if (doc->OpenGrib(setup.path))
        CheckLabels(*doc);
    return 0;
}
