// nimbra-apt-decode as a user runs it: a WAV file made by the synthesiser in, a picture file out.
#include "passes/apt/AptPass_testutil.h"
#include "passes/apt/AptSynth.h"
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureReadout.h"
#include "nav/TestLogCapture.h"
#include "passes/Passes.h"
#include "passes/picture/PictureFile.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/Time.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const std::string& path)
{
    wxFFile f(path, "rb");
    wxString text;
    if (f.IsOpened())
        f.ReadAll(&text);
    return std::string(text.utf8_str());
}

// Runs the program with these arguments (no shell), the simulator's firmware from the source tree
// unless another shared folder is named ("" leaves NIMBRA_SHARED_FILES unset). It runs as a normal
// user does, without root's powers also where the test has them (status 126 where they stay).
RunResult RunTool(const std::string& folder, std::vector<std::string> args,
                  const std::string& shared = NIMBRA_SOURCE_DIR "/data/corvane",
                  const std::string& program = APT_DECODE_PROGRAM)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/stdout.txt", errPath = folder + "/stderr.txt";
    if (shared.empty())
        unsetenv("NIMBRA_SHARED_FILES");
    else
        setenv("NIMBRA_SHARED_FILES", shared.c_str(), 1);
    RunResult r;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || !DropRootPowersForExec())
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0) {
        // A program held on its input (a pipe nobody writes) fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "nimbra-apt-decode did not end within 120 s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
}

std::string Folder(const std::string& name)
{
    const std::string folder = TestProgramFolder() + name;
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

// A recording at the synthesiser's own rate, 22,050 samples a second: 2 s of noise, then
// signalSeconds of signal, cut at recordedSeconds. Returns the recording's length in seconds.
double WriteSynthesisedPass(const std::string& path, double signalSeconds, int recordedSeconds)
{
    apt::AptSignalSettings s;
    s.leadInSeconds = 2;
    s.durationSeconds = signalSeconds;
    apt::AptSynthesiser synth(s);
    std::vector<int16_t> samples(static_cast<size_t>(22050) * recordedSeconds);
    samples.resize(static_cast<size_t>(synth.Fill(samples.data(), static_cast<int>(samples.size()))));
    apttest::WriteWav(path, samples, 22050);
    return double(samples.size()) / 22050;
}

} // namespace

TEST(AptDecodeTool, WavAtAnotherRateBecomesThePicture)
{
    const std::string folder = Folder("decode_ok");
    apt::AptSignalSettings s;
    s.ppm = (48000.0 / 22050 - 1) * 1e6; // a recording at 48,000 samples a second
    s.durationSeconds = 20;
    apt::AptSynthesiser synth(s);
    std::vector<int16_t> samples(48000 * 30);
    samples.resize(static_cast<size_t>(synth.Fill(samples.data(), static_cast<int>(samples.size()))));
    apttest::WriteWav(folder + "/pass.wav", samples, 48000);

    // The name goes into the file name whole, as given (after the serial number 1).
    const RunResult r = RunTool(folder, {folder + "/pass.wav", folder, "1 NOAA 19"});
    ASSERT_EQ(0, r.status) << r.err;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.dib");
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(std::string(files[0].utf8_str()) + "\n", r.out);
    EXPECT_TRUE(files[0].AfterLast('/').StartsWith("1 1 NOAA 19 ")) << files[0];

    picture::PictureImage img;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(files[0], img, &error)) << error;
    ASSERT_EQ(apt::PICTURE_WIDTH, img.width);
    ASSERT_GT(img.height, 30);
    EXPECT_LT(img.height, 50); // 20 s of signal and the few lines of the silence after it
    EXPECT_NE(std::string::npos, picture::PictureTextBlock(img).find("NOAA 19"));
    // Lock comes within 10 s of the signal's start, about 20 lines in.
    const apttest::PictureCheck check = apttest::CheckRows(img, 0, 30, 1, 2);
    EXPECT_LE(check.unlockedRows, 2);
    EXPECT_GE(check.worstCorrelation, 0.95);
    EXPECT_LE(check.highOffset - check.lowOffset, 3.0) << "slant";
}

