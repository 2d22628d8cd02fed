// Tests of the terminal key decoder: byte streams, with silences, to getch bytes.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds the input to a fresh decoder; '|' in the input stands for a silence (a timeout) and is
// fed as such only while a sequence is pending, as the terminal code does. A final silence
// ends the input. Returns the decimal bytes joined by spaces.
std::string decode(const std::string& input) {
    // Value-initialised, so no state carries over from one case to the next.
    TerminalKeys k{};
    std::string s;
    unsigned char out[TERMINAL_KEY_MAX_BYTES];
    // The count returned by each decoder call says how many bytes of out are valid. A count of 0
    // adds nothing, so a dropped sequence leaves no trace in the result.
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + std::to_string(out[i]);
    };
    for (char ch : input) {
        if (ch == '|') {
            // For "\x1b|[" the silence ends the pending Esc as 27, and the bracket then counts as
            // a plain 91. With nothing pending the bar is skipped, so a table row cannot use '|'
            // as a typed key.
            if (terminal_key_pending(k)) add(terminal_key_timeout(k, out));
            continue;
        }
        add(terminal_key_byte(k, static_cast<unsigned char>(ch), out));
    }
    if (terminal_key_pending(k)) add(terminal_key_timeout(k, out));
    return s;
}

struct DecodeCase {
    const char* name;
    // A std::string rather than a plain pointer, because one case holds a zero byte, which would
    // end a C string early.
    std::string input;
    const char* want;
};

// Extended keys give two numbers, 0 and then a code: "\x1b[5~" wants "0 73". Many rows for dropped
// sequences end in an x, whose 120 shows that decoding goes on normally afterwards. A hex escape
// takes every hex digit that follows it, so a new row with a letter from a to f or a digit right
// after "\x1b" needs its literal split in two.
const DecodeCase CASES[] = {
    {"plain characters", "a+[]", "97 43 91 93"},
    {"DEL is backspace", "\x7f", "8"},
    {"Ctrl-H is backspace", "\x08", "8"},
    {"CR is Enter", "\r", "13"},
    {"LF is Enter", "\n", "13"},
    {"CR LF counts once", "\r\n", "13"},
    {"LF CR counts twice", "\n\r", "13 13"},
    {"CR CR counts twice", "\r\r", "13 13"},
    {"CR, a key, LF", "\rx\n", "13 120 13"},
    {"PageUp", "\x1b[5~", "0 73"},
    {"PageDown", "\x1b[6~", "0 81"},
    {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", "0 72 0 80 0 77 0 75"},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", "0 72 0 80 0 77 0 75"},
    {"Home forms", "\x1b[H\x1b[1~\x1b[7~\x1bOH", "0 71 0 71 0 71 0 71"},
    {"End forms", "\x1b[F\x1b[4~\x1b[8~\x1bOF", "0 79 0 79 0 79 0 79"},
    {"Insert, Delete", "\x1b[2~\x1b[3~", "0 82 0 83"},
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "0 59 0 60 0 61 0 62"},
    {"F1-F4 CSI", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "0 59 0 60 0 61 0 62"},
    {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "0 63 0 64 0 65 0 66 0 67 0 68"},
    {"Linux console F1, F5", "\x1b[[A\x1b[[E", "0 59 0 63"},
    {"modifiers kept out: Ctrl-Up, Shift-PageUp", "\x1b[1;5A\x1b[5;2~", "0 72 0 73"},
    {"keypad in application mode", "\x1bOk\x1bOm\x1bOM\x1bOp\x1bOy", "43 45 13 48 57"},
    {"lone Esc after a silence", "\x1b|", "27"},
    {"lone Esc at the end", "\x1b", "27"},
    {"Esc, silence, then a bracket is two keys", "\x1b|[", "27 91"},
    {"Esc Esc", "\x1b\x1b|", "27 27"},
    {"Esc then a sequence", "\x1b\x1b[5~", "27 0 73"},
    {"Esc with a letter (Alt-x)", "\x1bx", "27 120"},
    {"Esc with DEL", "\x1b\x7f", "27 8"},
    {"unknown CSI dropped", "\x1b[99~x", "120"},
    {"unknown CSI letter dropped", "\x1b[Zx", "120"},
    {"cursor moves by a count are no keys", "\x1b[2Ax", "120"},
    {"private CSI dropped", "\x1b[?1;2cx", "120"},
    {"unknown SS3 dropped", "\x1bOzx", "120"},
    {"sequence cut by silence is dropped", "\x1b[5|x", "120"},
    {"control byte breaks a sequence and counts", "\x1b[5\rx", "13 120"},
    {"Esc breaks a sequence and starts its own", "\x1b[5\x1b[6~", "0 81"},
    {"huge parameter is capped, not overflowed", "\x1b[99999999999999999999~x", "120"},
    {"bytes above 127 pass", "\xe9", "233"},
    {"zero byte passes", std::string("\0", 1), "0"},
};

