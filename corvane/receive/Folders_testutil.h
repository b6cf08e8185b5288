#pragma once

#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <sys/stat.h>

// An empty folder of the test's own in the program's temporary folder, removed as the program ends.
inline wxString FreshFolder(const char* name)
{
    const wxString folder = wxString(TestProgramFolder()) + name + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    if (wxDirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    mkdir(folder.ToStdString().c_str(), 0777);
    return folder;
}
