// Counts the heap allocations of a whole process (every thread, the GL driver's among them) by call
// stack, from a moment on, and writes the stacks that allocate most when the process ends:
//
//   MTRACE_AFTER_MS=2500 MTRACE_OUT=/tmp/stacks.txt LD_PRELOAD=build/release/tools/malloctrace/libmalloctrace.so
//   build/release/app/bridgeherd --offscreen --frames 600 --data-dir "$(mktemp -d)"   (on one line)
//
// Each stack is written as library+offset per frame (the process's maps are kept when counting
// starts, since drivers are unloaded before the end); `addr2line -f -C -e <library> <offset>` names
// the frames of libraries with symbols. Two runs of different lengths, differenced, give the count
// per frame. A program that replaces malloc itself reports each allocation to BhObserveAllocation
// (platform/core/HeapCount.h), which this library defines; it is seen that way.
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

namespace {

constexpr int kDepth = 16;
constexpr size_t kStacks = 1 << 14;

struct Stack {
    void* pc[kDepth];
    int depth;
    uint64_t count, bytes;
};

// Fixed storage: the counter must not allocate while it counts.
Stack g_Stacks[kStacks];
pthread_mutex_t g_Lock = PTHREAD_MUTEX_INITIALIZER;
thread_local bool t_Inside = false;
bool g_Ready = false;
double g_Start = 0, g_After = 0;
uint64_t g_Total = 0, g_Dropped = 0;

struct Mapping {
    uintptr_t from, to, offset;
    char file[200];
};
Mapping g_Maps[1024];
size_t g_MapCount = 0;

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void KeepMaps() {
    FILE* in = std::fopen("/proc/self/maps", "r");
    if (!in) return;
    char line[512];
    g_MapCount = 0;
    while (g_MapCount < std::size(g_Maps) && std::fgets(line, sizeof line, in)) {
        Mapping& m = g_Maps[g_MapCount];
        unsigned long from = 0, to = 0, offset = 0;
        char perms[8] = {}, file[200] = {};
        if (std::sscanf(line, "%lx-%lx %7s %lx %*s %*s %199s", &from, &to, perms, &offset, file) == 5 && perms[2] == 'x') {
            m.from = from;
            m.to = to;
            m.offset = offset;
            std::snprintf(m.file, sizeof m.file, "%s", file);
            ++g_MapCount;
        }
    }
    std::fclose(in);
}

void OnAllocation(size_t size) {
    if (!g_Ready || t_Inside || NowMs() - g_Start < g_After) return;
    t_Inside = true;
    Stack s{};
    s.depth = backtrace(s.pc, kDepth);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < s.depth; ++i) hash = (hash ^ reinterpret_cast<uintptr_t>(s.pc[i])) * 1099511628211ull;
    pthread_mutex_lock(&g_Lock);
    if (g_Total++ == 0) KeepMaps();   // the drivers are loaded by now
    bool kept = false;
    for (size_t probe = 0; probe < 64 && !kept; ++probe) {
        Stack& e = g_Stacks[(hash + probe) % kStacks];
        if (e.depth == 0) {
            std::memcpy(e.pc, s.pc, sizeof s.pc);
            e.depth = s.depth;
        }
        if (e.depth == s.depth && std::memcmp(e.pc, s.pc, sizeof(void*) * static_cast<size_t>(s.depth)) == 0) {
            ++e.count;
            e.bytes += size;
            kept = true;
        }
    }
    if (!kept) ++g_Dropped;
    pthread_mutex_unlock(&g_Lock);
    t_Inside = false;
}

void WriteFrame(FILE* out, void* pc) {
    const auto at = reinterpret_cast<uintptr_t>(pc);
    for (size_t i = 0; i < g_MapCount; ++i)
        if (at >= g_Maps[i].from && at < g_Maps[i].to) {
            const char* name = std::strrchr(g_Maps[i].file, '/');
            std::fprintf(out, " %s+0x%lx", name ? name + 1 : g_Maps[i].file, static_cast<unsigned long>(at - g_Maps[i].from + g_Maps[i].offset));
            return;
        }
    std::fprintf(out, " ?+0x%lx", static_cast<unsigned long>(at));
}

__attribute__((constructor)) void Start() {
    t_Inside = true;
    void* warm[2];
    backtrace(warm, 2);   // loads the unwinder now, not inside a counted call
    g_Start = NowMs();
    if (const char* after = std::getenv("MTRACE_AFTER_MS")) g_After = std::atof(after);
    g_Ready = true;
    t_Inside = false;
}

__attribute__((destructor)) void Finish() {
    t_Inside = true;
    g_Ready = false;
    const char* path = std::getenv("MTRACE_OUT");
    FILE* out = path ? std::fopen(path, "w") : stderr;
    if (!out) return;
    std::sort(std::begin(g_Stacks), std::end(g_Stacks), [](const Stack& a, const Stack& b) { return a.count > b.count; });
    std::fprintf(out, "%llu allocations counted over %.0f ms (%llu of stacks not kept)\n", static_cast<unsigned long long>(g_Total),
                 NowMs() - g_Start - g_After, static_cast<unsigned long long>(g_Dropped));
    for (const Stack& s : g_Stacks) {
        if (s.count == 0) break;
        std::fprintf(out, "%llu %llu", static_cast<unsigned long long>(s.count), static_cast<unsigned long long>(s.bytes));
        for (int i = 2; i < s.depth; ++i) WriteFrame(out, s.pc[i]);   // past the hook and the wrapper
        std::fputc('\n', out);
    }
    if (out != stderr) std::fclose(out);
}

}  // namespace

extern "C" void BhObserveAllocation(size_t bytes) { OnAllocation(bytes); }

#include "platform/core/detail/ReplaceMalloc.h"
