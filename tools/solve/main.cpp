// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-solve: decides whether a deal, or a board written out, can be won.
#include "game/solver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBadInput = 2;
constexpr int kFailed = 1;
// How much of a bad token an error line shows, and how long the line gets.
constexpr size_t kTokenShown = 48;
constexpr size_t kLineShown = 200;

// The length of the well-formed UTF-8 sequence that text starts with, and
// its code point; 0 when it starts with none (a stray byte, an overlong form,
// a surrogate, or beyond Unicode).
size_t Utf8At(std::string_view text, char32_t* cp) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t len = 0;
    if (lead < 0x80)
        len = 1;
    else if (lead >= 0xC2 && lead < 0xE0)
        len = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        len = 3;
    else if (lead >= 0xF0 && lead < 0xF5)
        len = 4;
    if (len == 0 || len > text.size())
        return 0;
    *cp = len == 1 ? lead : lead & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        *cp = *cp << 6 | (c & 0x3F);
    }
    if ((len == 3 && (*cp < 0x800 || (*cp >= 0xD800 && *cp < 0xE000))) ||
        (len == 4 && (*cp < 0x10000 || *cp > 0x10FFFF)))
        return 0;
    return len;
}

// Text fit for a terminal: control characters (C0, DEL, C1), the marks that
// turn text direction, and bytes that are not UTF-8 are written as \xNN or
// \u{N}; past `most` characters the rest is left out and its size given.
// Its own output passes through unchanged.
std::string Printable(std::string_view text, size_t most) {
    std::string out;
    size_t shown = 0, i = 0;
    for (; i < text.size() && shown < most; ++shown) {
        char32_t cp = 0;
        const size_t len = Utf8At(text.substr(i), &cp);
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        const bool direction = cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                               (cp >= 0x2066 && cp <= 0x2069);
        char buf[16];
        if (len == 0 || (control && cp < 0x80))
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(len == 0 ? uint8_t(text[i]) : cp));
        else if (control || direction)
            std::snprintf(buf, sizeof buf, "\\u{%X}", unsigned(cp));
        else
            buf[0] = 0;
        if (buf[0])
            out += buf;
        else
            out.append(text.substr(i, len));
        i += std::max<size_t>(len, 1);
    }
    if (i < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string Token(std::string_view token) {
    return "'" + Printable(token, kTokenShown) + "'";
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "orvane-solve: %s (try --help)\n", Printable(why, kLineShown).c_str());
    std::exit(kBadInput);
}

// Standard output, written whole lines at a time with write(2), so that a
// stop by signal never cuts a line and a failed write is seen at once. The
// signals that end a run are taken by a thread of their own, which waits for
// a write under way to finish, says where the run stopped and ends it.
class COut {
public:
    static COut& Get() {
        static COut* out = new COut; // never destroyed: the signal thread may use it during exit
        return *out;
    }

    // Appends printf-style text to what the next Flush writes.
    [[gnu::format(printf, 2, 3)]] void Add(const char* format, ...) {
        va_list args, again;
        va_start(args, format);
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (n > 0) {
            const size_t at = m_pending.size();
            m_pending.resize(at + size_t(n) + 1);
            std::vsnprintf(m_pending.data() + at, size_t(n) + 1, format, again);
            m_pending.pop_back();
        }
        va_end(again);
    }
    void Add(std::string_view text) { m_pending += text; }

    // Writes what was added; `done` then describes how far the run got, for
    // the line a signal leaves. On an error, says so on stderr and ends the
    // tool with status 1 (a closed pipe ends it by SIGPIPE first).
    void Flush(std::string done = {}) {
        const std::lock_guard lock(m_writing);
        for (size_t at = 0; at < m_pending.size();) {
            const ssize_t n = ::write(STDOUT_FILENO, m_pending.data() + at, m_pending.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                std::fprintf(stderr, "orvane-solve: cannot write the output: %s\n",
                             n < 0 ? std::strerror(errno) : "nothing written");
                std::_Exit(kFailed);
            }
            at += size_t(n);
        }
        m_pending.clear();
        if (!done.empty())
            m_done = std::move(done);
    }

