// PNG in memory: signature, IHDR, PLTE, one IDAT of zlib's deflate in bands, IEND, each chunk
// with its CRC.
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

// Two pixels a byte, the left one in the high half; a plain loop that compilers turn into
// vector code.
std::uint8_t* pack_row(const std::uint8_t* in, int w, std::uint8_t* out) {
    const int pairs = w / 2;
    for (int i = 0; i < pairs; ++i)
        out[i] = static_cast<std::uint8_t>(((in[2 * i] & 15) << 4) | (in[2 * i + 1] & 15));
    out += pairs;
    if (w % 2 != 0) *out++ = static_cast<std::uint8_t>((in[w - 1] & 15) << 4);
    return out;
}

// The Adler-32 of the rows, the zlib stream's check, carried row by row. Most of a page is
// black, and a zero byte adds nothing to the sums but its place, so stretches of zero bytes are
// skipped as a whole: over the n bytes b[0..n-1] of a row, a grows by the sum of b[j] and b by
// n * a + the sum of (n - j) * b[j], reduced modulo 65521 once a row (zlib's adler32 takes
// each byte on its own, about twice as long on a page).
struct Adler {
    std::uint64_t a = 1, b = 0;
};
constexpr std::uint64_t ADLER_BASE = 65521;
constexpr std::size_t ADLER_STRETCH = 16;

void adler_row(Adler& ad, const std::uint8_t* r, std::size_t n) {
    std::uint64_t sum = 0, weighted = 0;
    std::size_t j = 0;
    for (; j + ADLER_STRETCH <= n; j += ADLER_STRETCH) {
        std::uint64_t v[2];
        std::memcpy(v, r + j, sizeof v);
        if ((v[0] | v[1]) == 0) continue;
        // Within the stretch, byte k stands (ADLER_STRETCH - k) places before its end.
        std::uint32_t s = 0, w = 0;
        for (std::size_t k = 0; k < ADLER_STRETCH; ++k) {
            s += r[j + k];
            w += static_cast<std::uint32_t>(ADLER_STRETCH - k) * r[j + k];
        }
        sum += s;
        weighted += (n - j - ADLER_STRETCH) * s + w;
    }
    for (; j < n; ++j) {
        sum += r[j];
        weighted += (n - j) * r[j];
    }
    ad.b = (ad.b + (n % ADLER_BASE) * ad.a + weighted % ADLER_BASE) % ADLER_BASE;
    ad.a = (ad.a + sum % ADLER_BASE) % ADLER_BASE;
}

// zlib's window slides (its tables rewritten) once its input passes about twice the window,
// which costs more than compressing a page. The rows go in bands short enough that it never
// slides, each a fresh start of the compressor; as the runs are distance-one matches, a band's
// start loses no more than the run that crosses into it.
constexpr std::size_t BAND_BYTES = 60000;
constexpr int WINDOW_BITS = 15;
constexpr int MEM_LEVEL = 8;
// The zlib stream's header, the same as zlib writes for level 1 and a 32 KB window, and the
// Adler-32 at its end.
constexpr std::uint8_t ZLIB_HEADER[2] = {0x78, 0x01};
constexpr std::size_t ZLIB_TRAILER = 4;
// The empty stored block that ends each band but the last, with room for the bits before it.
constexpr std::size_t BAND_END = 8;

}  // namespace

PngEncoder::PngEncoder() {
    // A raw deflate stream: the zlib header and the Adler-32 are written here, once for the bands.
    ready_ = deflateInit2(&z_, LEVEL, Z_DEFLATED, -WINDOW_BITS, MEM_LEVEL, STRATEGY) == Z_OK;
}

PngEncoder::~PngEncoder() {
    if (ready_) deflateEnd(&z_);
}

bool PngEncoder::encode(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride) {
    return pack(pixels, w, h, stride) && compress();
}