void WriteNoiseWav(const std::string& path)
{
    apt::AptSignalSettings noise;
    noise.signalOn = false;
    noise.leadInSeconds = 0;
    noise.noiseSigma = 3000;
    noise.durationSeconds = 8;
    apt::AptSynthesiser synth(noise);
    std::vector<int16_t> samples(22050 * 8);
    synth.Fill(samples.data(), static_cast<int>(samples.size()));
    apttest::WriteWav(path, samples, 22050);
}

TEST(AptDecodeTool, FindsTheFirmwareBesideItselfOrNamesWhereItLooked)
{
    const std::string folder = Folder("decode_firmware");
    WriteNoiseWav(folder + "/noise.wav");
    // From the build's bin/ with no variable: the firmware in the build's share/ is taken (the
    // noise then locks nothing).
    RunResult r = RunTool(folder, {folder + "/noise.wav", folder}, "");
    EXPECT_EQ(2, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("no APT signal was locked")) << r.err;

    // A copy of the program with no share/ beside it and an empty shared folder: every folder it
    // looked in is named.
    wxFileName::Mkdir(folder + "/lonely/bin", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(folder + "/empty", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string copy = folder + "/lonely/bin/nimbra-apt-decode";
    ASSERT_TRUE(wxCopyFile(APT_DECODE_PROGRAM, copy));
    ASSERT_EQ(0, chmod(copy.c_str(), 0755));
    r = RunTool(folder, {folder + "/noise.wav", folder}, folder + "/empty", copy);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("12750080.HEX was not found")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(folder + "/empty/simulator/")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(folder + "/lonely/share/nimbrafiles/simulator/")) << r.err;
}

// A recorded pass with where and when it was made: the picture carries the tracker's pass text,
// and the image viewer opens and registers it on the satellite's track.
TEST(AptDecodeTool, RecordedPassBecomesARegisteredPicture)
{
    const std::string folder = Folder("decode_registered");
    const double seconds = WriteSynthesisedPass(folder + "/pass.wav", 40, 44);

    const std::vector<std::string> args = {folder + "/pass.wav",
                                           folder,
                                           "--satellite",
                                           "NOAA 18",
                                           "--elements",
                                           NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt",
                                           "--station",
                                           "55.5,10.25",
                                           "--start",
                                           "2024-05-21T12:00:20Z"};
    const RunResult r = RunTool(folder, args);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << "elements a day old: " << r.err;
    const wxString path = wxString::FromUTF8(r.out.substr(0, r.out.find('\n')));
    EXPECT_TRUE(path.AfterLast('/').StartsWith("1 NOAA 18 ")) << path;
    const std::string firstBytes = ReadAll(std::string(path.utf8_str()));

    // The same recording again names its picture to the same second: it takes the next serial
    // number instead of writing over the first picture.
    const RunResult again = RunTool(folder, args);
    ASSERT_EQ(0, again.status) << again.err;
    const wxString second = wxString::FromUTF8(again.out.substr(0, again.out.find('\n')));
    EXPECT_EQ(second.AfterLast('/'), "2" + path.AfterLast('/').Mid(1));
    EXPECT_EQ(ReadAll(std::string(path.utf8_str())), firstBytes);
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib");
    EXPECT_EQ(pictures.size(), 2u);

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
    ASSERT_TRUE(model.OpenPicture(path));
    EXPECT_EQ(model.satelliteName, "NOAA 18");
    EXPECT_DOUBLE_EQ(model.pictureStationLat, 55.5);
    EXPECT_DOUBLE_EQ(model.pictureStationLon, 10.25);
    const wxDateTime start = UtcInstant(2024, 5, 21, 12, 0, 20);
    EXPECT_EQ(EpochMilliseconds(model.aosTime), EpochMilliseconds(start));
    // The last line comes at the end of the recording, the first after the 2 s lead-in.
    const double last = (EpochMilliseconds(model.losTime) - EpochMilliseconds(start)) / 1000.0;
    EXPECT_GE(last, 41.5);
    EXPECT_LE(last, seconds + 3);
    EXPECT_GE(last - (model.pictureHeight - 1) / 2.0, 2);
    const keps set = model.elements;
    EXPECT_EQ(set.line[0].substr(0, 7), "NOAA 18");
    double lat = 0, lon = 0, altitude = 0, elevation = 0;
    ASSERT_TRUE(GroundTrack(set, 55.5, 10.25, model.losTime, &lat, &lon, &altitude, &elevation));
    const int h = model.pictureHeight;
    EXPECT_NEAR(model.lineLatitude[h - 1], lat, 0.01);
    EXPECT_NEAR(model.lineLongitude[h - 1], lon, 0.01);
}

// A recording decoded with only the satellite's name: its picture opens without a place on the
// map, saying so once, names no element field it never had, and passes no time off as the pass's
// (the WAV file tells none): the pointer reads no position, the pass time is not known.
TEST(AptDecodeTool, PictureWithOnlyASatelliteNameOpensWithoutAPlace)
{
    const std::string folder = Folder("decode_name_only");
    WriteSynthesisedPass(folder + "/pass.wav", 20, 24);

    const RunResult r = RunTool(folder, {folder + "/pass.wav", folder, "NOAA 19"});
    ASSERT_EQ(0, r.status) << r.err;
    const wxString path = wxString::FromUTF8(r.out.substr(0, r.out.find('\n')));
    EXPECT_TRUE(path.AfterLast('/').StartsWith("1 NOAA 19 ")) << path;
    // As the tracker's text of a reception with no pass in view, it says why there is no place.
    picture::PictureImage img;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(path, img, &error)) << error;
    const std::string block = picture::PictureTextBlock(img);
    EXPECT_NE(
        std::string::npos,
        block.find("\nNOAA 19\nDecoded without orbital elements: the picture has no place on the map.\n"));
    EXPECT_NE(std::string::npos, block.find(picture::LOS_NOT_KNOWN_TEXT)) << block.substr(0, 200);

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    TestLogCapture log;
    CPictureModel model;
    ASSERT_TRUE(model.OpenPicture(path));
    wxLog::FlushActive();
    EXPECT_EQ(model.satelliteName, "NOAA 19");
    EXPECT_TRUE(model.elements.IsEmpty());
    EXPECT_FALSE(model.losTime.IsValid()) << model.losTime.FormatISOCombined();
    for (int row = 0; row < model.pictureHeight; ++row)
        ASSERT_EQ(model.lineLatitude[row], 0) << "row " << row;
    ReadoutTexts texts;
    double lat = 1, lon = 2;
    ReadPixel(model, {432, model.pictureHeight / 2}, "NAUTICAL", nullptr, texts, lat, lon);
    EXPECT_EQ(std::string((texts.latitudeText + texts.longitudeText + texts.depthText).utf8_str()), "");
    ASSERT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("holds no orbital elements; it is shown without a place on the map"))
        << log.All();
    for (const RecordedMessage& m : messages.Messages())
        EXPECT_FALSE(m.text.Contains("element field") || m.text.Contains("loss-of-signal")) << m.text;
}

