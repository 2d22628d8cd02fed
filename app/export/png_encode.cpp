// PNG in memory: signature, IHDR, PLTE, one IDAT of zlib's deflate in runs of bands, IEND, each
// chunk with its CRC.
#include "app/export/png_encode.h"

#include <cstring>
#include <new>

#include "platform/page.h"
#include "platform/vector_path.h"

#if PATRULATER_VECTOR_X86
#include <immintrin.h>
#endif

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

// Every row, each after its filter byte 0 (none: the others make the page's runs shorter).
void pack_rows(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, std::uint8_t* r) {
    for (int y = 0; y < h; ++y) {
        *r++ = 0;
        r = pack_row(pixels + y * stride, w, r);
    }
}

#if PATRULATER_VECTOR_X86
// The same with AVX2, 64 pixels a round: each pair's two low halves weighed 16 and 1 and added
// by one multiply-add, the sums packed to bytes and their two lanes put back in order; the
// pixels left after the rounds go as above.
__attribute__((target("avx2"))) void pack_rows_avx2(const std::uint8_t* pixels, int w, int h,
                                                    std::ptrdiff_t stride, std::uint8_t* r) {
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i weights = _mm256_set1_epi16(0x0110);  // 16 for the left pixel, 1 for the right
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = pixels + y * stride;
        *r++ = 0;
        int x = 0;
        for (; x + 64 <= w; x += 64) {
            const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)), low);
            const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x + 32)), low);
            const __m256i bytes = _mm256_packus_epi16(_mm256_maddubs_epi16(a, weights), _mm256_maddubs_epi16(b, weights));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(r), _mm256_permute4x64_epi64(bytes, 0xD8));
            r += 32;
        }
        r = pack_row(in + x, w - x, r);
    }
}
#endif

using PackRows = void (*)(const std::uint8_t*, int, int, std::ptrdiff_t, std::uint8_t*);

// The packing of each path, narrowest first: only AVX2 has code of its own.
constexpr PackRows PACK_ROWS[VECTOR_PATHS] = {
    pack_rows,  // portable
    pack_rows,  // sse2
    pack_rows,  // ssse3
#if PATRULATER_VECTOR_X86
    pack_rows_avx2,  // avx2
#else
    pack_rows,
#endif
};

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

// The rows are cut into bands of about BAND_BYTES (whole rows), short enough that a frame's
// unchanged panel spans whole ones. A run of bands ends with a flush to a byte boundary, and
// the compressor is told the byte before each run, so that a run's deflate bytes depend on
// its own rows and that byte only (the matches are runs, distance one).
constexpr std::size_t BAND_BYTES = 2500;
// A band unchanged over this many images in a row is still: runs are stretches of still bands
// and of the others, so the runs of a still panel stay the same from image to image, while the
// bands that change now and then go with the ones that change.
constexpr std::uint8_t STILL_AGE = 4;
// zlib's window slides (its tables rewritten) once its input passes about twice the window,
// which costs more than compressing a page. A run is at most SEGMENT_BYTES, and the compressor
// starts afresh before a run would take its input past that, so it never slides.
constexpr std::size_t SEGMENT_BYTES = 60000;
constexpr int WINDOW_BITS = 15;
constexpr int MEM_LEVEL = 8;
// The zlib stream's header, the same as zlib writes for level 1 and a 32 KB window, and the
// Adler-32 at its end.
constexpr std::uint8_t ZLIB_HEADER[2] = {0x78, 0x01};
constexpr std::size_t ZLIB_TRAILER = 4;
// The empty stored block that ends each run but the last, with room for the bits before it.
constexpr std::size_t RUN_END = 8;

// How the rows of a w x h image lie: row_bytes a row, size in all, in bands of band bytes (the
// last one last), at most per_run bands to a run.
struct Layout {
    std::size_t row_bytes, size, band, bands, last, per_run;
};