bool PngEncoder::pack(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride) {
    size_ = 0;
    w_ = h_ = 0;
    if (!ready_ || pixels == nullptr || w < 1 || h < 1 || static_cast<long long>(w) * h > MAX_PIXELS) return false;
    const std::size_t row_bytes = 1 + (static_cast<std::size_t>(w) + 1) / 2;
    const std::size_t raw_size = row_bytes * static_cast<std::size_t>(h);
    if (raw_.size() < raw_size) raw_.resize(raw_size);
    // Filter type 0 (none) on every row: the others make the page's runs shorter.
    std::uint8_t* r = raw_.data();
    for (int y = 0; y < h; ++y) {
        *r++ = 0;
        r = pack_row(pixels + y * stride, w, r);
    }
    w_ = w;
    h_ = h;
    return true;
}

bool PngEncoder::compress() {
    size_ = 0;
    if (w_ < 1 || h_ < 1) return false;
    const std::size_t row_bytes = 1 + (static_cast<std::size_t>(w_) + 1) / 2;
    const std::size_t raw_size = row_bytes * static_cast<std::size_t>(h_);
    std::size_t band_rows = BAND_BYTES / row_bytes;
    if (band_rows < 1) band_rows = 1;
    const std::size_t band = band_rows * row_bytes;
    const std::size_t bands = (raw_size + band - 1) / band;
    const std::size_t last = raw_size - (bands - 1) * band;
    const std::size_t bound = sizeof ZLIB_HEADER + ZLIB_TRAILER +
                              (bands - 1) * (deflateBound(&z_, static_cast<uLong>(band)) + BAND_END) +
                              deflateBound(&z_, static_cast<uLong>(last)) + BAND_END;
    const std::size_t total = sizeof SIGNATURE + (CHUNK_OVERHEAD + 13) + (CHUNK_OVERHEAD + 48) +
                              (CHUNK_OVERHEAD + bound) + CHUNK_OVERHEAD;
    if (out_.size() < total) out_.resize(total);
    std::uint8_t* o = out_.data();
    std::size_t n = 0;
    std::memcpy(o, SIGNATURE, sizeof SIGNATURE);
    n += sizeof SIGNATURE;

    std::uint8_t* ihdr = o + n + 8;
    put32(ihdr, static_cast<std::uint32_t>(w_));
    put32(ihdr + 4, static_cast<std::uint32_t>(h_));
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

    // The bands one after the other in one deflate stream: each but the last ends on a byte
    // with an empty stored block that does not end the stream, so the next band's fresh start
    // simply follows it. Room for all of them comes from deflateBound.
    std::uint8_t* idat = o + n + 8;
    std::size_t len = 0;
    std::memcpy(idat, ZLIB_HEADER, sizeof ZLIB_HEADER);
    len += sizeof ZLIB_HEADER;
    const std::size_t room = bound - ZLIB_TRAILER;
    Adler ad;
    for (std::size_t b = 0; b < bands; ++b) {
        const bool last_band = b + 1 == bands;
        // The band's check while its rows are at hand.
        for (std::size_t y = 0; y < (last_band ? last : band) / row_bytes; ++y)
            adler_row(ad, raw_.data() + b * band + y * row_bytes, row_bytes);
        if (deflateReset(&z_) != Z_OK) return false;
        z_.next_in = raw_.data() + b * band;
        z_.avail_in = static_cast<uInt>(last_band ? last : band);
        z_.next_out = idat + len;
        z_.avail_out = static_cast<uInt>(room - len);
        const int got = deflate(&z_, last_band ? Z_FINISH : Z_SYNC_FLUSH);
        // A flush that filled the room may have left output behind.
        const bool whole = last_band ? got == Z_STREAM_END : (got == Z_OK && z_.avail_out > 0 && z_.avail_in == 0);
        if (!whole) return false;
        len += z_.total_out;
    }
    put32(idat + len, static_cast<std::uint32_t>(ad.b << 16 | ad.a));
    len += ZLIB_TRAILER;
    n += close_chunk(o + n, "IDAT", len);

    n += close_chunk(o + n, "IEND", 0);
    size_ = n;
    return true;
}
