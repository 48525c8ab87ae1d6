// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a beep costs the caller on Wayland: a post to the ringing thread, idle or busy ringing.
#include "platform/bellparts.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>

namespace {

// Every beep with the ringing thread free to ring at once.
void BM_beep_post(benchmark::State& state) {
    std::atomic<long> rings{0};
    bell::CRinger ringer([&] { rings++; });
    ringer.Post();
    for (auto _ : state)
        ringer.Post();
    state.counters["rings_per_beep"] =
        benchmark::Counter(double(rings.load()) / double(state.iterations()));
}

// Every beep while a ring is stuck, as with a sound server that does not answer.
void BM_beep_post_while_stuck(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable released;
    bool held = true;
    {
        bell::CRinger ringer(
            [&] {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return !held; });
            },
            std::chrono::seconds(5));
        ringer.Post();
        for (auto _ : state)
            ringer.Post();
        std::lock_guard lock(mutex);
        held = false;
        released.notify_all();
    }
}

} // namespace

BENCHMARK(BM_beep_post)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_beep_post_while_stuck)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
