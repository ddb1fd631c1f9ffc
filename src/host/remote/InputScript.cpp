/*
 * Turns script text into a time-ordered list of changes to the remotes, and such a list back into
 * text. A file is loaded under type and size checks, then split into lines and words; the time and
 * channel are parsed, and one validator checks the command with its arguments. The writer applies
 * the same validator and the same limits, so what it writes the reader accepts. Events and output
 * text are built in locals and moved out on success, and a failure's reason gains its place, such
 * as the line or the file, on the way up.
 */
#include "host/remote/InputScript.h"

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
#include "host/remote/Kpad.h"
#include "host/remote/MotionSynth.h"

namespace remote {

namespace {

struct ScriptButtonName {
    const char* name;
    uint32_t bit;
};
// Names match exactly, case included, so "a" is refused where "A" is taken. MENU is accepted too,
// though it is a host key and not a button of the remote.
const ScriptButtonName kScriptButtons[] = {
    {"A", WPAD_BUTTON_A},         {"B", WPAD_BUTTON_B},       {"1", WPAD_BUTTON_1},
    {"2", WPAD_BUTTON_2},         {"PLUS", WPAD_BUTTON_PLUS}, {"MINUS", WPAD_BUTTON_MINUS},
    {"HOME", WPAD_BUTTON_HOME},   {"LEFT", WPAD_BUTTON_LEFT}, {"RIGHT", WPAD_BUTTON_RIGHT},
    {"UP", WPAD_BUTTON_UP},       {"DOWN", WPAD_BUTTON_DOWN}, {"C", WPAD_BUTTON_C},
    {"Z", WPAD_BUTTON_Z},
    {"MENU", WPAD_BUTTON_MENU},
};

// The whole word must be a decimal number: "12x" stops at the x and is refused, and a value too
// large for 64 bits fails by its error code instead of wrapping.
bool ParseScriptInt(const std::string& s, int64_t* out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseScriptVec(const std::vector<std::string>& a, float limit, float* v, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ParseInputNumber(a[i], limit, &v[i])) return false;
    return true;
}

// Checks a command's arguments; the message says what is wrong.
bool ValidateCommand(const std::string& cmd, const std::vector<std::string>& a, std::string* why) {
    // The caller must pass an empty *why: stick, pointer and the accelerations return
    // why->empty(), so text left from an earlier check would refuse good arguments. The parsed
    // numbers are thrown away; events keep their arguments as words.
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
            if (!InputButtonBit(b, &bit)) {
                *why = "unknown button \"" + platform::PrintableText(b) + "\"";
                return false;
            }
        }
        return true;
    }
    if (cmd == "stick") {
        if (!ParseScriptVec(a, kMaxStick, v, 2)) *why = "stick takes x and y from -1 to 1";
        return why->empty();
    }
    if (cmd == "pointer") {
        if (!(a.size() == 1 && a[0] == "off") && !ParseScriptVec(a, kMaxPointer, v, 2)) *why = "pointer takes x and y, or off";
        return why->empty();
    }
    if (cmd == "accel" || cmd == "nunchuk-accel") {
        if (!(a.size() == 1 && a[0] == "off") && !ParseScriptVec(a, kMaxAccel, v, 3))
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
        // "on" may give a strength from 0 to 1 before the nunchuk.
        size_t next = 1;
        float strength = 1.0f;
        if (a.size() > 1 && a[0] == "on" && a[1] != "nunchuk") {
            // The limit bounds the magnitude alone, so -0.5 parses and needs the second test.
            if (!ParseInputNumber(a[1], 1.0f, &strength) || strength < 0.0f) {
                *why = "a shake's strength is a number from 0 to 1";
                return false;
            }
            next = 2;
        }
        // Here next is where nunchuk may stand. "on 0.5 nunchuk" has next 2 and three words, which
        // fits; "off 0.5" keeps next 1, so 0.5 is compared with nunchuk and refused.
        if (a.empty() || a.size() > next + 1 || (a[0] != "on" && a[0] != "off") ||
            (a.size() == next + 1 && a[next] != "nunchuk")) {
            *why = "shake takes on [strength] or off and optionally nunchuk";
            return false;
        }
        return true;
    }
    *why = "unknown command \"" + platform::PrintableText(cmd) + "\"";
    return false;
}

