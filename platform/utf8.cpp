// UTF-8 decoding of one character: a lead byte and up to three continuation bytes.
#include "platform/utf8.h"

long utf8_code_point(const char* text, int* bytes) {
    *bytes = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] == 0) return -1;
    int extra = 0;
    long cp = 0;
    if (s[0] < 0x80) {
        cp = s[0];
    } else if ((s[0] & 0xE0) == 0xC0) {
        extra = 1;
        cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        extra = 2;
        cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        extra = 3;
        cp = s[0] & 0x07;
    } else {
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return -1;  // also stops at the terminating zero
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    *bytes = extra + 1;
    return cp;
}
