#include "host/remote/RemoteScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "host/PrintableText.h"
#include "host/Video.h"
#include "host/remote/RemoteHost.h"

namespace remote {

namespace {

constexpr int64_t kMaxTimeMs = int64_t{1} << 40;

struct ButtonName {
    const char* name;
    uint32_t bit;
};
const ButtonName kButtons[] = {
    {"A", WPAD_BUTTON_A},         {"B", WPAD_BUTTON_B},       {"1", WPAD_BUTTON_1},
    {"2", WPAD_BUTTON_2},         {"PLUS", WPAD_BUTTON_PLUS}, {"MINUS", WPAD_BUTTON_MINUS},
    {"HOME", WPAD_BUTTON_HOME},   {"LEFT", WPAD_BUTTON_LEFT}, {"RIGHT", WPAD_BUTTON_RIGHT},
    {"UP", WPAD_BUTTON_UP},       {"DOWN", WPAD_BUTTON_DOWN}, {"C", WPAD_BUTTON_C},
    {"Z", WPAD_BUTTON_Z},
};

bool ButtonBit(const std::string& name, uint32_t* bit) {
    for (const ButtonName& b : kButtons) {
        if (name == b.name) {
            *bit = b.bit;
            return true;
        }
    }
    return false;
}

bool ParseInt(const std::string& s, int64_t* out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseFloat(const std::string& s, float* out, float limit) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*out) && std::fabs(*out) <= limit;
}

bool ParseVec(const std::vector<std::string>& a, float limit, float* v, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ParseFloat(a[i], &v[i], limit)) return false;
    return true;
}

// Checks a command's arguments; the message says what is wrong.
bool Validate(const std::string& cmd, const std::vector<std::string>& a, std::string* why) {
    float v[3];
    if (cmd == "connect") {
        if (a.size() > 1 || (a.size() == 1 && a[0] != "remote" && a[0] != "nunchuk" && a[0] != "classic")) {
            *why = "connect takes remote, nunchuk or classic";
            return false;
        }
        return true;
    }
    if (cmd == "disconnect") {
        if (!a.empty()) *why = "disconnect takes no argument";
        return a.empty();
    }
    if (cmd == "press" || cmd == "release") {
        uint32_t bit;
        if (a.empty()) {
            *why = cmd + " needs a button";
            return false;
        }
        for (const std::string& b : a) {
            if (!ButtonBit(b, &bit)) {
                *why = "unknown button \"" + platform::PrintableText(b) + "\"";
                return false;
            }
        }
        return true;
    }
    if (cmd == "stick") {
        if (!ParseVec(a, 1.0f, v, 2)) *why = "stick takes x and y from -1 to 1";
        return why->empty();
    }
    if (cmd == "pointer") {
        if (!(a.size() == 1 && a[0] == "off") && !ParseVec(a, 2.0f, v, 2)) *why = "pointer takes x and y, or off";
        return why->empty();
    }
    if (cmd == "accel" || cmd == "nunchuk-accel") {
        if (!(a.size() == 1 && a[0] == "off") && !ParseVec(a, 3.6f, v, 3))
            *why = cmd + " takes x, y and z from -3.6 to 3.6, or off";
        return why->empty();
    }
    if (cmd == "motion") {
        MotionKind k;
        if (a.empty() || a.size() > 2 || !MotionKindFromName(a[0].c_str(), &k) ||
            (a.size() == 2 && a[1] != "nunchuk")) {
            *why = "motion takes a kind and optionally nunchuk";
            return false;
        }
        return true;
    }
    if (cmd == "shake") {
        if (a.empty() || a.size() > 2 || (a[0] != "on" && a[0] != "off") || (a.size() == 2 && a[1] != "nunchuk")) {
            *why = "shake takes on or off and optionally nunchuk";
            return false;
        }
        return true;
    }
    *why = "unknown command \"" + platform::PrintableText(cmd) + "\"";
    return false;
}

const char* NotRegularWhy(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a script file";
    if (S_ISFIFO(mode)) return "is a pipe, not a script file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a script file";
    return "is not a regular file";
}

std::string TooLargeWhy() {
    return "larger than the " + std::to_string(kMaxScriptBytes >> 20) + " MiB an input script may be";
}

// Reads a whole script file. The type and size are checked before the file
// is opened, and opening does not wait (a pipe swapped in meanwhile is
// caught by the second check); reading stops one byte past the limit.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = NotRegularWhy(st.st_mode);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) {
        *why = TooLargeWhy();
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        *why = NotRegularWhy(st.st_mode);
        ok = false;
    }
    text->clear();
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text->size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            *why = TooLargeWhy();  // it grew after the check
            ok = false;
        } else {
            text->append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return ok;
}

}  // namespace

