// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-solve: decides whether a deal, or a board written out, can be won.
#include "game/solver.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBadInput = 2;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "orvane-solve: %s (try --help)\n", why.c_str());
    std::exit(kBadInput);
}

void Usage() {
    std::printf("usage: orvane-solve [--nodes N] SEED\n"
                "       orvane-solve [--nodes N] --range FIRST LAST [--jobs N]\n"
                "       orvane-solve [--nodes N] --board TEXT\n"
                "Decides whether the deal of a seed, or a board in the notation of the\n"
                "tests, can be won with every card known: WIN with a line of moves,\n"
                "LOSS, or UNKNOWN when the search meets its limit of positions.\n");
}

template <class T> T Number(const char* text, T low, T high, const char* what) {
    const std::string_view s(text);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < low || value > high)
        Fail(std::string("not a valid ") + what + ": '" + text + "'");
    return value;
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timed {
    solver::Result result;
    double ms = 0;
};

Timed TimedSolve(const solver::Position& pos, uint64_t limit) {
    const double start = CpuMs();
    Timed t;
    t.result = solver::Solve(pos, limit);
    t.ms = CpuMs() - start;
    return t;
}

int SolveOne(const solver::Position& pos, uint64_t limit) {
    std::fputs(solver::FormatBoard(pos).c_str(), stdout);
    const Timed t = TimedSolve(pos, limit);
    std::printf("%s", solver::VerdictName(t.result.verdict));
    if (t.result.verdict == solver::Verdict::Win)
        std::printf(" in %zu moves", t.result.moves.size());
    std::printf(" (%llu positions, %.1f ms)\n", static_cast<unsigned long long>(t.result.nodes),
                t.ms);
    solver::Position at = pos;
    for (size_t i = 0; i < t.result.moves.size(); ++i) {
        std::printf("%4zu. %s\n", i + 1, solver::FormatMove(at, t.result.moves[i]).c_str());
        solver::Apply(at, t.result.moves[i]);
    }
    return 0;
}

// The share and its 95 % Wilson score interval, in percent.
std::string Share(size_t k, size_t n) {
    const double z = 1.959964, p = double(k) / double(n), nn = double(n);
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / (1 + z * z / nn);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu (%.2f %%, 95 %% interval %.2f-%.2f %%)", k, 100 * p,
                  100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half));
    return buf;
}

int SolveRange(unsigned first, unsigned last, unsigned jobs, uint64_t limit) {
    // The deals come from the C library's one generator, so they are made
    // here, one after the other, before the searches share them out.
    const size_t n = size_t(last) - first + 1;
    std::vector<solver::Position> deals(n);
    for (size_t i = 0; i < n; ++i)
        deals[i] = solver::DealOfSeed(unsigned(first + i));
    std::vector<Timed> done(n);
    std::vector<bool> finished(n, false);
    std::atomic<size_t> next{0};
    std::mutex printing;
    size_t printed = 0;
    std::printf("seed,verdict,nodes,ms\n");
    auto work = [&] {
        for (size_t i; (i = next++) < n;) {
            Timed t = TimedSolve(deals[i], limit);
            const std::lock_guard lock(printing);
            done[i] = std::move(t);
            finished[i] = true;
            for (; printed < n && finished[printed]; ++printed)
                std::printf("%zu,%s,%llu,%.3f\n", first + printed,
                            solver::VerdictName(done[printed].result.verdict),
                            static_cast<unsigned long long>(done[printed].result.nodes),
                            done[printed].ms);
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();

    size_t count[3] = {};
    std::vector<double> ms;
    size_t slowest = 0;
    for (size_t i = 0; i < n; ++i) {
        ++count[int(done[i].result.verdict)];
        ms.push_back(done[i].ms);
        if (done[i].ms > done[slowest].ms)
            slowest = i;
    }
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the smallest time that at least that share of deals keep to.
    auto rank = [&](double q) { return ms[size_t(std::ceil(q * double(n))) - 1]; };
    std::printf("# %zu deals, seeds %u to %u, at most %llu positions each\n", n, first, last,
                static_cast<unsigned long long>(limit));
    std::printf("# WIN %s\n", Share(count[0], n).c_str());
    std::printf("# LOSS %s\n", Share(count[1], n).c_str());
    std::printf("# UNKNOWN %s\n", Share(count[2], n).c_str());
    std::printf("# time per deal on one core: median %.3f ms, p99 %.3f ms, max %.3f ms "
                "(seed %zu, %llu positions)\n",
                rank(0.5), rank(0.99), ms.back(), first + slowest,
                static_cast<unsigned long long>(done[slowest].result.nodes));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args(argv + 1, argv + argc);
    uint64_t limit = solver::kDefaultNodeLimit;
    unsigned jobs = 1;
    bool haveJobs = false;
    const char* board = nullptr;
    const char* range[2] = {nullptr, nullptr};
    const char* seed = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a(args[i]);
        auto value = [&]() {
            if (i + 1 >= args.size())
                Fail(std::string(a) + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--nodes") {
            limit = Number<uint64_t>(value(), 1, uint64_t(1) << 40, "node limit");
        } else if (a == "--jobs") {
            jobs = Number<unsigned>(value(), 1, 1024, "number of jobs");
            haveJobs = true;
        } else if (a == "--board") {
            board = value();
        } else if (a == "--range") {
            range[0] = value();
            range[1] = value();
        } else if (a.starts_with("-") && a.size() > 1) {
            Fail("unknown option " + std::string(a));
        } else if (seed) {
            Fail("more than one seed");
        } else {
            seed = args[i];
        }
    }
    if (int(seed != nullptr) + int(board != nullptr) + int(range[0] != nullptr) != 1)
        Fail("give one of a SEED, --range FIRST LAST or --board TEXT");
    if (haveJobs && !range[0])
        Fail("--jobs goes with --range");
    constexpr unsigned kMaxSeed = 0xFFFFFFFFu;
    if (seed)
        return SolveOne(solver::DealOfSeed(Number<unsigned>(seed, 0, kMaxSeed, "seed")), limit);
    if (board) {
        solver::Position pos;
        std::string error;
        if (!solver::ParseBoard(board, &pos, &error))
            Fail(error);
        return SolveOne(pos, limit);
    }
    const unsigned first = Number<unsigned>(range[0], 0, kMaxSeed, "seed");
    const unsigned last = Number<unsigned>(range[1], 0, kMaxSeed, "seed");
    if (last < first)
        Fail("the range ends before it starts");
    if (uint64_t(last) - first >= 100'000'000)
        Fail("a range of at most 100000000 seeds");
    return SolveRange(first, last, jobs, limit);
}
