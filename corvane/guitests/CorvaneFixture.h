#pragma once

#include "corvane/CorvaneServices.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

// A tracker store, a fresh data folder and the services its documents reach, installed for one
// test: what every in-process tracker test starts from.
struct CorvaneFolderFixture : ::testing::Test {
    ScopedSettingsStore store{CORVANE_SETTINGS};
    CorvaneServices services;
    CorvaneServices* before = nullptr;
    MessageRecorder messages;
    wxString folder;

    // The folder is both the data and the picture folder unless pictures is false.
    void InstallFolder(const char* prefix, bool pictures = true)
    {
        folder = wxFileName::CreateTempFileName(prefix);
        wxRemoveFile(folder);
        wxMkdir(folder);
        folder += "/";
        services.workingFolder = folder;
        if (pictures)
            services.pictureFolder = folder;
        before = InstallServices(&services);
    }
    void RemoveFolder()
    {
        InstallServices(before);
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        guitest::FlushEvents();
    }
};

// The sample elements (NOAA 15, 18, 19) with NOAA 19 before NOAA 18: read into the slots, slot 2
// holds NOAA 18 instead of NOAA 19.
inline wxString SwappedSampleElements()
{
    wxString text;
    wxFFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb").ReadAll(&text, wxConvISO8859_1);
    const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', 0);
    wxString swapped;
    for (int line : {0, 1, 2, 6, 7, 8, 3, 4, 5})
        swapped += lines.size() == 9 ? lines[line] + "\n" : wxString();
    return swapped;
}