bool ScriptPlayer::Load(const std::string& text, std::string* error) {
    m_events.clear();
    m_next = 0;
    m_now = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<Event> events;
    while (std::getline(in, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (w.size() < 3) return fail("expected <time ms> <channel> <command>");
        int64_t time = 0;
        int64_t chan = 0;
        if (!ParseInt(w[0], &time) || time < 0 || time > kMaxTimeMs) return fail("bad time \"" + platform::PrintableText(w[0]) + "\"");
        if (!ParseInt(w[1], &chan) || chan < 0 || chan >= WPAD_MAX_CONTROLLERS)
            return fail("bad channel \"" + platform::PrintableText(w[1]) + "\"");
        Event e{time, lineNo, static_cast<int>(chan), w[2], std::vector<std::string>(w.begin() + 3, w.end())};
        std::string why;
        if (!Validate(e.command, e.args, &why)) return fail(why);
        events.push_back(std::move(e));
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    m_events = std::move(events);
    return true;
}

bool ScriptPlayer::LoadFile(const std::string& path, std::string* error) {
    std::string text;
    std::string why;
    if (!ReadScriptFile(path, &text, &why)) {
        if (error) *error = "input script '" + path + "': " + why;
        return false;
    }
    if (!Load(text, &why)) {
        if (error) *error = "input script '" + path + "': " + why;
        return false;
    }
    return true;
}

void ScriptPlayer::Apply(const Event& e) {
    Device& d = DeviceOf(e.chan);
    const auto& a = e.args;
    float v[3] = {0, 0, 0};
    if (e.command == "connect") {
        uint8_t type = WPAD_DEV_FREESTYLE;
        if (!a.empty() && a[0] == "remote") type = WPAD_DEV_CORE;
        if (!a.empty() && a[0] == "classic") type = WPAD_DEV_CLASSIC;
        Connect(e.chan, type);
    } else if (e.command == "disconnect") {
        Disconnect(e.chan);
    } else if (e.command == "press" || e.command == "release") {
        for (const std::string& b : a) {
            uint32_t bit = 0;
            ButtonBit(b, &bit);
            if (e.command == "press")
                d.buttons |= bit;
            else
                d.buttons &= ~bit;
        }
    } else if (e.command == "stick") {
        ParseVec(a, 1.0f, v, 2);
        d.stick = {v[0], v[1]};
    } else if (e.command == "pointer") {
        d.pointerOnScreen = a[0] != "off";
        if (d.pointerOnScreen) {
            ParseVec(a, 2.0f, v, 2);
            d.pointer = {v[0], v[1]};
        }
    } else if (e.command == "accel" || e.command == "nunchuk-accel") {
        const bool on = a[0] != "off";
        if (on) ParseVec(a, 3.6f, v, 3);
        if (e.command == "accel") {
            d.remoteSensor = on;
            d.remoteAcc = {v[0], v[1], v[2]};
        } else {
            d.nunchukSensor = on;
            d.nunchukAcc = {v[0], v[1], v[2]};
        }
    } else if (e.command == "motion") {
        MotionKind k = MotionKind::kSwingLeft;
        MotionKindFromName(a[0].c_str(), &k);
        (a.size() == 2 ? d.nunchukMotion : d.remoteMotion).Play(k);
    } else if (e.command == "shake") {
        (a.size() == 2 ? d.nunchukMotion : d.remoteMotion).SetShaking(a[0] == "on");
    }
}

void ScriptPlayer::ApplyUpTo(int64_t ms) {
    while (m_next < m_events.size() && m_events[m_next].time <= ms) Apply(m_events[m_next++]);
}

void ScriptPlayer::AdvanceTo(int64_t ms) {
    if (ms < m_now) ms = m_now;
    while (NextSampleMs() <= ms) {
        ApplyUpTo(NextSampleMs());
        MakeSample();
    }
    ApplyUpTo(ms);
    m_now = ms;
    SetClockMs(ms);
}

ScriptedInput::ScriptedInput(const ScriptPlayer& script) : m_player(script) {}

void ScriptedInput::Frame() {
    // A script follows the frames shown, not the wall clock, so that a
    // headless run plays the same however fast the machine is.
    const uint32_t frame = platform::VideoShownFrames();
    if (m_started && frame == m_lastFrame) return;
    const int64_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
    const int64_t nowMs = int64_t(frame) * 1000 / hz;
    const int64_t frameMs = m_started ? nowMs - m_lastMs : 1000 / hz;
    m_started = true;
    m_lastFrame = frame;
    m_lastMs = nowMs;
    m_player.AdvanceBy(frameMs);
}

}  // namespace remote
