// nimbra-apt-decode: one recorded APT pass (a WAV file, mono 16-bit, any rate) through the
// tracker's receive path, with the simulated receiver in virtual time, into a picture file.
#include "passes/apt/AptSynth.h"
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

int Usage()
{
    std::fputs("usage: nimbra-apt-decode input.wav output-folder [satellite-name]\n"
               "Decodes the APT pass in input.wav (mono, 16-bit PCM, any sample rate) and writes its\n"
               "picture file into output-folder.\n",
               stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fputs("nimbra-apt-decode: cannot start wxWidgets\n", stderr);
        return 1;
    }
    if (argc < 3 || argc > 4)
        return Usage();
    const std::string input = argv[1];
    const wxString folder = wxString::FromUTF8(argv[2]);
    const std::string satellite = argc > 3 ? argv[3] : "";

    auto wav = std::make_shared<apt::WavSource>();
    std::string openError;
    if (!wav->Open(input, &openError)) {
        std::fprintf(stderr, "nimbra-apt-decode: %s: %s\n", input.c_str(), openError.c_str());
        return 1;
    }
    if (!wxFileName::DirExists(folder)) {
        std::fprintf(stderr, "nimbra-apt-decode: %s is not a folder\n", argv[2]);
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
    if (replay.demod.LineNumber() <= 0) {
        std::fprintf(stderr, "nimbra-apt-decode: %s: no APT signal was locked, no picture written\n",
                     input.c_str());
        return 2;
    }

    picture::PassPicture pass;
    pass.pixels = replay.demod.Picture().data();
    pass.lines = replay.demod.LineNumber();
    pass.passText = satellite.empty() ? std::string() : satellite + "\n";
    pass.now = pass.los = NowInstant().GetTicks();
    const picture::PictureSaveResult saved = picture::SavePassPicture(WithTrailingSlash(folder), 1, pass);
    if (!saved.saved) {
        std::fprintf(stderr, "nimbra-apt-decode: %s\n", static_cast<const char*>(saved.message.utf8_str()));
        return 1;
    }
    std::printf("%s\n", static_cast<const char*>(saved.path.utf8_str()));
    return 0;
}
