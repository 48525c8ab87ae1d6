// Starts a program and watches the X server until its window is drawn.
//
// Usage: orvane_startwatch PROGRAM [ARGS...]
// Prints "MS KB CPU_MS": milliseconds from the start until the window first
// showed the picture it then kept for 100 ms (and that is not one colour),
// the peak resident size (VmHWM) and the user+system CPU time, both read
// just before the program is ended with SIGTERM (SIGKILL if it lingers).
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The viewable top-level window of the process, or 0.
xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    for (int i = 0, n = xcb_query_tree_children_length(tree); i < n && !found; ++i) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, kids[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (p && xcb_get_property_value_length(p) == 4 &&
            *static_cast<uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid)) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                found = kids[i];
            std::free(a);
        }
        std::free(p);
    }
    std::free(tree);
    return found;
}

// A hash of the window's picture; false when it cannot be read or is one colour.
bool Shot(xcb_connection_t* c, xcb_window_t w, uint64_t* pHash) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return false;
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
    std::free(g);
    if (!img)
        return false;
    const uint8_t* d = xcb_get_image_data(img);
    const int n = xcb_get_image_data_length(img);
    uint64_t h = 1469598103934665603ull;
    bool bOneColour = true;
    for (int i = 0; i < n; ++i) {
        h = (h ^ d[i]) * 1099511628211ull;
        if (i >= 4 && d[i] != d[i - 4] && (i % 4) != 3)
            bOneColour = false;
    }
    std::free(img);
    *pHash = h;
    return n > 0 && !bOneColour;
}

long ReadHwm(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

long ReadCpuMs(pid_t pid) {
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
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvane_startwatch PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "orvane_startwatch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");

    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    auto ms = [&](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - t0).count();
    };

    xcb_window_t w = 0;
    uint64_t last = 0;
    bool bHave = false;
    Clock::time_point tFirst{};
    bool bDone = false;
    while (!bDone && ms(Clock::now()) < 10000) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "orvane_startwatch: %s ended before showing a window\n", argv[1]);
            return 1;
        }
        if (!w)
            w = FindWindow(c, root, pidAtom, pid);
        uint64_t h;
        const auto t = Clock::now();
        if (w && Shot(c, w, &h)) {
            if (!bHave || h != last) {
                bHave = true;
                last = h;
                tFirst = t;
            } else if (ms(t) - ms(tFirst) >= 100) {
                bDone = true;
                break;
            }
        } else {
            bHave = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const long hwm = ReadHwm(pid), cpu = ReadCpuMs(pid);
    kill(pid, SIGTERM);
    int status;
    bool bEnded = false;
    for (int i = 0; i < 100 && !bEnded; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            bEnded = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!bEnded) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    xcb_disconnect(c);
    if (!bDone) {
        std::fprintf(stderr, "orvane_startwatch: no drawn window within 10 s\n");
        return 1;
    }
    std::printf("%.1f %ld %ld\n", ms(tFirst), hwm, cpu);
    return 0;
}