TEST(TerminalKeys, DecodesBytesAndSequences) {
    // EXPECT rather than ASSERT, so one failing row does not hide the results of the rows after
    // it.
    for (const DecodeCase& c : CASES) {
        EXPECT_EQ(decode(c.input), c.want) << c.name;
    }
}

// Walks one arrow sequence byte by byte and checks the pending state after each step. decode and
// the timeout rule it follows depend on that state: it must be true from the Esc on and false
// again once the final letter is in.
TEST(TerminalKeys, PendingOnlyInsideASequence) {
    TerminalKeys k{};
    unsigned char out[TERMINAL_KEY_MAX_BYTES];
    EXPECT_FALSE(terminal_key_pending(k)) << "fresh decoder";
    terminal_key_byte(k, 27, out);
    EXPECT_TRUE(terminal_key_pending(k)) << "after Esc";
    terminal_key_byte(k, '[', out);
    EXPECT_TRUE(terminal_key_pending(k)) << "after Esc [";
    // Two bytes, the 0 and the 72 of the Up arrow.
    EXPECT_EQ(terminal_key_byte(k, 'A', out), 2) << "after Esc [ A";
    EXPECT_FALSE(terminal_key_pending(k)) << "after a whole sequence";
    // Called here without asking terminal_key_pending first, unlike in decode, to show that an
    // extra timeout adds no key.
    EXPECT_EQ(terminal_key_timeout(k, out), 0) << "silence outside a sequence gives nothing";
}

}  // namespace

namespace {

// Looks for a report of the form Esc [ row ; column R inside a run of bytes that may also hold
// keys. Besides the position, the result must say where the report starts and how long it is,
// which tells its bytes from the typed ones around it.
TEST(TerminalCursorReport, FoundAmongTypedKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
        // Here at is the offset of the report's Esc, and len counts from there through the R. In
        // "34\x1b[3;17R5" two keys come first, so at is 2, and the seven bytes up to the R give
        // len 7; the last 5 lies outside.
        int at, len, row, col;
    };
    // Rows that expect no report fill the numbers with zeros, which are not compared.
    const Case cases[] = {
        {"alone", "\x1b[12;1R", true, 0, 7, 12, 1},
        {"after and before keys", "34\x1b[3;17R5", true, 2, 7, 3, 17},
        {"after an arrow key", "\x1b[D\x1b[24;80R", true, 3, 8, 24, 80},
        {"not complete yet", "\x1b[12;", false, 0, 0, 0, 0},
        {"a key's sequence is no report", "\x1b[1;5A\x1b[5~", false, 0, 0, 0, 0},
        {"a missing column", "\x1b[12;R", false, 0, 0, 0, 0},
        {"row 0 is no position", "\x1b[0;1R", false, 0, 0, 0, 0},
        {"too many digits", "\x1b[1234567;1R", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new report for each case, so numbers from an earlier match cannot make a later one
        // pass.
        CursorReport r;
        const bool found = find_cursor_report(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                              static_cast<int>(c.bytes.size()), r);
        // ASSERT ends the test at the first wrong answer, so the fields below are compared only
        // when a report was both found and expected.
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) continue;
        // One check for all four numbers, so a failure prints the whole expected and actual report
        // together.
        EXPECT_TRUE(r.at == c.at && r.len == c.len && r.row == c.row && r.col == c.col)
            << c.name << ": expected at " << c.at << " len " << c.len << " row " << c.row << " col " << c.col
            << ", got at " << r.at << " len " << r.len << " row " << r.row << " col " << r.col;
    }
}

}  // namespace
