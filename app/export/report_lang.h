// The words of the lab report in English and in Romanian (with its diacritics), one table: each
// word a key, its two texts, and whether the two are meant to be equal (symbols and units). The
// summary in words takes its phrases from here too, its English ones those of --summary.
// Relies on the options' language and the model's linkage types.
#pragma once

#include <span>

#include "app/export/options.h"
#include "model/grashof.h"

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
    open,
    crossed,
    // The summary's phrases, in the order it says them.
    sum_angle,
    sum_at_crank,
    sum_at,
    sum_and,
    sum_block_lengths,
    sum_lengths,
    sum_grashof_failed,
    sum_grashof,
    sum_type,
    sum_crank_never,
    sum_crank_single,
    sum_single_delta,
    sum_crank_full,
    sum_in_line_folded,
    sum_in_line_stretched,
    sum_touch,
    sum_crank_limits,
    sum_through_pi,
    sum_why_limit,
    sum_why_change,
    sum_why_crank,
    sum_swing,
    sum_from,
    sum_to,
    sum_limits,
    sum_limits_none,
    sum_limit_row,
    sum_folded,
    sum_stretched,
    sum_mu,
    sum_mu_smallest,
    sum_mu_largest,
    sum_not_computed,
    sum_at_w1,
    sum_largest_w3,
    sum_largest_e3,
    sum_extreme_none,
    sum_unbounded,
    sum_approached,
    sum_barker,
    sum_barker_none,
    sum_cp2_opposite,
    sum_cp2_adjacent,
    sum_cp3,
    sum_turning,
    sum_branch,
    sum_branch_program,
    sum_branch_open,
    sum_branch_crossed,
    sum_never_meet,
    sum_meet,
    sum_time_ratio,
    sum_q_change_point,
    sum_q_crank_stops,
    sum_q_no_two_limits,
    sum_q_value,
    sum_worst_mu,
    sum_coupler_box,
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

// The word naming a linkage type.
Word type_word(LinkageType t);
