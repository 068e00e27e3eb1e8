// For benchmarks that open sockets: runs the program inside a private network
// namespace with only loopback up, so that its ports and traffic never touch
// the machine's own interfaces.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// True in the re-run (the namespace is private).  Otherwise re-runs the
// program under `unshare -n` and only returns, false, when that failed (it
// needs root); the caller then ends with an error.
inline bool EnterPrivateNetns(int argc, char** argv, const char* name)
{
    if (std::getenv("NORVIK_BENCH_NETNS") != nullptr)
        return true;
    setenv("NORVIK_BENCH_NETNS", "1", 1);
    std::vector<char*> args;
    args.push_back(const_cast<char*>("unshare"));
    args.push_back(const_cast<char*>("-n"));
    args.push_back(const_cast<char*>("sh"));
    args.push_back(const_cast<char*>("-c"));
    args.push_back(const_cast<char*>("ip link set lo up && exec \"$0\" \"$@\""));
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
    {
        std::fprintf(stderr, "%s: cannot find its own executable\n", name);
        return false;
    }
    self[n] = 0;
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("unshare", args.data());
    std::fprintf(stderr,
                 "%s: cannot run under `unshare -n` (needs root); run it inside a network namespace with loopback up "
                 "and NORVIK_BENCH_NETNS=1\n",
                 name);
    return false;
}
