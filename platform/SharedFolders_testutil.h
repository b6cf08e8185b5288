#pragma once
// Test fixture: a fresh temporary directory holding a data folder and a shared folder; the shared
// folder is the one the programs see (NIMBRA_SHARED_FILES) for the test's lifetime.
#include <gtest/gtest.h>
#include <wx/string.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class DataAndSharedFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nimbra-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "shared");
        const char* old = std::getenv("NIMBRA_SHARED_FILES");
        hadShared = old != nullptr;
        if (old)
            oldShared = old;
        setenv("NIMBRA_SHARED_FILES", (root / "shared").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadShared)
            setenv("NIMBRA_SHARED_FILES", oldShared.c_str(), 1);
        else
            unsetenv("NIMBRA_SHARED_FILES");
        std::filesystem::remove_all(root);
    }

    // The data folder as the programs name folders: with a trailing "/".
    wxString Data() const { return wxString((root / "data").string()) + "/"; }

    std::filesystem::path root;

private:
    bool hadShared = false;
    std::string oldShared;
};
