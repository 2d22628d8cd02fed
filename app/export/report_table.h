// The report's table: one row per table angle with the sweep's own doubles, signed angles and
// rates, magnitudes of speeds and accelerations from the component columns, each printed
// "%.{digits}g", a dash where the pose is not assembled or singular, the header on every page.
// Relies on the table rows and the report's page helpers.
#pragma once

#include <span>
#include <string>

#include "app/export/report_section.h"

struct ReportColumn {
    const char* name;  // as the header shows it
    const char* unit;
    Col col;           // the column, or the x component of a magnitude
    Col y;             // the y component of a magnitude; Col::count for a signed column
};

// The table's columns in order.
std::span<const ReportColumn> report_columns();

// The text of a cell: the value as "%.{digits}g", or "" where the row does not hold it.
std::string report_cell(const PageCtx& ctx, const TableRow& row, const ReportColumn& c);

// Draws the table's rows from `first` into box, under its header; returns the first row that
// did not fit (the table's size when all did).
int draw_table(const PageCtx& ctx, const ReportSection& s, int first, const Box& box);
