// The PDF's creation date from SOURCE_DATE_EPOCH.
#include "app/export/pdf_date.h"

#include <cairo-pdf.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

// Turns the environment variable into an ISO 8601 UTC string, which set_pdf_date hands to Cairo;
// an empty string stands for every rejected value.
std::string source_date() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    // The first character must be a digit, since strtoll by itself would skip leading spaces and
    // accept a sign.
    if (text == nullptr || text[0] < '0' || text[0] > '9') return "";
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < 0 || v > 253402300799LL) return "";
    const std::time_t t = static_cast<std::time_t>(v);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr) return "";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) return "";
    return buf;
}

void set_pdf_date(cairo_surface_t* pdf) {
    const std::string date = source_date();
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
}
