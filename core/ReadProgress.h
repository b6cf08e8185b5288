#pragma once
// What a long read of a file reports while it runs, and how it is told to stop: the caller may show
// progress and a Cancel button without the reader knowing of any window.
#include <cstdint>
#include <functional>

enum class ReadStage {
    Unpacking, // a compressed file into its work file
    Reading,   // the records of a file, junk between them included
};

// Called now and then with the stage, the octets done and the total (0 when not known); false
// stops the read.
using ReadProgress = std::function<bool(ReadStage stage, uint64_t done, uint64_t total)>;
