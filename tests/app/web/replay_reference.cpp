// The native program's side of the web page's same-pixels test: runs a replay and prints, as one
// JSON object, its status and the page and values hash of every present; with a dump index it
// also writes that present's page (640x350 palette indices, row-major) to a file.
// Usage: web_replay_reference N FRAMES KEYS [DUMP_INDEX DUMP_FILE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/web/replay.h"

namespace {

struct Out {
    long dump = -1;
    const char* dump_file = nullptr;
    bool dumped = false;
    bool first = true;
};

void on_present(void* ctx, long index, std::uint64_t page_hash, std::uint64_t values_hash,
                const Page& page) {
    Out& out = *static_cast<Out*>(ctx);
    std::printf("%s{\"page\":\"%016llx\",\"values\":\"%016llx\"}", out.first ? "" : ",\n",
                static_cast<unsigned long long>(page_hash), static_cast<unsigned long long>(values_hash));
    out.first = false;
    if (index != out.dump) return;
    FILE* f = std::fopen(out.dump_file, "wb");
    out.dumped = f != nullptr && std::fwrite(&page, sizeof page, 1, f) == 1;
    if (f != nullptr && std::fclose(f) != 0) out.dumped = false;
}

}  // namespace

int main(int argc, char** argv) {
    ReplaySettings settings;
    std::string error;
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s N FRAMES KEYS [DUMP_INDEX DUMP_FILE]\n", argv[0]);
        return 2;
    }
    if (!replay_settings(argv[1], argv[2], argv[3], settings, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    Out out;
    if (argc == 6) {
        out.dump = std::strtol(argv[4], nullptr, 10);
        out.dump_file = argv[5];
    }
    std::printf("{\"presents\":[\n");
    const int status = replay(settings, on_present, &out);
    std::printf("\n],\"status\":%d}\n", status);
    if (out.dump >= 0 && !out.dumped) {
        std::fprintf(stderr, "%s: present %ld was not written to %s\n", argv[0], out.dump, out.dump_file);
        return 1;
    }
    return 0;
}
