#pragma once

#include "corvane/CorvaneServices.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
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
