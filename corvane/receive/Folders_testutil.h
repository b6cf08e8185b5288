#pragma once

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <sys/stat.h>

// An empty folder in the build tree, one per test: CTest runs the tests in parallel processes.
inline wxString FreshFolder(const char* name)
{
    const wxString folder = wxString(TEST_BINARY_DIR) + "/" + name + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    if (wxDirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    mkdir(folder.ToStdString().c_str(), 0777);
    return folder;
}
