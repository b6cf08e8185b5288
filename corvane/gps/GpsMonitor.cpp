/*
 * Reads batches of receiver text for a diagnostics view. Process keeps the raw batch, tests the
 * first $GPRMC sentence's checksum and A/V status to append fix-found and fix-lost entries to
 * statusList, and keeps that sentence's line in rmcText. Batches over 1000 characters are also
 * scanned for $GPGSV sentences. Each one that passes CheckSum has its empty fields filled with 0,
 * is split by GsvFields, writes four of the twelve satellite rows and triggers tableChanged. Rows
 * keep their text between batches until a later message overwrites or clears them.
 */
#include "corvane/gps/GpsMonitor.h"

#include "corvane/gps/GPSx.h"
#include "nav/nmea/NmeaScan.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fields of a GSV sentence read as "%6s %c %c %s %s ..." over its text with the commas
// turned into blanks: word, total, number, then up to 17 fields; missing ones are empty.
std::vector<std::string> GsvFields(const std::string& text)
{
    // Twenty slots: word, total and number at 0 to 2, satellite count at 3, then four groups of
    // four satellite fields at 4 to 19. Slots past the end of the text stay empty.
    std::vector<std::string> out(20);
    size_t p = 0;
    auto skip = [&] {
        while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r')))
            ++p;
    };
    // Takes one blank-delimited word and keeps at most limit characters, but consumes the rest of
    // it, so an over-long field is cut and the next field still starts after the next blank.
    auto word = [&](size_t limit) {
        skip();
        std::string w;
        while (p < text.size() && !(text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r'))) {
            if (w.size() < limit)
                w += text[p];
            ++p;
            if (limit == 6 && w.size() == 6)
                break; // "%6s" stops after six characters
        }
        return w;
    };
    out[0] = word(6);
    for (int i = 1; i <= 2; ++i) {
        skip();
        if (p < text.size())
            out[static_cast<size_t>(i)] = std::string(1, text[p++]);
    }
    for (size_t i = 3; i < out.size(); ++i)
        out[i] = word(GpsMonitor::kFieldChars);
    return out;
}

} // namespace

bool GpsMonitor::CheckSum(const wxString& sentence)
{
    // The sum runs from the second character up to the first '*', so the sentence must begin at
    // its '$'.
    const std::string s = Latin1Bytes(sentence);
    const size_t star = s.find('*');
    if (star == std::string::npos)
        return false;
    // The span is everything between "$" and "*".
    const std::string hex = NmeaXorHex(s.data() + 1, star > 0 ? star - 1 : 0);
    // At least two characters must follow the '*', so "$GPRMC*4" fails.
    if (s.size() - star - 1 < 2)
        return false;
    // Case-sensitive: the tests accept "4B" and reject "4b".
    return s[star + 1] == hex[0] && s[star + 2] == hex[1];
}

void GpsMonitor::Valid()
{
    fixReported = true;
    statusText = "Valid RMC Data string found after " +
                 wxString::Format("%i Seconds", static_cast<int>(timeToFix.GetSeconds().GetValue()));
    statusList.push_back(statusText);
}