const char* NotRegularScriptWhy(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a script file";
    if (S_ISFIFO(mode)) return "is a pipe, not a script file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a script file";
    return "is not a regular file";
}

std::string ScriptTooLargeWhy() {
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
        *why = NotRegularScriptWhy(st.st_mode);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) {
        *why = ScriptTooLargeWhy();
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    // Once the file is open, failures clear ok instead of returning, so each path reaches close.
    bool ok = true;
    // fstat asks about the descriptor actually opened, not the path, so a file replaced since the
    // first check is judged again.
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        *why = NotRegularScriptWhy(st.st_mode);
        ok = false;
    }
    text->clear();
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before it delivers data; that is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text->size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            *why = ScriptTooLargeWhy();  // it grew after the check
            ok = false;
        } else {
            text->append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return ok;
}

}  // namespace

bool InputButtonBit(const std::string& name, uint32_t* bit) {
    for (const ScriptButtonName& b : kScriptButtons) {
        if (name == b.name) {
            *bit = b.bit;
            return true;
        }
    }
    return false;
}

// from_chars also takes "inf" and "nan", which the finite test refuses. *out may be written even
// when the result is false: 2.5 with a limit of 2 stores 2.5 and then fails.
bool ParseInputNumber(const std::string& word, float limit, float* out) {
    const char* end = word.data() + word.size();
    auto r = std::from_chars(word.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*out) && std::fabs(*out) <= limit;
}

// The first bad line ends the parse. Changes collect in a local list and reach events only when
// the whole text is good, so a caller is not left with half a script.
bool ReadInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
    events->clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<InputEvent> read;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line's number
        // in the file.
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the carriage return of a line that ends in CR LF.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Also guards w[2] and w.begin() + 3 below; with exactly three words the arguments are
        // empty.
        if (w.size() < 3) return fail("expected <time ms> <channel> <command>");
        int64_t time = 0;
        int64_t chan = 0;
        if (!ParseScriptInt(w[0], &time) || time < 0 || time > kMaxScriptTimeMs)
            return fail("bad time \"" + platform::PrintableText(w[0]) + "\"");
        if (!ParseScriptInt(w[1], &chan) || chan < 0 || chan >= WPAD_MAX_CONTROLLERS)
            return fail("bad channel \"" + platform::PrintableText(w[1]) + "\"");
        InputEvent e{time, lineNo, static_cast<int>(chan), w[2], std::vector<std::string>(w.begin() + 3, w.end())};
        std::string why;
        if (!ValidateCommand(e.command, e.args, &why)) return fail(why);
        read.push_back(std::move(e));
    }
    // The sort must be stable: a press and a release at the same time could otherwise change
    // places.
    std::stable_sort(read.begin(), read.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    *events = std::move(read);
    return true;
}

bool ReadInputScriptFile(const std::string& path, std::vector<InputEvent>* events, std::string* error) {
    events->clear();
    std::string text;
    std::string why;
    if (!ReadScriptFile(path, &text, &why) || !ReadInputScript(text, events, &why)) {
        if (error) *error = "input script '" + path + "': " + why;
        return false;
    }
    return true;
}

// Changes are written in the given order, without sorting. The first refused change stops the work
// and leaves *text untouched; its message counts changes from 1.
bool WriteInputScript(const std::vector<InputEvent>& events, std::string* text, std::string* error) {
    std::string out;
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        std::string why;
        if (e.time < 0 || e.time > kMaxScriptTimeMs) {
            why = "bad time";
        } else if (e.chan < 0 || e.chan >= WPAD_MAX_CONTROLLERS) {
            why = "bad channel";
        } else {
            // Every argument the check takes is one word without '#', so
            // the line reads back as it was written.
            ValidateCommand(e.command, e.args, &why);
        }
        // Each refusal in ValidateCommand fills why, so an empty why stands for an accepted change
        // and the return value is not needed.
        if (!why.empty()) {
            if (error) *error = "change " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        out += std::to_string(e.time);
        out += ' ';
        out += std::to_string(e.chan);
        out += ' ';
        out += e.command;
        for (const std::string& word : e.args) {
            out += ' ';
            out += word;
        }
        out += '\n';
    }
    *text = std::move(out);
    return true;
}

}  // namespace remote
