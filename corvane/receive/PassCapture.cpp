/*
 * Runs one satellite pass on the receiver link. Start tunes the receiver, allocates the capture
 * buffers, starts the demodulator and creates a sink and a watcher that feed the buffers. The
 * watcher runs on its own thread, or the caller drives it through Poll. Step demodulates from the
 * buffers while a capture runs. Stop takes the packet log from the sink, writes the pass log and a
 * picture, and puts the link back on GPS text. The watcher holds a reference to the sink, so the
 * sink is created before it and released after it.
 */
#include "corvane/receive/PassCapture.h"

#include "passes/Passes.h"
#include "passes/usb/ReceiverCommands.h"
#include "platform/CLocale.h"

#include <algorithm>

#include <wx/file.h>
#include <wx/log.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

wxString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
wxString Format(const char* format, ...)
{
    // Output longer than 255 characters is cut short by vsnprintf rather than overflowing.
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return wxString::FromUTF8(line);
}

bool WriteWhole(const wxString& path, const std::string& bytes)
{
    // Silences wx error dialogs for this scope; failure is reported only through the return value.
    wxLogNull quiet; // the caller reports
    wxFile file;
    // Create with overwrite set replaces an existing file, asking for read and write for everyone,
    // subject to the process umask.
    if (!file.Create(path, true, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IWGRP | wxS_IROTH | wxS_IWOTH))
        return false;
    return file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

} // namespace

PassCapture::~PassCapture()
{
    // Joins a capture still running at destruction so the thread never outlives the buffers and
    // sink it uses.
    if (watch)
        watch->Stop();
}

wxString PassCapture::ChannelCommand(const wxString& passText, const ChannelSettings& channels, bool diagMode)
{
    if (diagMode)
        return rx::Text(rx::CHANNEL_1);
    wxString command;
    // Each later match overrides an earlier one, so the last satellite in test order wins. For
    // example, "NOAA 15 then NOAA 19" gives the blue setting.
    auto names = [&](const char* a, const char* b) { return passText.Contains(a) || passText.Contains(b); };
    if (names("NOAA 17", "NOAA-17"))
        command = channels.yellow;
    if (names("NOAA 18", "NOAA-18"))
        command = channels.green;
    if (names("NOAA 19", "NOAA-19"))
        command = channels.red;
    if (names("NOAA 15", "NOAA-15"))
        command = channels.blue;
    return command;
}

