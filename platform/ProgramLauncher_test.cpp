/*
 * Exercises the launcher with real processes. Shell scripts written into temporary folders record
 * their arguments, NUL-separated, into a file that WordsWritten reads back, so a comparison shows
 * exactly what arrived. The tests cover awkward arguments and paths, the order of the search
 * folders, the choice of the first executable file and the failures a start reports. They also
 * check that detached starts leave no child of this process behind, counted through /proc.
 */
#include "platform/ProgramLauncher.h"

#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The NUL-ended words a test program wrote, once its file appears.
std::vector<std::string> WordsWritten(const std::string& path)
{
    if (!WaitForPath(path))
        return {"<nothing written>"};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> words;
    // Splitting on NUL keeps an empty argument: printf writes a lone NUL for it, which reads back
    // as an empty word, while the final NUL adds no extra entry.
    for (std::string word; std::getline(in, word, '\0');)
        words.push_back(word);
    return words;
}

void WriteScript(const std::string& path, const std::string& text, int mode = 0755)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// Waits for "$1.go", then writes its other arguments like platform_argument_writer.
const char* const WaitingRecorder = R"(#!/bin/sh
out=$1; shift
i=0; while [ ! -e "$out.go" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done
for a in "$@"; do printf '%s\0' "$a"; done > "$out.tmp" && mv "$out.tmp" "$out"
)";

// Children of this process: those that have ended and were not reaped (zombies), or those that
// still run.
int Children(bool zombies)
{
    int count = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // The state and parent fields are read after the last ')', since the command name inside
        // the parentheses may itself hold blanks or parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        // With zombies true only state Z counts, with false every other state; either way only
        // entries whose parent is this process count.
        count += (state == 'Z') == zombies && parent == getpid();
    }
    if (proc)
        closedir(proc);
    return count;
}

// A shell would split, expand, quote or execute each of these; the empty word, the line break and
// the non-ASCII UTF-8 word check that nothing is dropped or re-encoded.
const std::vector<wxString> Awkward = {"two words",
                                       "a,b,,c",
                                       "",
                                       "quote \" and ' apostrophe",
                                       "$HOME; rm -rf x",
                                       "`id`",
                                       "line\nbreak",
                                       "\xc3\xa4 \xe2\x82\xac",
                                       "--flag=*"};

std::vector<std::string> AsUtf8(const std::vector<wxString>& words)
{
    std::vector<std::string> out;
    for (const wxString& word : words)
        out.emplace_back(word.utf8_str());
    return out;
}

TEST(ProgramLauncher, ArgumentsArriveIntactFromAFolderWithBlanksAndCommas)
{
    TestTempDir dir;
    const std::string folder = dir.Path() + "/Nimbra files, v8/bin dir";
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/record args";
    WriteScript(script, WaitingRecorder);
    const std::string out = dir.Path() + "/out, 1";

    // The first argument is the output path, which the script shifts away, so only Awkward is
    // expected back.
    std::vector<wxString> arguments = {wxString::FromUTF8(out)};
    arguments.insert(arguments.end(), Awkward.begin(), Awkward.end());
    wxString error;
    ASSERT_TRUE(StartProgram(wxString::FromUTF8(script), arguments, &error)) << error;
    // The program is still waiting for its go (it writes without one only after 5 s): the start
    // did not wait for it.
    EXPECT_FALSE(std::filesystem::exists(out));
    // Creating the go file releases the script, which writes to a temporary name and then renames
    // it, so WordsWritten never reads a half-written file.
    std::ofstream(out + ".go").put('\n');
    EXPECT_EQ(WordsWritten(out), AsUtf8(Awkward));
}