Layout layout(int w, int h) {
    Layout l{};
    l.row_bytes = 1 + (static_cast<std::size_t>(w) + 1) / 2;
    l.size = l.row_bytes * static_cast<std::size_t>(h);
    const std::size_t band_rows = BAND_BYTES / l.row_bytes;
    l.band = (band_rows < 1 ? 1 : band_rows) * l.row_bytes;
    l.bands = (l.size + l.band - 1) / l.band;
    l.last = l.size - (l.bands - 1) * l.band;
    l.per_run = SEGMENT_BYTES / l.band;
    if (l.per_run < 1) l.per_run = 1;
    return l;
}

}  // namespace

PngCompressor::PngCompressor() {
    // A raw deflate stream: the zlib header and the Adler-32 are written by the encoder, once for
    // the bands.
    ready_ = deflateInit2(&z_, LEVEL, Z_DEFLATED, -WINDOW_BITS, MEM_LEVEL, STRATEGY) == Z_OK;
}

PngCompressor::~PngCompressor() {
    if (ready_) deflateEnd(&z_);
}

bool PngEncoder::encode(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, const PngEncoder* before) {
    return pack(pixels, w, h, stride, before) && compress();
}

bool PngEncoder::pack(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, const PngEncoder* before) {
    // The rows of the image before, when it is of this size (read before this encoder's own
    // rows change: it may be this one).
    const bool follows = before != nullptr && before->w_ == w && before->h_ == h;
    const std::uint8_t* ref = follows ? before->rows_[before->cur_].data() : nullptr;
    const std::uint8_t* ref_age = follows ? before->age_.data() : nullptr;
    size_ = 0;
    w_ = h_ = 0;
    if (pixels == nullptr || w < 1 || h < 1 || static_cast<long long>(w) * h > MAX_PIXELS) return false;
    const Layout l = layout(w, h);
    // The rows go into the other buffer, so that the rows packed before stay as they are (the
    // next image may be compared with them); when the buffer written held the rows compressed
    // last, no run can be taken from that image any more.
    cur_ = 1 - cur_;
    if (last_ == cur_) last_ = -1;
    std::vector<std::uint8_t>& raw = rows_[cur_];
    if (raw.size() < l.size) raw.resize(l.size);
    if (age_.size() < l.bands) age_.resize(l.bands);
    for_vector_path(PACK_ROWS)(pixels, w, h, stride, raw.data());
    // Each band's age: the images in a row, up to this one, that it is the same in.
    for (std::size_t b = 0; b < l.bands; ++b) {
        const std::size_t at = b * l.band, n = b + 1 == l.bands ? l.last : l.band;
        const bool same = ref != nullptr && std::memcmp(raw.data() + at, ref + at, n) == 0;
        age_[b] = same ? static_cast<std::uint8_t>(ref_age[b] < STILL_AGE ? ref_age[b] + 1 : STILL_AGE) : 0;
    }
    w_ = w;
    h_ = h;
    return true;
}

