// Writes the export tool's manual page from its template and the help table, so that the page's
// options and columns are the ones --help prints. Build tool:
// make_manual TEMPLATE VERSION OUTPUT, the template's lines @OPTIONS@, @TIME_COLUMNS@,
// @SWEEP_COLUMNS@ and @ROWS_HEADER@ replaced, and @VERSION@ wherever it stands.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>

#include "app/export/help_table.h"
#include "app/export/rows.h"

namespace {

// Text made safe for roff: backslashes as \e, a minus sign where a dash starts a word or follows
// another (options, negative numbers), and a line never starting with a control character.
std::string roff(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '(' ||
                                text[i - 1] == '"')) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// A table text as a sentence line: its full stop added unless it ends in one.
std::string sentence(const std::string& text) {
    return text + (!text.empty() && text.back() == '.' ? "\n" : ".\n");
}

std::string minus_all(const std::string& name) {
    std::string out;
    for (const char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

void options(std::ostream& out) {
    for (const HelpEntry& e : export_options()) {
        out << ".TP\n";
        if (e.arg[0] != '\0') {
            out << ".BI " << minus_all(e.name) << " \" " << e.arg << "\"\n";
        } else {
            out << ".B " << minus_all(e.name) << "\n";
        }
        out << sentence(roff(e.text) + (e.unit[0] != '\0' ? " [" + roff(e.unit) + "]" : ""));
    }
}

void columns(std::ostream& out, std::span<const HelpEntry> cols) {
    for (const HelpEntry& e : cols) {
        out << ".TP\n";
        if (e.unit[0] != '\0') {
            out << ".BR " << e.name << " \" (" << roff(e.unit) << ")\"\n";
        } else {
            out << ".B " << e.name << "\n";
        }
        out << sentence(roff(e.text));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_manual TEMPLATE VERSION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string version = argv[2];
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "@OPTIONS@") {
            options(out);
        } else if (line == "@TIME_COLUMNS@") {
            columns(out, time_columns());
        } else if (line == "@SWEEP_COLUMNS@") {
            if (!sweep_columns().empty()) {
                out << ".SS \"Columns of the sweep\"\n";
                columns(out, sweep_columns());
            }
        } else if (line == "@ROWS_HEADER@") {
            out << ".RS\n.EX\n" << rows_header() << "\n.EE\n.RE\n";
        } else {
            for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;)
                line.replace(at, 9, version);
            out << line << "\n";
        }
    }
    std::ofstream file(argv[3], std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
