#include "platform/testing/WithoutRootPowers.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// platform/testing/root-powers, as its build passes them.
const int kPowers[] = {NIMBRA_ROOT_POWERS};

// Credentials are a thread's own on Linux: the raw calls touch this thread alone, where the C
// library's set-id calls would change every thread of the process.
bool Get(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool Set(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

bool Holds(const __user_cap_data_struct data[2], int power)
{
    return (data[power / 32].effective & (1u << (power % 32))) != 0;
}

} // namespace

bool HoldsRootPowers()
{
    __user_cap_data_struct data[2] = {};
    if (!Get(data))
        return false;
    for (int power : kPowers)
        if (Holds(data, power))
            return true;
    return false;
}

WithoutRootPowers::WithoutRootPowers()
{
    __user_cap_data_struct data[2] = {};
    if (!Get(data))
        return;
    savedEffective[0] = data[0].effective;
    savedEffective[1] = data[1].effective;
    bool held = false;
    for (int power : kPowers)
        if (Holds(data, power)) {
            held = true;
            data[power / 32].effective &= ~(1u << (power % 32));
        }
    if (!held) {
        lowered = true;
        return;
    }
    changed = Set(data);
    lowered = changed && !HoldsRootPowers();
}

WithoutRootPowers::~WithoutRootPowers()
{
    if (!changed)
        return;
    __user_cap_data_struct data[2] = {};
    if (!Get(data))
        return;
    data[0].effective = savedEffective[0];
    data[1].effective = savedEffective[1];
    Set(data);
}

bool DropRootPowersForExec()
{
    // An exec as root gives back what the bounding set or the inheritable set still holds.
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    for (int power : kPowers)
        prctl(PR_CAPBSET_DROP, power, 0, 0, 0); // refused to a normal user, whose exec gets none back
    __user_cap_data_struct data[2] = {};
    if (!Get(data))
        return false;
    for (int power : kPowers) {
        const uint32_t bit = 1u << (power % 32);
        data[power / 32].effective &= ~bit;
        data[power / 32].permitted &= ~bit;
        data[power / 32].inheritable &= ~bit;
    }
    if (!Set(data))
        return false;
    if (geteuid() == 0)
        for (int power : kPowers)
            if (prctl(PR_CAPBSET_READ, power, 0, 0, 0) != 0)
                return false;
    return true;
}