namespace {
wxString PassTimeFields(const wxDateTime& t)
{
    const CalendarTime f = GMT(t, 0);
    // Zero-padded UTC fields as year,month,day.hour,minute,second, with a dot between date and
    // time.
    return wxString::Format("%04d,%02d,%02d.%02d,%02d,%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
}
} // namespace

bool PassCapture::PassInView(bool passPlanned, const wxDateTime& aos, const wxDateTime& los, const wxDateTime& now)
{
    // Both ends are inclusive, and an invalid AOS or LOS always gives false.
    return passPlanned && aos.IsValid() && los.IsValid() && now >= aos && now <= los;
}

wxString PassCapture::ManualPassText(double stationLat, double stationLon, const wxDateTime& started)
{
    return wxString::FromUTF8(CFormat("STATION=%f,%f\n", stationLat, stationLon)) +
           "Received by hand: no satellite pass was in view, the picture has no place on the map.\n" +
           "AOS=" + PassTimeFields(started) + " ";
}

wxString PassCapture::ReceivedUntil(const wxDateTime& stopped)
{
    return "LOS=" + PassTimeFields(stopped) + " ";
}

bool PassCapture::Start(const CaptureStart& start, wxString* error)
{
    // A second Start during a capture changes nothing and reports success.
    if (watch)
        return true;
    passText = start.passText;
    const wxString& tuneTo = start.channelText.empty() ? start.passText : start.channelText;
    lastChannel = ChannelCommand(tuneTo, start.channels, start.diagMode);
    // No command and no pass notice is sent when the pass text names no known satellite.
    if (!lastChannel.empty()) {
        usb.PassAhead(std::string(tuneTo.utf8_str()));
        usb.WriteBulk(1, lastChannel);
    }
    // The buffers are allocated before the demodulator starts and the sink wraps them. Stop and
    // the rollback below free them in reverse.
    buffers.Allocate();
    apt::PassSetup setup;
    setup.sampleRate = start.sampleRate;
    setup.lineLimit = start.lineLimit;
    demod.StartPass(setup);
    packetLog.clear();
    sink = std::make_unique<CaptureBuffersSink>(buffers);
    watch = std::make_unique<CComWatch>(usb, *sink);
    if (start.threaded && !watch->Start()) {
        // Roll back: nothing stays allocated or running, the idle stream resumes.
        watch.reset();
        sink.reset();
        demod.EndPass();
        buffers.Free();
        usb.WriteBulk(1, rx::Text(rx::GPS));
        if (error)
            *error = " Could not create RX Thread";
        return false;
    }
    // With no thread, the flag the thread would set is raised here so Poll captures.
    if (!start.threaded)
        watch->captureRunning = true;
    return true;
}

void PassCapture::Poll()
{
    if (watch)
        watch->Poll();
}

apt::CAptDemod::StepResult PassCapture::Step(apt::DemodObserver* observer)
{
    // Reports PASS_ENDED when no capture runs, so a caller's tick loop ends cleanly.
    return watch ? demod.Step(buffers, observer) : apt::CAptDemod::PASS_ENDED;
}

wxString PassCapture::PassLog(const wxString& diagReport) const
{
    wxString log = Format("Pass details: Gain: %f\r\n", demod.Gain());
    log += Format("Samples read: %lli Samples processed %lli, LSB %i USB %i\r\n", demod.Store().bytesRead,
                  demod.Store().bytesProcessed, 64000, 0);
    log += "Bytes Prc\tPhase d\tSmp p pixel\tsync output\tferror\r\n";
    // One row for each line received, not for every line the log has room for.
    const std::vector<apt::CAptDemod::LineLogEntry>& lines = demod.LineLog();
    // The line log may be sized for the whole line limit. A negative line number counts as zero.
    // For example, 1800 slots with LineNumber 120 give 120 rows.
    const size_t received = std::min(lines.size(), static_cast<size_t>(std::max(demod.LineNumber(), 0)));
    for (size_t i = 0; i < received; ++i) {
        const apt::CAptDemod::LineLogEntry& line = lines[i];
        log += Format("%lli\t%f\t%f\t%f\t%f\r\n", static_cast<long long>(line.bytesProcessed),
                      line.carrierStep, line.samplesPerPixel, line.syncMinimum, line.lineCorrection);
    }
    return log + packetLog + diagReport;
}

CaptureResult PassCapture::Stop(const CaptureStop& stop)
{
    CaptureResult result;
    if (!watch)
        return result;
    // Must come before reading and resetting the sink: the thread writes packetLog and the watcher
    // holds a reference to the sink.
    watch->Stop(); // joins the thread
    packetLog = sink->packetLog;
    watch.reset();
    sink.reset();
    if (stop.diagMode) {
        const std::string taken = demod.Store().TakenBytes();
        const wxString path = stop.dumpPath.empty() ? stop.pictureFolder + "samples.dmp" : stop.dumpPath;
        // A failed dump is only recorded, and the stop carries on.
        if (!WriteWhole(path, taken))
            result.dumpError = "Dump Open Failed";
    }
    result.logWritten =
        WriteWhole(stop.pictureFolder + "corvane.txt", PassLog(stop.diagReport).ToStdString());
    result.lines = demod.LineNumber();
    // Unprocessed bytes divided by 44100, in whole seconds. For example, 88200 bytes left make LOS
    // 2 seconds before now.
    const long long backlog = (demod.Store().bytesRead - demod.Store().bytesProcessed) / 44100;
    // More than 5 lines are needed: 5 lines give no picture, 6 lines give one.
    if (!stop.saturationMode && result.lines > 5) {
        result.pictureWanted = true;
        picture::PassPicture pass;
        pass.pixels = demod.Picture().data();
        pass.lines = result.lines;
        pass.passText = passText.ToStdString();
        pass.now = stop.now;
        pass.los = stop.now - static_cast<time_t>(backlog);
        result.picture = picture::SavePassPicture(stop.pictureFolder, stop.serial, pass);
        if (!result.picture.saved) {
            // The same bytes under the same name, whenever and wherever they are written.
            const std::vector<unsigned char> bytes =
                picture::EncodePictureFile(pass.pixels, picture::PICTURE_WIDTH, pass.lines);
            // The file name alone, the saved path with the picture folder prefix cut off, so the
            // keeper can write it under another folder.
            result.unsaved.name = result.picture.path.Mid(stop.pictureFolder.length());
            result.unsaved.bytes.assign(bytes.begin(), bytes.end());
        }
    }
    // Ended only after the picture is built, since pass.pixels points into the demodulator's
    // picture.
    demod.EndPass();
    usb.WriteBulk(1, rx::Text(rx::GPS));
    buffers.Free();
    return result;
}
