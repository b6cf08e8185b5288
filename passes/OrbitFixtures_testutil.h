#pragma once
// Test helpers: the element sets in testdata and the SGP4 reference script's output.
#include "passes/Elements.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string TestDataPath(const std::string& name)
{
    return std::string(TEST_SOURCE_DIR) + "/testdata/" + name;
}

inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// NOAA 15, 18 and 19 (epoch 2024 day 140, 19 May) in slots 0 to 2.
inline CElements LoadTestElements()
{
    CElements e;
    e.ScanElements(ReadTestFile(TestDataPath("noaa.txt")));
    return e;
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