    // Takes SIGINT, SIGTERM and SIGHUP from here on, in every thread started later.
    void CatchStops(std::string notYet) {
        m_done = std::move(notYet);
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            // A signal the caller ignores (nohup, a background job) stays ignored.
            struct sigaction now = {};
            if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
                sigaddset(&set, sig);
        }
        if (sigisemptyset(&set))
            return;
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([this, set] {
            int sig = 0;
            while (sigwait(&set, &sig) != 0) {
            }
            // A write that cannot finish (a reader that stopped reading) does
            // not hold the stop for long; the line may then be cut.
            if (m_writing.try_lock_for(std::chrono::seconds(2)))
                std::fprintf(stderr, "orvane-solve: stopped by %s; %s\n", Name(sig),
                             m_done.c_str());
            else
                std::fprintf(stderr,
                             "orvane-solve: stopped by %s while the output was blocked; "
                             "its last line may be cut\n",
                             Name(sig));
            std::_Exit(128 + sig);
        }).detach();
    }

private:
    static const char* Name(int sig) {
        return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
    }
    std::string m_pending;
    std::timed_mutex m_writing; // held while a write is under way and by a stop
    std::string m_done;         // guarded by m_writing
};

void Usage() {
    COut::Get().Add("usage: orvane-solve [--nodes N] SEED\n"
                    "       orvane-solve [--nodes N] --range FIRST LAST [--jobs N]\n"
                    "       orvane-solve [--nodes N] --board TEXT\n"
                    "Decides whether the deal of a seed, or a board in the notation of the\n"
                    "tests, can be won with every card known: WIN with a line of moves,\n"
                    "LOSS, or UNKNOWN when the search meets its limit of positions.\n");
    COut::Get().Flush();
}

template <class T> T Number(const char* text, T low, T high, const char* what) {
    const std::string_view s(text);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < low || value > high)
        Fail(std::string("not a valid ") + what + ": " + Token(s));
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
    COut& out = COut::Get();
    out.CatchStops("nothing written");
    out.Add(solver::FormatBoard(pos));
    out.Flush("the board written, no verdict");
    const Timed t = TimedSolve(pos, limit);
    out.Add("%s", solver::VerdictName(t.result.verdict));
    if (t.result.verdict == solver::Verdict::Win)
        out.Add(" in %zu moves", t.result.moves.size());
    out.Add(" (%llu positions, %.1f ms)\n", static_cast<unsigned long long>(t.result.nodes), t.ms);
    solver::Position at = pos;
    for (size_t i = 0; i < t.result.moves.size(); ++i) {
        out.Add("%4zu. %s\n", i + 1, solver::FormatMove(at, t.result.moves[i]).c_str());
        solver::Apply(at, t.result.moves[i]);
    }
    out.Flush("the verdict written");
    return 0;
}

// The share and its 95 % Wilson score interval, in percent.
std::string Share(uint64_t k, uint64_t n) {
    const double z = 1.959964, p = double(k) / double(n), nn = double(n);
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / (1 + z * z / nn);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%llu (%.2f %%, 95 %% interval %.2f-%.2f %%)",
                  static_cast<unsigned long long>(k), 100 * p, 100 * std::max(0.0, centre - half),
                  100 * std::min(1.0, centre + half));
    return buf;
}

// One deal of a range as it is printed.
struct Outcome {
    uint64_t nodes = 0;
    double ms = 0;
    solver::Verdict verdict = solver::Verdict::Unknown;
    bool ready = false;
};

// Times per deal counted in classes 0.1 % wide, from 0.1 microseconds to
// about two hours, so the median and the 99th percentile of any number of
// deals cost the same small table and come out within 0.05 %.
class CTimes {
public:
    void Add(double ms) { ++m_count[Class(ms)]; }
    // Nearest rank: the smallest time that at least that share of the n deals keep to.
    double Quantile(double q, uint64_t n) const {
        const uint64_t rank = std::max<uint64_t>(1, uint64_t(std::ceil(q * double(n))));
        uint64_t seen = 0;
        for (size_t c = 0; c < m_count.size(); ++c)
            if ((seen += m_count[c]) >= rank)
                return c == 0 ? 0.0 : kLow * std::pow(kStep, double(c) - 0.5);
        return 0.0;
    }

private:
    static constexpr double kLow = 1e-4, kStep = 1.001;
    static constexpr size_t kClasses = 25000;
    static size_t Class(double ms) {
        if (!(ms > kLow))
            return 0;
        return std::min(kClasses - 1, size_t(std::log(ms / kLow) / std::log(kStep)) + 1);
    }
    std::vector<uint64_t> m_count = std::vector<uint64_t>(kClasses, 0);
};

struct Slow {
    uint64_t seed;
    Outcome outcome;
};

