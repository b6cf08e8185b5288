#pragma once
// The GPS receiver logs of testdata/gps_corpus.nmea, each with the fix its last good RMC gives,
// for the tests of every reader of GPS sentences.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct GpsCorpusLog {
    std::string name;
    std::map<std::string, std::string> fix; // "valid", "lat", "lon", "time", "date", "speed", "course"
    std::string text;                       // the sentences, CR LF as received
};

inline std::vector<GpsCorpusLog> ReadGpsCorpus(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<GpsCorpusLog> logs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# log: ", 0) == 0) {
            logs.push_back(GpsCorpusLog());
            logs.back().name = line.substr(7, line.find_last_not_of("\r") - 6);
        } else if (line.rfind("# fix: ", 0) == 0 && !logs.empty()) {
            std::istringstream fields(line.substr(7));
            std::string field;
            while (fields >> field)
                if (field.find('=') != std::string::npos)
                    logs.back().fix[field.substr(0, field.find('='))] = field.substr(field.find('=') + 1);
        } else if (!line.empty() && line[0] != '#' && line != "\r" && !logs.empty()) {
            logs.back().text += line + "\n";
        }
    }
    return logs;
}

// "5321.6802N" as its ddmm.mmmm value and its hemisphere letter.
inline double CorpusCoordinate(const std::string& text, char* hemisphere)
{
    *hemisphere = text.empty() ? 0 : text.back();
    return text.empty() ? 0 : std::stod(text.substr(0, text.size() - 1));
}

// The fix time as the readers keep it: six characters, "_" standing for a blank.
inline std::string CorpusTime(std::string text)
{
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}
