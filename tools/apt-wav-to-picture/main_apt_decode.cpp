// nimbra-apt-decode: one recorded APT pass (a WAV file, mono 16-bit, any rate) through the
// tracker's receive path, with the simulated receiver in virtual time, into a picture file.
#include "passes/apt/AptSynth.h"
#include "platform/FileBytes.h"
#include "tools/apt-wav-to-picture/DecodeOptions.h"
#include "passes/picture/PictureFile.h"
#include "passes/replay/PassReplay.h"
#include "passes/usb/ReceiverLink.h"
#include "platform/Folders.h"
#include "platform/Time.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr size_t kMaxElementBytes = 4 * 1024 * 1024;                // element files are a few kilobytes
constexpr double kBytesPerSecond = 2.0 * apt::WavSource::UNIT_RATE; // 16-bit samples at the unit's rate

// The usage, on standard output when asked for (status 0), else after the reason on standard error.
int Usage(const std::string& why, bool asked = false)
{
    if (!why.empty())
        std::fprintf(stderr, "nimbra-apt-decode: %s\n", why.c_str());
    std::fputs(
        "usage: nimbra-apt-decode input.wav output-folder [satellite-name]\n"
        "                         [--satellite NAME --elements FILE --station LAT,LON --start UTC-TIME]\n"
        "Decodes the APT pass in input.wav (mono, 16-bit PCM, any sample rate) and writes its\n"
        "picture file into output-folder. With the element file, the satellite, the station\n"
        "(degrees, north and east positive) and the recording's start (2024-05-21T12:00:20Z) the\n"
        "picture carries the pass text the tracker writes, and the image viewer registers it;\n"
        "without them the image viewer shows it without a place on the map.\n"
        "A picture never replaces another: when its name is taken, the next serial number is used.\n",
        asked ? stdout : stderr);
    return asked ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fputs("nimbra-apt-decode: cannot start wxWidgets\n", stderr);
        return 1;
    }
    DecodeOptions options;
    std::string why;
    if (!ParseDecodeOptions(std::vector<std::string>(argv + 1, argv + argc), options, &why))
        return Usage(why);
    if (options.help)
        return Usage("", true);
    const std::string& input = options.input;
    const wxString folder = wxString::FromUTF8(options.folder.c_str());
    const std::string& satellite = options.satellite;
    keps set;
    if (options.Registered()) {
        std::string elementText;
        wxString whyNot;
        if (ReadPlainFile(options.elementsFile, elementText, kMaxElementBytes, &whyNot) !=
            PlainFileProblem::None) {
            std::fprintf(stderr, "nimbra-apt-decode: %s cannot be read. %s\n", options.elementsFile.c_str(),
                         static_cast<const char*>(whyNot.utf8_str()));
            return 1;
        }
        if (!FindElementSet(elementText, satellite, set)) {
            std::fprintf(stderr, "nimbra-apt-decode: %s holds no element set of %s\n",
                         options.elementsFile.c_str(), satellite.c_str());
            return 1;
        }
        // Elements far from the recording, older or newer, place the picture badly: said, then used.
        const wxString warning = RecordingElementAgeWarning(ElementSetAge(set, options.start));
        if (!warning.empty())
            std::fprintf(stderr, "nimbra-apt-decode: %s\n", static_cast<const char*>(warning.utf8_str()));
    }

    auto wav = std::make_shared<apt::WavSource>();
    std::string openError;
    if (!wav->Open(input, &openError)) {
        std::fprintf(stderr, "nimbra-apt-decode: %s: %s\n", input.c_str(), openError.c_str());
        return 1;
    }
    if (const std::string problem = OutputFolderProblem(options.folder); !problem.empty()) {
        std::fprintf(stderr, "nimbra-apt-decode: %s\n", problem.c_str());
        return 1;
    }
    const double seconds = double(wav->FileSamples()) / std::max(1, wav->FileRate());

    ReplaySettings settings;
    settings.firmwareFolders = FirmwareFolders(DefaultDataFolder(), true);
    settings.maxSeconds = seconds + 10;
    settings.lineLimit = std::min(apt::MAX_LINES, static_cast<int>(2 * seconds) + 10);
    PassReplay replay;
    wxString error;
    if (!replay.Run(wav, settings, &error)) {
        std::fprintf(stderr, "nimbra-apt-decode: %s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    if (!replay.packetLog.empty())
        std::fputs(replay.packetLog.utf8_str(), stderr);
    // Lines completed in the silence the replay plays after the recording hold nothing of it: the
    // picture, and with it the pass, ends where the recording ends.
    const auto& log = replay.demod.LineLog();
    const long long endBytes = static_cast<long long>(seconds * kBytesPerSecond);
    int lines = std::min(static_cast<int>(log.size()), replay.demod.LineNumber());
    while (lines > 0 && log[static_cast<size_t>(lines) - 1].bytesProcessed > endBytes)
        --lines;
    if (lines <= 0) {
        std::fprintf(stderr, "nimbra-apt-decode: %s: no APT signal was locked, no picture written\n",
                     input.c_str());
        return 2;
    }

    picture::PassPicture pass;
    pass.pixels = replay.demod.Picture().data();
    pass.lines = lines;
    if (options.Registered()) {
        // The viewer places the last line at XXLOS, each line before it half a second earlier.
        pass.passText = RecordingPassText(options, set, seconds);
        pass.now = pass.los = RecordingEnd(options, seconds).GetTicks();
    } else {
        // The WAV file tells no time: the file is named when it was decoded, but its text does not
        // pass that off as the time of the pass.
        pass.passText = UnregisteredPassText(satellite);
        pass.now = NowInstant().GetTicks();
        pass.losKnown = false;
    }
    pass.satelliteForFile = satellite;
    const picture::PictureSaveResult saved = picture::SaveNewPassPicture(WithTrailingSlash(folder), 1, pass);
    if (!saved.saved) {
        std::fprintf(stderr, "nimbra-apt-decode: %s\n", static_cast<const char*>(saved.message.utf8_str()));
        return 1;
    }
    std::printf("%s\n", static_cast<const char*>(saved.path.utf8_str()));
    return 0;
}