TEST(ProgramLauncher, FindsProgramsBesideItselfThenInstallThenPath)
{
    const std::vector<wxString> folders = ProgramSearchFolders();
    ASSERT_GE(folders.size(), 2u);
    // Programs built beside the tests come before installed ones because this executable's folder
    // is searched first.
    EXPECT_EQ(folders[0], wxString(std::filesystem::canonical(TEST_BINARY_DIR).string()));
    EXPECT_EQ(folders[1], wxString::FromUTF8(NIMBRA_INSTALL_BINDIR));

    // A program beside our own executable (the test programs are built there).
    TestTempDir dir;
    const std::string out = dir.Path() + "/beside";
    wxString error;
    ASSERT_TRUE(StartProgram("platform_argument_writer", {wxString::FromUTF8(out), "a b", "c,d"}, &error))
        << error;
    EXPECT_EQ(WordsWritten(out), (std::vector<std::string>{"a b", "c,d"}));

    // A program found on PATH only; relative PATH entries are not searched.
    const std::string bin = dir.Path() + "/path bin";
    std::filesystem::create_directories(bin);
    WriteScript(bin + "/nimbra-test-recorder", WaitingRecorder);
    WriteScript(dir.Path() + "/nimbra-test-relative", WaitingRecorder);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", ("relative-dir:" + bin + ":" + oldPath).c_str(), 1);
    const std::string cwd = std::filesystem::current_path();
    // Inside the temporary folder, relative-dir names a real executable, so the empty result below
    // proves that relative PATH entries are dropped.
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directories("relative-dir");
    std::filesystem::copy_file("nimbra-test-relative", "relative-dir/nimbra-test-relative");
    const std::string pathOut = dir.Path() + "/on path";
    std::ofstream(pathOut + ".go").put('\n');
    EXPECT_TRUE(StartProgram("nimbra-test-recorder", {wxString::FromUTF8(pathOut), "x"}, &error)) << error;
    EXPECT_EQ(FindProgram("nimbra-test-relative"), "");
    // The folder and PATH are put back before the wait on the output, so later tests run with the
    // originals.
    std::filesystem::current_path(cwd);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(WordsWritten(pathOut), std::vector<std::string>{"x"});
}

TEST(ProgramLauncher, TakesTheFirstExecutableFileOfTheFolders)
{
    TestTempDir dir;
    const std::string one = dir.Path() + "/one", two = dir.Path() + "/two", three = dir.Path() + "/three";
    for (const std::string& folder : {one, two, three})
        std::filesystem::create_directories(folder);
    WriteScript(one + "/tool", "#!/bin/sh\n", 0644);   // not executable
    std::filesystem::create_directories(one + "/dir"); // a folder is no program
    WriteScript(two + "/tool", "#!/bin/sh\n");
    WriteScript(three + "/tool", "#!/bin/sh\n");
    WriteScript(three + "/dir", "#!/bin/sh\n");
    // The second folder's trailing slash must not be doubled: two/ plus tool gives two + "/tool",
    // the expected match for tool, because one/tool is not executable.
    const std::vector<wxString> folders = {wxString(one), wxString(two + "/"), wxString(three)};

    struct Case {
        const char* name;
        std::string found;
    } cases[] = {
        {"tool", two + "/tool"},
        {"dir", three + "/dir"},
        {"missing", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindProgram(c.name, folders), wxString(c.found)) << c.name;
    // A path is taken as it is, when it names a program.
    EXPECT_EQ(FindProgram(wxString(three + "/tool"), {}), wxString(three + "/tool"));
    // A name holding a slash is never looked up in the folders, so the non-executable one/tool
    // gives empty although two/tool exists.
    EXPECT_EQ(FindProgram(wxString(one + "/tool"), folders), "");
}

TEST(ProgramLauncher, ReportsWhatCannotStartAndLeavesNoZombie)
{
    TestTempDir dir;
    // The script itself is executable, so it passes FindProgram; its missing interpreter makes
    // execve fail in the child with ENOENT, whose text comes back through the report pipe.
    WriteScript(dir.Path() + "/broken", "#!/nonexistent/interpreter\n");
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {"nimbra-no-such-program", "not found"},
        {dir.Path() + "/broken", "No such file"},
        {dir.Path() + "/missing", "not found"},
    };
    for (const Case& c : cases) {
        wxString error;
        EXPECT_FALSE(StartProgram(wxString(c.name), {"x"}, &error)) << c.name;
        EXPECT_TRUE(error.Contains(c.reason)) << error;
    }

    // Each start reaps its own forked child, and the program itself gets a new parent, so once all
    // have ended none may remain as a child here.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(StartProgram("true", {}));
    // Once no child of ours runs any more, none may be left unreaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Children(false) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Children(false), 0);
    EXPECT_EQ(Children(true), 0);
}

} // namespace
