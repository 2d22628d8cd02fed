// PNG in memory: signature, IHDR, PLTE, one IDAT from zlib, IEND, each chunk with its CRC.
#include "app/export/png_encode.h"

#include <cstring>

#include "app/platform/page.h"

namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int BIT_DEPTH = 4;
constexpr int COLOUR_TYPE_PALETTE = 3;
constexpr std::size_t CHUNK_OVERHEAD = 12;  // length, type, CRC
// The largest image one encode accepts: the rows of a PNG of this size fit the size types of
// zlib and of the chunk lengths with room to spare.
constexpr long long MAX_PIXELS = 1LL << 28;

// Runs of palette indices compress best as runs: the page is mostly long stretches of one
// colour. zlib's run-length strategy finds them at a fraction of the cost of its usual search
// (distance-one matches only), and level 1 with it keeps the files about as small.
constexpr int LEVEL = 1;
constexpr int STRATEGY = Z_RLE;

void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Writes a chunk whose data (len bytes) is already at at + 8; returns the bytes written.
std::size_t close_chunk(std::uint8_t* at, const char type[4], std::size_t len) {
    put32(at, static_cast<std::uint32_t>(len));
    std::memcpy(at + 4, type, 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), at + 4, static_cast<uInt>(len + 4));
    put32(at + 8 + len, static_cast<std::uint32_t>(crc));
    return len + CHUNK_OVERHEAD;
}

// Eight pixels a round, as one word (read as little-endian whatever the machine): each pair
// (a, b) of bytes becomes a << 4 | b in the low byte of its 16-bit lane, and the four lanes
// are then gathered into four bytes.
std::uint8_t* pack_row(const std::uint8_t* in, int w, std::uint8_t* out) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        std::uint8_t b[8];
        std::memcpy(b, in + x, 8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        v &= 0x0F0F0F0F0F0F0F0Full;
        v = ((v << 4) & 0x00F000F000F000F0ull) | ((v >> 8) & 0x000F000F000F000Full);
        v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
        v = (v | (v >> 16)) & 0xFFFFFFFFull;
        for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
        out += 4;
    }
    for (; x + 1 < w; x += 2) *out++ = static_cast<std::uint8_t>(((in[x] & 15) << 4) | (in[x + 1] & 15));
    if (x < w) *out++ = static_cast<std::uint8_t>((in[x] & 15) << 4);
    return out;
}

}  // namespace

PngEncoder::PngEncoder() {
    // The default window and memory: what deflateInit would choose.
    ready_ = deflateInit2(&z_, LEVEL, Z_DEFLATED, 15, 8, STRATEGY) == Z_OK;
}

PngEncoder::~PngEncoder() {
    if (ready_) deflateEnd(&z_);
}

bool PngEncoder::encode(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride) {
    size_ = 0;
    if (!ready_ || pixels == nullptr || w < 1 || h < 1 || static_cast<long long>(w) * h > MAX_PIXELS) return false;
    const std::size_t row_bytes = 1 + (static_cast<std::size_t>(w) + 1) / 2;
    const std::size_t raw_size = row_bytes * static_cast<std::size_t>(h);
    if (raw_.size() < raw_size) raw_.resize(raw_size);
    // Filter type 0 (none) on every row, then two pixels a byte, the left one in the high half.
    std::uint8_t* r = raw_.data();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = pixels + y * stride;
        *r++ = 0;
        r = pack_row(in, w, r);
    }

    const std::size_t bound = deflateBound(&z_, static_cast<uLong>(raw_size));
    const std::size_t total = sizeof SIGNATURE + (CHUNK_OVERHEAD + 13) + (CHUNK_OVERHEAD + 48) +
                              (CHUNK_OVERHEAD + bound) + CHUNK_OVERHEAD;
    if (out_.size() < total) out_.resize(total);
    std::uint8_t* o = out_.data();
    std::size_t n = 0;
    std::memcpy(o, SIGNATURE, sizeof SIGNATURE);
    n += sizeof SIGNATURE;

    std::uint8_t* ihdr = o + n + 8;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr + 4, static_cast<std::uint32_t>(h));
    ihdr[8] = BIT_DEPTH;
    ihdr[9] = COLOUR_TYPE_PALETTE;
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering (every row says none)
    ihdr[12] = 0;  // not interlaced
    n += close_chunk(o + n, "IHDR", 13);

    std::uint8_t* plte = o + n + 8;
    for (int i = 0; i < 16; ++i) {
        plte[3 * i] = PALETTE[i][0];
        plte[3 * i + 1] = PALETTE[i][1];
        plte[3 * i + 2] = PALETTE[i][2];
    }
    n += close_chunk(o + n, "PLTE", 48);

    // The whole image in one deflate call, into room that deflateBound guarantees.
    if (deflateReset(&z_) != Z_OK) return false;
    z_.next_in = raw_.data();
    z_.avail_in = static_cast<uInt>(raw_size);
    z_.next_out = o + n + 8;
    z_.avail_out = static_cast<uInt>(bound);
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    n += close_chunk(o + n, "IDAT", z_.total_out);

    n += close_chunk(o + n, "IEND", 0);
    size_ = n;
    return true;
}