TEST(AptDecodeTool, BadInputIsAClearError)
{
    const std::string folder = Folder("decode_bad");
    {
        wxFFile f(folder + "/text.wav", "wb");
        f.Write(wxString("not a sound file"));
    }
    WriteNoiseWav(folder + "/noise.wav");
    ASSERT_EQ(mkfifo((folder + "/pipe.wav").c_str(), 0600), 0);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, 1, "usage: nimbra-apt-decode"},
        {{folder + "/missing.wav", folder}, 1, "missing.wav"},
        {{folder + "/text.wav", folder}, 1, "text.wav"},
        {{folder + "/pipe.wav", folder}, 1, "pipe.wav. It is a pipe, not a file."},
        {{"/dev/zero", folder}, 1, "It is a device, not a file."},
        {{folder + "/noise.wav", folder + "/no such folder"}, 1, "no such folder does not exist"},
        {{folder + "/noise.wav", folder + "/noise.wav"}, 1, "noise.wav is not a folder"},
        {{folder + "/noise.wav", folder, "NOAA", "19"}, 1, "one argument too many: \"19\""},
        // Refused before the recording is decoded (noise would end with status 2).
        {{folder + "/noise.wav", folder, std::string(220, 'N')}, 1, "too long for the picture's file name"},
        // Elements 941 days older than the recording: warned of as the tracker warns, then used.
        {{folder + "/noise.wav", folder, "--satellite", "NOAA 18", "--elements",
          NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "--station", "55.5,10.25", "--start",
          "2026-12-17T07:00:00Z"},
         2,
         "nimbra-apt-decode: Warning: Elements are 941 days old!\nOld elements will result in inaccurate "
         "overlays and predictions.\nWe recommend you use elements of the time of the recording.\n"},
        // Elements 3.4 years newer than the recording are as far from it: warned of the same way.
        {{folder + "/noise.wav", folder, "--satellite", "NOAA 18", "--elements",
          NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "--station", "55.5,10.25", "--start",
          "2021-01-01T07:00:00Z"},
         2,
         "nimbra-apt-decode: Warning: Elements are 1234 days newer than the recording!\n"},
        {{folder + "/noise.wav", folder}, 2, "no APT signal was locked"},
        {{folder + "/noise.wav", folder, "--satellite", "NOAA 18", "--elements", folder + "/none.txt",
          "--station", "55.5,10.25", "--start", "2024-05-21T12:00:20Z"},
         1,
         "none.txt cannot be read. It does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult r = RunTool(folder, c.args);
        EXPECT_EQ(c.status, r.status);
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.dib");
    EXPECT_TRUE(files.empty());

    // Asked for, the usage is the answer, not an error.
    const RunResult help = RunTool(folder, {"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(help.out.rfind("usage: nimbra-apt-decode", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

// An output folder the user cannot write into, or not even enter, is refused as such at once:
// nothing of the recording is decoded (the refusal is all that is said) and no picture is left.
TEST(AptDecodeTool, AnOutputFolderTheUserCannotUseIsRefusedBeforeDecoding)
{
    const std::string folder = Folder("decode_refused_folder");
    WriteSynthesisedPass(folder + "/pass.wav", 20, 24);
    const std::string readOnly = folder + "/read-only", shut = folder + "/shut";
    ASSERT_EQ(mkdir(readOnly.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(shut.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((shut + "/inner").c_str(), 0700), 0);
    const FolderRightsGivenBack givenBack({readOnly, shut});
    ASSERT_EQ(chmod(readOnly.c_str(), 0500), 0);
    ASSERT_EQ(chmod(shut.c_str(), 0), 0);

    const struct {
        std::string output, problem;
    } cases[] = {
        {readOnly, readOnly + " cannot be written into: permission denied"},
        {shut + "/inner", shut + "/inner cannot be entered: permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult r = RunTool(folder, {folder + "/pass.wav", c.output, "NOAA 19"});
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(r.err, "nimbra-apt-decode: " + c.problem + "\n");
        EXPECT_EQ(r.out, "");
    }
    chmod(shut.c_str(), 0700);
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib");
    EXPECT_TRUE(pictures.empty()) << pictures[0];
}

// A signal to the recording's last sample: the pass ends where the recording ends, in the picture's
// LOS and in its file name, not with the lines the demodulator completes in the silence after it.
TEST(AptDecodeTool, TheRecordingsEndIsTheLos)
{
    const std::string folder = Folder("decode_end");
    const double seconds = WriteSynthesisedPass(folder + "/pass.wav", 0, 42);
    ASSERT_EQ(seconds, 42);
    const RunResult r = RunTool(folder, {folder + "/pass.wav", folder, "--satellite", "NOAA 18", "--elements",
                                         NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "--station", "55.5,10.25",
                                         "--start", "2024-05-21T12:00:20Z"});
    ASSERT_EQ(0, r.status) << r.err;
    const wxString path = wxString::FromUTF8(r.out.substr(0, r.out.find('\n')));
    const wxDateTime end = UtcInstant(2024, 5, 21, 12, 1, 2);
    const time_t endTicks = end.GetTicks();
    std::tm local{};
    localtime_r(&endTicks, &local);
    char hms[16];
    std::strftime(hms, sizeof hms, " %H-%M-%S.dib", &local);
    EXPECT_TRUE(path.EndsWith(hms)) << path;

    picture::PictureImage img;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(path, img, &error)) << error;
    EXPECT_NE(std::string::npos, picture::PictureTextBlock(img).find("XXLOS=2024,05,21,12,01,02"));
    EXPECT_LE(img.height, 2 * 42);
    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
    ASSERT_TRUE(model.OpenPicture(path));
    EXPECT_EQ(EpochMilliseconds(model.losTime), EpochMilliseconds(end));
}