// The deals of seeds first to last. Each worker makes and solves its own
// deals; the lines come out in seed order through a window of a fixed number
// of deals, which a worker waits for when it is that far ahead of the
// printing, so memory stays the same however long the range.
int SolveRange(uint64_t first, uint64_t last, unsigned jobs, uint64_t limit) {
    constexpr size_t kWindow = size_t(1) << 16;
    constexpr size_t kSlowest = 10;
    const uint64_t n = last - first + 1;
    std::vector<Outcome> window(kWindow);
    std::mutex m;
    std::condition_variable room;
    uint64_t next = 0, printed = 0;
    std::string failure; // the first error a worker met; the others then stop
    uint64_t count[3] = {};
    CTimes times;
    std::vector<Slow> slowest; // the slowest first
    COut& out = COut::Get();
    out.CatchStops("no seed written");
    out.Add("seed,verdict,nodes,ms\n");
    out.Flush();

    // Under the lock: prints every deal that is ready in seed order.
    auto print = [&] {
        bool any = false;
        for (Outcome* o; printed < n && (o = &window[printed % kWindow])->ready; ++printed) {
            const uint64_t seed = first + printed;
            out.Add("%llu,%s,%llu,%.3f\n", static_cast<unsigned long long>(seed),
                    solver::VerdictName(o->verdict), static_cast<unsigned long long>(o->nodes),
                    o->ms);
            ++count[int(o->verdict)];
            times.Add(o->ms);
            if (slowest.size() < kSlowest || o->ms > slowest.back().outcome.ms) {
                if (slowest.size() == kSlowest)
                    slowest.pop_back();
                const auto at = std::find_if(slowest.begin(), slowest.end(),
                                             [&](const Slow& s) { return o->ms > s.outcome.ms; });
                slowest.insert(at, Slow{seed, *o});
            }
            o->ready = false;
            any = true;
        }
        if (any) {
            out.Flush("the last seed written is " + std::to_string(first + printed - 1));
            room.notify_all();
        }
    };
    auto work = [&] {
        for (;;) {
            uint64_t i;
            {
                std::unique_lock lock(m);
                room.wait(lock, [&] {
                    return next >= n || next < printed + kWindow || !failure.empty();
                });
                if (next >= n || !failure.empty())
                    return;
                i = next++;
            }
            Outcome o;
            std::string error;
            try {
                const Timed t = TimedSolve(solver::DealOfSeed(unsigned(first + i)), limit);
                o = {t.result.nodes, t.ms, t.result.verdict, true};
            } catch (const std::bad_alloc&) {
                error = "out of memory";
            } catch (const std::exception& e) {
                error = e.what();
            }
            const std::lock_guard lock(m);
            if (!error.empty()) {
                if (failure.empty())
                    failure = "seed " + std::to_string(first + i) + ": " + error;
                room.notify_all();
                return;
            }
            window[i % kWindow] = o;
            if (i == printed)
                print();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (unsigned j = 1; j < jobs; ++j) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error& e) {
            // The threads that did start, with this one, do the work.
            std::fprintf(stderr, "orvane-solve: only %u of %u workers could start (%s)\n", j, jobs,
                         e.what());
            break;
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    if (!failure.empty()) {
        std::fprintf(stderr, "orvane-solve: stopped at %s (try fewer --jobs or a lower --nodes)\n",
                     failure.c_str());
        return kFailed;
    }

    out.Add("# %llu deals, seeds %llu to %llu, at most %llu positions each\n",
            static_cast<unsigned long long>(n), static_cast<unsigned long long>(first),
            static_cast<unsigned long long>(last), static_cast<unsigned long long>(limit));
    out.Add("# WIN %s\n", Share(count[0], n).c_str());
    out.Add("# LOSS %s\n", Share(count[1], n).c_str());
    out.Add("# UNKNOWN %s\n", Share(count[2], n).c_str());
    out.Add("# time per deal on one core: median %.3f ms, p99 %.3f ms, max %.3f ms "
            "(seed %llu, %llu positions)\n",
            std::min(times.Quantile(0.5, n), slowest.front().outcome.ms),
            std::min(times.Quantile(0.99, n), slowest.front().outcome.ms),
            slowest.front().outcome.ms, static_cast<unsigned long long>(slowest.front().seed),
            static_cast<unsigned long long>(slowest.front().outcome.nodes));
    out.Add("# slowest deals:");
    for (const Slow& s : slowest)
        out.Add(" %llu (%s, %.1f ms)%s", static_cast<unsigned long long>(s.seed),
                solver::VerdictName(s.outcome.verdict), s.outcome.ms,
                &s == &slowest.back() ? "" : ",");
    out.Add("\n");
    out.Flush("the summary written");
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
            Fail("unknown option " + Token(a));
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
    return SolveRange(first, last, jobs, limit);
}
