// What the export tool offers, as one table read by --help and by the manual page: every option
// with its argument and unit, and every CSV column of the time run and of the crank-angle sweep
// with its unit and meaning. Relies on nothing.
#pragma once

#include <span>

struct HelpEntry {
    const char* name;  // "--sweep", or a column name such as "w3s"
    const char* arg;   // the option's argument ("" for a flag; "" for columns)
    const char* unit;  // "rad/s", "m/s^2", ... ("" when the value has none)
    const char* text;  // one sentence, without a final full stop
};

// Every option in --help order (arg "" for flags).
std::span<const HelpEntry> export_options();
// CSV columns of the time run, in order.
std::span<const HelpEntry> time_columns();
// CSV columns of the sweep, in order.
std::span<const HelpEntry> sweep_columns();
