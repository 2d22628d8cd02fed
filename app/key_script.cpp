// Parsing the key script: frame numbers, key characters and key names into keyboard bytes.
#include "app/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/key_codes.h"

namespace {
// Names are stored in lower case, because same_name lowers only the typed side; an entry with a
// capital letter would never match.
struct NamedKey {
    const char* name;
    bool extended;
    unsigned char code;
};

// Extended keys send 0 and then the code of the key.
constexpr NamedKey NAMED_KEYS[] = {
    {"esc", false, KEY_ESC},         {"space", false, ' '},
    {"enter", false, KEY_ENTER},     {"tab", false, KEY_TAB},
    {"backspace", false, KEY_BACKSPACE},
    {"pgup", true, EXT_PAGE_UP},     {"pgdn", true, EXT_PAGE_DOWN},
    {"up", true, EXT_UP},            {"down", true, EXT_DOWN},
    {"left", true, EXT_LEFT},        {"right", true, EXT_RIGHT},
    {"home", true, EXT_HOME},        {"end", true, EXT_END},
    {"ins", true, EXT_INSERT},       {"del", true, EXT_DELETE},
};

// Lengths are compared first, so a mere prefix such as "page" for "pgup" or "en" for "end" fails
// and the loop stays inside both strings.
bool same_name(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}
}  // namespace

// Fills bytes and len but leaves frame to the caller; when it returns false, key is unchanged.
bool key_bytes(const std::string& name, KeyPress& key) {
    // A single character keeps its case, so "R" and "r" send different bytes. A blank is not
    // isgraph and has to be given as "space".
    if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
        key.bytes[0] = static_cast<unsigned char>(name[0]);
        key.len = 1;
        return true;
    }
    for (const NamedKey& k : NAMED_KEYS) {
        if (!same_name(name, k.name)) continue;
        if (k.extended) {
            key.bytes[0] = 0;
            key.bytes[1] = k.code;
            key.len = 2;
        } else {
            key.bytes[0] = k.code;
            key.len = 1;
        }
        return true;
    }
    return false;
}

// After a failure out still holds the presses read before the bad item, unsorted; error is written
// only on failure.
bool parse_keys(const char* script, std::vector<KeyPress>& out, std::string& error) {
    out.clear();
    const std::string s = script != nullptr ? script : "";
    std::size_t i = 0;
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
        const std::string item = s.substr(i, end - i);
        i = end;

        // The first colon splits the item, so "5::" is the colon key at frame 5.
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == item.size()) {
            error = "bad key item '" + item + "' in --keys: expected FRAME:KEY";
            return false;
        }
        long frame = 0;
        for (std::size_t k = 0; k < colon; ++k) {
            // The size test comes before the multiplication, so frame never exceeds 10000009 and
            // cannot overflow a long however many digits follow. The -1 set here, for a sign or
            // other non-digit too, is refused by the range test below.
            if (!std::isdigit(static_cast<unsigned char>(item[k])) || frame > MAX_KEY_FRAME) {
                frame = -1;
                break;
            }
            frame = frame * 10 + (item[k] - '0');
        }
        if (frame < 1 || frame > MAX_KEY_FRAME) {
            error = "bad frame in key item '" + item + "' in --keys: expected 1 to " +
                    std::to_string(MAX_KEY_FRAME);
            return false;
        }
        KeyPress key;
        key.frame = frame;
        if (!key_bytes(item.substr(colon + 1), key)) {
            error = "unknown key in key item '" + item + "' in --keys";
            return false;
        }
        if (static_cast<long>(out.size()) >= MAX_KEYS) {
            error = "too many keys in --keys: at most " + std::to_string(MAX_KEYS);
            return false;
        }
        out.push_back(key);
    }
    // Items may come in any frame order: "9:a 3:b 3:c" ends as 3:b, 3:c, 9:a.
    std::stable_sort(out.begin(), out.end(),
                     [](const KeyPress& a, const KeyPress& b) { return a.frame < b.frame; });
    return true;
}
