// Writes a manual page from its template: the export's options and columns from the help table,
// so that they are the ones --help prints, and the program's keys and panel from the legend that
// the web page shows too (app/web/legend.txt). Build tool:
// make_manual TEMPLATE VERSION OUTPUT [LEGEND], the template's lines @OPTIONS@, @TIME_COLUMNS@,
// @SWEEP_COLUMNS@, @ROWS_HEADER@, @KEYS@ and @PANEL@ replaced, and @VERSION@ wherever it stands.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/export/help_table.h"
#include "app/export/rows.h"

namespace {

// Text made safe for roff: backslashes as \e, a minus sign where a dash starts a word or follows
// another (options, negative numbers), and a line never starting with a control character.
std::string roff(const std::string& text) {
    // The legend's few characters beyond ASCII, as roff names them.
    static const char* const NAMED[][2] = {{"\u00b2", "\\(S2"}, {"\u00b7", "\\(pc"}, {"\u03c0", "\\(*p"}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool named = false;
        for (const auto& n : NAMED) {
            const std::string utf8 = n[0];
            if (text.compare(i, utf8.size(), utf8) != 0) continue;
            out += n[1];
            i += utf8.size() - 1;
            named = true;
            break;
        }
        if (named) continue;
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

// One entry of the legend: the key or the panel rows as they read on screen, their unit and the
// English text (the Romanian one is the web page's alone).
struct LegendItem {
    std::vector<std::string> terms;
    std::string unit;
    std::string text;
};

struct LegendSection {
    std::string id;
    std::string title;
    std::string intro;
    std::vector<LegendItem> items;
};

// Splits "a | b | c" into its parts.
std::vector<std::string> split_terms(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = line.find(" | ", from);
        out.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 3;
    }
}

// Reads the legend's form (written at the top of legend.txt); false with a message on a line
// that is none of its forms.
bool read_legend(const char* path, std::vector<LegendSection>& sections) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", path);
        return false;
    }
    std::string line;
    bool in_field = false;         // a further indented line goes on with the field above
    std::string* field = nullptr;  // that field, when it is one that the manual uses
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("section ", 0) == 0) {
            sections.push_back({line.substr(8), "", "", {}});
            in_field = false;
            continue;
        }
        if (line.rfind("item ", 0) == 0 && !sections.empty()) {
            sections.back().items.push_back({split_terms(line.substr(5)), "", ""});
            in_field = false;
            continue;
        }
        if (line.rfind("    ", 0) == 0 && in_field) {
            if (field != nullptr) *field += " " + line.substr(line.find_first_not_of(' '));
            continue;
        }
        const std::size_t space = line.find(' ', 2);
        if (line.rfind("  ", 0) != 0 || line[2] == ' ' || space == std::string::npos || sections.empty()) {
            std::fprintf(stderr, "make_manual: %s:%d: not a line of the legend\n", path, number);
            return false;
        }
        const std::string name = line.substr(2, space - 2);
        LegendSection& s = sections.back();
        LegendItem* item = s.items.empty() ? nullptr : &s.items.back();
        // The Romanian texts and the colours are the web page's alone.
        const bool known = item == nullptr ? name == "title-en" || name == "title-ro" || name == "intro-en" ||
                                                 name == "intro-ro"
                                           : name == "unit" || name == "colour" || name == "en" || name == "ro";
        if (!known) {
            std::fprintf(stderr, "make_manual: %s:%d: no field %s here\n", path, number, name.c_str());
            return false;
        }
        in_field = true;
        field = nullptr;
        if (name == "title-en") field = &s.title;
        if (name == "intro-en") field = &s.intro;
        if (name == "unit") field = &item->unit;
        if (name == "en") field = &item->text;
        if (field != nullptr) *field = line.substr(space + 1);
    }
    return true;
}

// A legend text for roff: *x* in italics, `x` in bold, the text between them made safe.
std::string legend_roff(const std::string& text) {
    std::string out;
    std::string part;
    bool italic = false;
    bool bold = false;
    for (const char c : text) {
        if (c != '*' && c != '`') {
            part += c;
            continue;
        }
        out += roff(part);
        part.clear();
        bool& on = c == '*' ? italic : bold;
        out += on ? "\\fP" : (c == '*' ? "\\fI" : "\\fB");
        on = !on;
    }
    return out + roff(part);
}

// A text as one quoted argument of a roff request.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : roff(text)) out += c == '"' ? std::string("\\(dq") : std::string(1, c);
    return out + "\"";
}

// The entries of a section, each as a tagged paragraph: its terms in bold, their unit after them.
void legend_items(std::ostream& out, const LegendSection& s) {
    for (const LegendItem& e : s.items) {
        out << ".TP\n";
        const bool alternate = e.terms.size() > 1 || !e.unit.empty();
        out << (alternate ? ".BR" : ".B");
        for (std::size_t i = 0; i < e.terms.size(); ++i)
            out << (i > 0 ? " \", \" " : " ") << quoted(e.terms[i].substr(e.terms[i].find_first_not_of(' ')));
        if (!e.unit.empty()) out << " " << quoted(" (" + e.unit + ")");
        out << "\n" << sentence(legend_roff(e.text));
    }
}

const LegendSection* find_section(const std::vector<LegendSection>& sections, const char* id) {
    for (const LegendSection& s : sections)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_manual TEMPLATE VERSION OUTPUT [LEGEND]\n");
        return 2;
    }
    std::vector<LegendSection> legend;
    if (argc == 5 && !read_legend(argv[4], legend)) return 1;
    const LegendSection* keys = find_section(legend, "keys");
    const LegendSection* panel = find_section(legend, "panel");
    const LegendSection* warnings = find_section(legend, "warnings");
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
        } else if (line == "@KEYS@" || line == "@PANEL@") {
            const bool is_keys = line == "@KEYS@";
            if (is_keys ? keys == nullptr : panel == nullptr || warnings == nullptr) {
                std::fprintf(stderr, "make_manual: %s needs the legend's %s\n", line.c_str(),
                             is_keys ? "keys" : "panel and warnings");
                return 2;
            }
            if (is_keys) {
                legend_items(out, *keys);
            } else {
                out << legend_roff(panel->intro) << "\n";
                legend_items(out, *panel);
                out << ".SS " << quoted(warnings->title) << "\n";
                legend_items(out, *warnings);
            }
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