bool PngEncoder::compress(PngCompressor* with, const PngEncoder* from) {
    size_ = 0;
    if (w_ < 1 || h_ < 1) return false;
    if (with == nullptr) {
        if (own_ == nullptr) own_.reset(new (std::nothrow) PngCompressor);
        with = own_.get();
    }
    if (with == nullptr || !with->ready()) return false;
    z_stream& z = with->stream();
    const Layout l = layout(w_, h_);
    const std::size_t bound = sizeof ZLIB_HEADER + ZLIB_TRAILER +
                              (l.bands - 1) * (deflateBound(&z, static_cast<uLong>(l.band)) + RUN_END) +
                              deflateBound(&z, static_cast<uLong>(l.last)) + RUN_END;
    const std::size_t total = sizeof SIGNATURE + (CHUNK_OVERHEAD + 13) + (CHUNK_OVERHEAD + 48) +
                              (CHUNK_OVERHEAD + bound) + CHUNK_OVERHEAD;
    // The file and runs of the image compressed last become the ones to take runs from.
    const std::uint8_t* then = last_ >= 0 && last_ != cur_ && last_w_ == w_ && last_h_ == h_
                                   ? rows_[last_].data() : nullptr;
    std::swap(out_, last_out_);
    std::swap(runs_, last_runs_);
    last_n_runs_ = then != nullptr ? n_runs_ : 0;
    n_runs_ = 0;
    last_ = -1;
    // Where runs are taken from: this encoder's image before, or the one another encoder
    // compressed last, when it is of this size.
    const std::uint8_t* src_rows = then;
    const std::uint8_t* src_file = last_out_.data();
    const Run* src_runs = last_runs_.data();
    std::size_t src_n = last_n_runs_;
    if (from != nullptr && from != this) {
        const bool usable = from->size_ > 0 && from->last_ == from->cur_ && from->w_ == w_ && from->h_ == h_;
        src_rows = usable ? from->rows_[from->cur_].data() : nullptr;
        src_file = from->out_.data();
        src_runs = from->runs_.data();
        src_n = usable ? from->n_runs_ : 0;
    }
    if (out_.size() < total) out_.resize(total);
    if (runs_.size() < l.bands) runs_.resize(l.bands);
    const std::uint8_t* raw = rows_[cur_].data();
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

    // The runs one after the other in one deflate stream: each but the last ends on a byte with
    // an empty stored block that does not end the stream, so the next run simply follows it.
    // Room for all of them comes from deflateBound.
    std::uint8_t* idat = o + n + 8;
    std::size_t len = 0;
    std::memcpy(idat, ZLIB_HEADER, sizeof ZLIB_HEADER);
    len += sizeof ZLIB_HEADER;
    const std::size_t room = bound - ZLIB_TRAILER;
    uLong adler = 0;
    std::size_t fed = 0;     // input the compressor took since it started afresh
    bool started = false;    // whether it started afresh for this image
    std::size_t seen = 0;    // the runs of the image they are taken from looked at
    for (std::size_t b = 0; b < l.bands;) {
        std::size_t e = b + 1;
        const bool still = age_[b] == STILL_AGE;
        while (e < l.bands && (age_[e] == STILL_AGE) == still && e - b < l.per_run) ++e;
        const bool last_run = e == l.bands;
        const std::size_t start = b * l.band, end = last_run ? l.size : e * l.band;
        // The run's rows and the byte before them.
        const std::size_t from = b == 0 ? 0 : start - 1;
        while (seen < src_n && src_runs[seen].first < b) ++seen;
        Run& run = runs_[n_runs_++];
        if (seen < src_n && src_runs[seen].first == b && src_runs[seen].end == e &&
            std::memcmp(raw + from, src_rows + from, end - from) == 0) {
            run = src_runs[seen];
            std::memcpy(idat + len, src_file + run.at, run.size);
        } else {
            if (!started || fed + (end - start) > SEGMENT_BYTES) {
                if (deflateReset(&z) != Z_OK) return false;
                started = true;
                fed = 0;
            }
            if (b > 0 && deflateSetDictionary(&z, raw + from, 1) != Z_OK) return false;
            fed += end - from;
            z.next_in = const_cast<std::uint8_t*>(raw + start);
            z.avail_in = static_cast<uInt>(end - start);
            z.next_out = idat + len;
            z.avail_out = static_cast<uInt>(room - len);
            const int got = deflate(&z, last_run ? Z_FINISH : Z_SYNC_FLUSH);
            // A flush that filled the room may have left output behind.
            const bool whole = last_run ? got == Z_STREAM_END : (got == Z_OK && z.avail_out > 0 && z.avail_in == 0);
            if (!whole) return false;
            run.first = b;
            run.end = e;
            run.size = static_cast<std::size_t>(z.next_out - (idat + len));
            // The run's check while its rows are at hand.
            Adler ad;
            for (std::size_t at = start; at < end; at += l.row_bytes) adler_row(ad, raw + at, l.row_bytes);
            run.adler = static_cast<uLong>(ad.b << 16 | ad.a);
        }
        run.at = static_cast<std::size_t>(idat + len - o);
        adler = b == 0 ? run.adler : adler32_combine(adler, run.adler, static_cast<z_off_t>(end - start));
        len += run.size;
        b = e;
    }
    put32(idat + len, static_cast<std::uint32_t>(adler));
    len += ZLIB_TRAILER;
    n += close_chunk(o + n, "IDAT", len);

    n += close_chunk(o + n, "IEND", 0);
    size_ = n;
    last_ = cur_;
    last_w_ = w_;
    last_h_ = h_;
    return true;
}
