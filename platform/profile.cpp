// The integer profile over an INI file, with atomic replacement on write.
#include "profile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxProfileSize = 16u << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ReadFile(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    out->clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out->size() < kMaxProfileSize)
        out->append(buf, n);
    std::fclose(f);
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        lines.emplace_back(text, start, nl - start);
        start = nl + 1;
    }
    return lines;
}

// "[name]" gives name; anything else gives false.
bool SectionOf(std::string_view line, std::string_view* name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return false;
    *name = Trim(line.substr(1, line.size() - 2));
    return true;
}

// "key = value" gives key and value; comments and other lines give false.
bool EntryOf(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return !key->empty();
}

bool ParseValue(std::string_view v, UINT* out) {
    if (v.empty())
        return false;
    uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        // Checked digit by digit, so leading zeros do not count against the width.
        n = n * 10 + uint64_t(c - '0');
        if (n > 0xFFFFFFFFull)
            return false;
    }
    *out = UINT(n);
    return true;
}

// Where writes go: a link is followed to its target, so a profile kept
// elsewhere through a link stays there.
std::string WriteTarget(const std::string& path) {
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return path;
    std::string target(buf, size_t(n));
    if (target[0] == '/')
        return target;
    return path.substr(0, path.rfind('/') + 1) + target;
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty())
        return false;
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

bool WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool g_bWarned = false;

void WarnOnce(const std::string& path, const char* what) {
    if (g_bWarned)
        return;
    g_bWarned = true;
    std::fprintf(
        stderr,
        "orvane: cannot write the profile %s (%s); statistics are kept only until Orvane closes\n",
        path.c_str(), what);
}

} // namespace

std::string ProfilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/orvane/orvane.ini";
}

namespace {

// Values that could not be written stay here for the rest of the run, so a
// profile that cannot be written still keeps the statistics from one game to
// the next; each is keyed by the profile's path, section and key.
std::map<std::string, int>& Unsaved() {
    static std::map<std::string, int> values;
    return values;
}

std::string UnsavedKey(const char* section, const char* key) {
    std::string id = ProfilePath() + '\n' + section + '\n' + key;
    for (char& c : id)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

BOOL WriteToFile(const char* section, const char* key, int nValue);

} // namespace

UINT GetProfileInt(const char* section, const char* key, int nDefault) {
    auto it = Unsaved().find(UnsavedKey(section, key));
    if (it != Unsaved().end())
        return it->second >= 0 ? UINT(it->second) : UINT(nDefault);
    std::string text;
    if (!ReadFile(ProfilePath(), &text))
        return UINT(nDefault);
    bool inSection = false;
    for (const std::string& line : SplitLines(text)) {
        std::string_view name, k, v;
        if (SectionOf(line, &name)) {
            inSection = SameName(name, section);
        } else if (inSection && EntryOf(line, &k, &v) && SameName(k, key)) {
            // The first entry of a key counts, as when the file is read by hand.
            UINT n;
            return ParseValue(v, &n) ? n : UINT(nDefault);
        }
    }
    return UINT(nDefault);
}

BOOL WriteProfileInt(const char* section, const char* key, int nValue) {
    const std::string id = UnsavedKey(section, key);
    if (WriteToFile(section, key, nValue)) {
        Unsaved().erase(id);
        return TRUE;
    }
    Unsaved()[id] = nValue;
    return FALSE;
}

namespace {

BOOL WriteToFile(const char* section, const char* key, int nValue) {
    const std::string path = WriteTarget(ProfilePath());
    const std::string dir = DirOf(path);
    if (!MakeDirs(dir)) {
        WarnOnce(path, "no folder");
        return FALSE;
    }
    int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);

    // What is already there is either kept whole or not touched at all.
    std::string text;
    struct stat st;
    const char* problem = nullptr;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            problem = "not a regular file";
        // A file the player made read-only stays as it is, even though the
        // folder would let a new file take its place.
        else if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
            problem = "the file is read-only";
        else if (size_t(st.st_size) > kMaxProfileSize)
            problem = "the file is too large to keep";
        else if (!ReadFile(path, &text))
            problem = "the file cannot be read";
    }
    if (problem) {
        if (lock >= 0)
            close(lock);
        WarnOnce(path, problem);
        return FALSE;
    }
    std::vector<std::string> lines = SplitLines(text);

    const std::string entry = std::string(key) + "=" + std::to_string(nValue);
    bool inSection = false, done = false;
    size_t sectionEnd = std::string::npos; // after the last line of the section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string_view name, k, v;
        if (SectionOf(lines[i], &name)) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (EntryOf(lines[i], &k, &v) && SameName(k, key)) {
                lines[i] = entry;
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionEnd == std::string::npos) {
            if (!lines.empty() && !Trim(lines.back()).empty())
                lines.emplace_back();
            lines.push_back(std::string("[") + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + long(sectionEnd), entry);
        }
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";

    // Under the lock one fixed name will do, and a writer killed before its
    // rename leaves that one file for the next writer to reuse rather than
    // a new stray file each time. Without the lock each writer needs its own.
    std::string tmp = path + (lock >= 0 ? ".tmp" : ".XXXXXX");
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = lock >= 0 ? open(tmpl.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                       : mkstemp(tmpl.data());
    bool ok = fd >= 0;
    if (ok) {
        ok = WriteWhole(fd, out) && fsync(fd) == 0;
        ok = (close(fd) == 0) && ok;
        ok = ok && rename(tmpl.data(), path.c_str()) == 0;
        if (!ok)
            unlink(tmpl.data());
    }
    if (lock >= 0)
        close(lock);
    if (!ok) {
        WarnOnce(path, std::strerror(errno));
        return FALSE;
    }
    return TRUE;
}

} // namespace
