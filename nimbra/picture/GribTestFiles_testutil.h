#pragma once
// GRIB edition 1 wind files for the overlay tests, made with eccodes' grib_filter from its GRIB1
// sample: u and v wind (parameters 33 and 34) on a 2-degree grid over the registered test pass
// (by default 58 N to 32 N, 4 E to 16 E), constant over the grid.
#include "nimbra/picture/PictureModel.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace gribfixture {

struct Record {
    int parameter = 33;
    int date = 20260305; // YYYYMMDD, the reference time
    int time = 0;        // HHMM
    int step = 0;        // hours after the reference time
    double value = 5;    // m/s at every point
    int north = 58;      // latitude of the first row, degrees; rows run south
    int west = 4;        // longitude of the first column, degrees; columns run east
};

constexpr int kColumns = 7;
constexpr int kRows = 14;

inline bool ToolsPresent()
{
    return std::ifstream("/usr/bin/grib_filter").good() && std::ifstream("/usr/bin/bzip2").good();
}

// Writes the records, in order, to path. False when grib_filter failed.
inline bool Write(const std::string& path, const std::vector<Record>& records)
{
    const std::string rules = path + ".rules";
    std::remove(path.c_str());
    {
        std::ofstream out(rules);
        for (const Record& r : records) {
            out << "set table2Version = 3; set centre = 98;\n"
                << "set Ni = " << kColumns << "; set Nj = " << kRows << ";\n"
                << "set latitudeOfFirstGridPointInDegrees = " << r.north
                << "; set longitudeOfFirstGridPointInDegrees = " << r.west << ";\n"
                << "set latitudeOfLastGridPointInDegrees = " << r.north - 2 * (kRows - 1)
                << "; set longitudeOfLastGridPointInDegrees = " << r.west + 2 * (kColumns - 1) << ";\n"
                << "set iDirectionIncrementInDegrees = 2; set jDirectionIncrementInDegrees = 2;\n"
                << "set indicatorOfParameter = " << r.parameter
                << "; set indicatorOfTypeOfLevel = 105; set level = 10;\n"
                << "set dataDate = " << r.date << "; set dataTime = " << r.time
                << "; set unitOfTimeRange = 1; set P1 = " << r.step << "; set P2 = 0;\n"
                << "set timeRangeIndicator = 0; set bitsPerValue = 12;\n"
                << "set values = {";
            for (int i = 0; i < kColumns * kRows; ++i)
                out << (i ? "," : "") << r.value;
            out << "};\nwrite \"" << path << "\";\n";
        }
    }
    const std::string command =
        "/usr/bin/grib_filter '" + rules + "' /usr/share/eccodes/samples/GRIB1.tmpl >/dev/null";
    const bool ok = std::system(command.c_str()) == 0;
    std::remove(rules.c_str());
    return ok;
}

// A u and v pair for each of the times.
inline std::vector<Record> WindPairs(const std::vector<Record>& uRecords, double v = 0)
{
    std::vector<Record> out;
    for (Record r : uRecords) {
        r.parameter = 33;
        out.push_back(r);
        r.parameter = 34;
        r.value = v;
        out.push_back(r);
    }
    return out;
}

// u records of 12 m/s on a grid around the middle of a registered pass, at these UTC times (HHMM)
// of the pass's day (moved by dayOffset days).
inline std::vector<Record> WindOverPass(const CPictureModel& model, std::initializer_list<int> times,
                                        int dayOffset = 0)
{
    const CalendarTime los = UtcFields(model.losTime);
    const int mid = model.pictureHeight / 2;
    std::vector<Record> u;
    for (int t : times) {
        Record r;
        r.date = los.year * 10000 + los.month * 100 + los.day + dayOffset;
        r.time = t;
        r.value = 12;
        r.north = static_cast<int>(model.lineLatitude[mid]) + 6;
        r.west = static_cast<int>(model.lineLongitude[mid]) - 6;
        u.push_back(r);
    }
    return u;
}

inline bool Compress(const std::string& source, const std::string& target)
{
    const std::string command = "/usr/bin/bzip2 -c '" + source + "' > '" + target + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace gribfixture
