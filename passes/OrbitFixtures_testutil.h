#pragma once
// Test helpers: the element sets in testdata and the SGP4 reference script's output.
#include "passes/Elements.h"
#include "platform/TestOutput_testutil.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string TestDataPath(const std::string& name)
{
    return std::string(TEST_SOURCE_DIR) + "/testdata/" + name;
}

// NOAA 15, 18 and 19 (epoch 2024 day 140, 19 May) in slots 0 to 2. The sets follow the
// satellites' published orbits of that time, with drag terms like NOAA 19's; the tests compare
// the model with SGP4 on these very sets.
inline CElements LoadTestElements()
{
    CElements e;
    e.ScanElements(FileContents(TestDataPath("noaa.txt")));
    return e;
}

// The line check's last digit for a line body.
inline std::string WithChecksum(std::string body)
{
    int sum = 0;
    for (char c : body)
        sum += (c >= '0' && c <= '9') ? c - '0' : c == '-' ? 1 : 0;
    return body + char('0' + sum % 10);
}

// One set with the given name line, built on NOAA 19's lines with a chosen epoch year field;
// line2Edit, when given, overwrites line 2 from a 1-based column (the check digit is made after).
inline std::string TestElementSet(const std::string& name, const std::string& year = "24",
                                  const std::string& eol = "\n", bool goodChecksum = true,
                                  int line2Column = 0, const std::string& line2Edit = "")
{
    std::string l1 = "1 33591U 09005A   " + year + "140.46234567  .00000103  00000+0  68213-4 0  999";
    std::string l2 = "2 33591  99.0521 185.7658 0013345 297.1248  62.8557 14.1296348978843";
    if (line2Column > 0)
        l2.replace(static_cast<size_t>(line2Column - 1), line2Edit.size(), line2Edit);
    l1 = WithChecksum(l1);
    l2 = WithChecksum(l2);
    if (!goodChecksum)
        l1.back() = l1.back() == '0' ? '1' : '0';
    return name + eol + l1 + eol + l2 + eol;
}

// Runs the reference script with the arguments and returns its output lines split into words.
inline std::vector<std::vector<std::string>> RunOrbitReference(const std::string& arguments)
{
    const std::string command =
        "/usr/bin/python3 '" + TestDataPath("orbit_reference.py") + "' " + arguments + " 2>&1";
    std::vector<std::vector<std::string>> rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return rows;
    std::string all;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        all.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(all);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        std::string w;
        while (words >> w)
            row.push_back(w);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}
