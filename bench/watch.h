// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the watchers: what /proc tells of a running program, and ending it.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Peak resident size (VmHWM) in kB, or -1.
inline long ReadHwm(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// User + system CPU time of the whole process in ms, at the clock-tick
// resolution of /proc/PID/stat; -1 if it cannot be read.
inline double ReadCpuMs(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // After the name: state is field 3, utime 14 and stime 15.
    for (int k = 3; k <= 15 && rest >> field; ++k) {
        if (k == 14)
            utime = std::atol(field.c_str());
        if (k == 15)
            stime = std::atol(field.c_str());
    }
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Time on a CPU of all the process's threads in ns, from the scheduler's own
// count (/proc/PID/task/TID/schedstat); finer than the ticks of ReadCpuMs.
inline uint64_t ReadRunNs(pid_t pid) {
    uint64_t n = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream f(task.path() / "schedstat");
        uint64_t ns = 0;
        if (f >> ns)
            n += ns;
    }
    return n;
}

// Ends the program with SIGTERM, and with SIGKILL if it lingers for a second.
inline void EndProgram(pid_t pid) {
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}
