// The words of the lab report in English and in Romanian (with its diacritics), one table: each
// word a key, its two texts, and whether the two are meant to be equal (symbols and units).
// Relies on the options' language.
#pragma once

#include <span>

#include "app/export/options.h"

// Every word or phrase the report prints. A phrase with %-conversions takes the same values
// in the same order in both languages.
enum class Word {
    title,
    label_lengths,
    section,
    page,
    lengths_line,
    coupler_point,
    coupler_point_b,
    branch,
    branch_program,
    branch_open,
    branch_crossed,
    crank_speed,
    ccw,
    cw,
    numbering,
    type,
    grashof,
    grashof_failed,
    crank,
    coupler,
    rocker,
    turning,
    turning_none,
    turning_change,
    time_ratio,
    time_ratio_none_cp,
    time_ratio_none_crank,
    time_ratio_none_limits,
    scheme,
    scheme_note,
    off_drawing,
    no_centre,
    not_assembled_at,
    scale_bar,
    pole,
    polygon_scale,
    polygons,
    polygon_none,
    velocity_polygon,
    acceleration_polygon,
    table,
    table_more,
    table_note,
    diagrams,
    angles,
    angular_velocities,
    angular_accelerations,
    transmission_angle,
    speeds,
    accelerations,
    crank_angle,
    no_value,
    coupler_curve_title,
    summary,
    method,
    method_text,
    version,
    command,
    crank_rocker,
    rocker_crank,
    double_crank,
    double_rocker,
    change_point,
    triple_rocker,
    cannot_assemble,
    count
};

struct WordEntry {
    Word word;
    const char* key;  // the word's name, for the tests' messages
    const char* en;
    const char* ro;
    bool same;        // a symbol or unit: the same in both languages
};

// The table, in the order of Word.
std::span<const WordEntry> report_words();

// The text of a word in a language.
const char* word(Word w, ReportLang lang);
