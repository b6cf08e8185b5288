#pragma once
// Tests that need a peer tool of tools/test-packages.txt (eccodes' tools, bzip2, gpsd). CI
// installs every one, so there a missing or silent peer fails the test. A developer without the
// tools may make it a skip instead with NIMBRA_ALLOW_MISSING_PEERS=1, which CI never sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool MissingPeersAllowed()
{
    const char* allow = std::getenv("NIMBRA_ALLOW_MISSING_PEERS");
    return allow && std::strcmp(allow, "1") == 0;
}

// In a test body or SetUp: fails (or skips, see above) and returns when present is false.
#define NIMBRA_NEED_PEER(present, what)                                                                      \
    do {                                                                                                     \
        if (!(present)) {                                                                                    \
            if (MissingPeersAllowed())                                                                       \
                GTEST_SKIP() << what << " (NIMBRA_ALLOW_MISSING_PEERS=1)";                                   \
            FAIL() << what                                                                                   \
                   << " (install tools/test-packages.txt, or skip with NIMBRA_ALLOW_MISSING_PEERS=1)";       \
        }                                                                                                    \
    } while (false)
