#pragma once
// Test builds only (library platform_testing): what a normal user meets, even under root.
//
// CI runs as root, and root reads a file of mode 0, writes a read-only folder, removes another's
// file and opens a terminal another program claimed exclusively. A test case that rights decide
// holds one of these while it runs: the calling thread then works without those powers (listed in
// platform/testing/root-powers), and so does every thread it starts meanwhile. They come back at the end of the scope. Where they are not held (a normal
// user) it does nothing.
//
// Only the effective set is lowered, so that the powers can come back: access(2), which checks
// with the permitted set, and a program this thread execs still see root. Open the file and
// look, as the code under test does.
#include <cstdint>

class WithoutRootPowers {
public:
    WithoutRootPowers();
    ~WithoutRootPowers();
    WithoutRootPowers(const WithoutRootPowers&) = delete;
    WithoutRootPowers& operator=(const WithoutRootPowers&) = delete;

    // Whether the calling thread now holds none of those powers (false only when they could not
    // be lowered, which fails the test that asks).
    bool Lowered() const { return lowered; }

private:
    uint32_t savedEffective[2] = {0, 0};
    bool changed = false;
    bool lowered = false;
};

// Whether the calling thread holds a power that lets it past file modes or a terminal's
// exclusive claim.
bool HoldsRootPowers();

// For a child process between fork and exec, where a program it runs is to meet what a normal user
// meets: gives those powers up for good, also for the program it execs (as tools/test.sh runs the
// suite). False when one would come back with the exec.
bool DropRootPowersForExec();