void GpsMonitor::Process(const wxString& text)
{
    rawText = text;
    const int rmc = text.Find("$GPRMC");
    if (rmc != wxNOT_FOUND) {
        // Only 80 characters from the first $GPRMC are tested, so its '*' and both check
        // characters must lie inside them. Later $GPRMC sentences in the batch are never looked
        // at.
        const wxString window = text.Mid(static_cast<size_t>(rmc), 80);
        if (CheckSum(window)) {
            // fixReported makes each change report once: repeated A sentences add nothing until a
            // V sentence has reported the loss.
            if (!fixReported && window.Contains(",A,") && window.Contains("RMC,"))
                Valid();
            if (fixReported && window.Contains(",V,") && window.Contains("RMC,")) {
                fixReported = false;
                statusText = "Lost Fix !!!!";
                statusList.push_back(statusText);
            }
        }
        // rmcText is set even when the checksum failed, up to the CR LF or, without one, to the
        // end of the batch.
        const int end = text.Mid(static_cast<size_t>(rmc)).Find("\r\n");
        rmcText = end == wxNOT_FOUND ? text.Mid(static_cast<size_t>(rmc))
                                     : text.Mid(static_cast<size_t>(rmc), static_cast<size_t>(end));
    } else {
        rmcText.clear();
    }

    if (text.length() <= 1000)
        return;
    std::string copy = Latin1Bytes(text);
    // Each pass drops everything before the next $GPGSV, and next() drops the sentence up to its
    // CR LF so the following find moves on. Without a CR LF the copy empties and the loop ends.
    for (size_t at = copy.find("$GPGSV"); at != std::string::npos; at = copy.find("$GPGSV")) {
        copy.erase(0, at);
        const size_t crlf = copy.find("\r\n");
        std::string sentence = crlf == std::string::npos ? copy : copy.substr(0, crlf);
        auto next = [&] {
            if (crlf == std::string::npos)
                copy.clear();
            else
                copy.erase(0, crlf);
        };
        // Tested before the rewriting below, which changes the characters the sum covers.
        if (!CheckSum(wxString::From8BitData(sentence.data(), sentence.size()))) {
            next();
            continue;
        }
        // Empty fields become "0": ",,," turns into ",0,," then ",0,0,". A blank field just before
        // '*' is filled next. Without this, splitting on blanks would shift later fields into the
        // empty one's slot.
        for (size_t e = sentence.find(",,"); e != std::string::npos; e = sentence.find(",,"))
            sentence.insert(e + 1, "0");
        const size_t star = sentence.find('*');
        if (star > 0 && star != std::string::npos && sentence[star - 1] == ',')
            sentence.insert(star, "0");
        std::string fields = sentence.substr(0, sentence.find('*'));
        for (char& c : fields)
            if (c == ',')
                c = ' ';
        const std::vector<std::string> f = GsvFields(fields);
        const char total = f[1].empty() ? 0 : f[1][0];
        const char number = f[2].empty() ? 0 : f[2][0];
        // Message 1, 2 or 3 fills rows 0-3, 4-7 or 8-11 from slots 4-19 as id, elevation, azimuth,
        // SNR. Any other number writes no rows.
        const int first = number == '1' ? 0 : number == '2' ? 4 : number == '3' ? 8 : -1;
        if (first >= 0) {
            for (int g = 0; g < 4; ++g) {
                const size_t k = 4 + 4 * static_cast<size_t>(g);
                satId[first + g] = wxString::From8BitData(f[k].c_str());
                satEl[first + g] = wxString::From8BitData(f[k + 1].c_str());
                satAz[first + g] = wxString::From8BitData(f[k + 2].c_str());
                satSn[first + g] = wxString::From8BitData(f[k + 3].c_str());
            }
        }
        auto clearRows = [&](int from) {
            for (int r = from; r < from + 4; ++r)
                satId[r] = satEl[r] = satAz[r] = satSn[r] = wxString();
        };
        // Character comparisons: a total of '2' blanks rows 8-11, and '1' blanks rows 4-11.
        if (total <= '2')
            clearRows(8);
        if (total <= '1')
            clearRows(4);
        for (int r = 0; r < kRows; ++r) {
            const std::string id = Latin1Bytes(satId[r]);
            // Compared as text: an empty id fails ("" < "01") and gives the XXXX/00/00/XXXX row,
            // while "120" passes because '1' sorts before '9'.
            if (id < "01" || id > "99") {
                satId[r] = satSn[r] = "XXXX";
                satAz[r] = satEl[r] = "00";
            }
            // Only exactly "00" is shown as XXXX; a filled-in "0" stays.
            if (satSn[r] == "00")
                satSn[r] = "XXXX";
        }
        if (tableChanged)
            tableChanged();
        next();
    }
}
