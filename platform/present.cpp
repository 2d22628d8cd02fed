// Page-to-pixels conversion for the presenter and the placement of the picture in the window.
#include "platform/present.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/vector_path.h"

#if PATRULATER_VECTOR_SSE
#include <immintrin.h>
#endif

namespace {

// Two adjacent pixels at once: entry (a | b << 4) holds the ARGB of index a followed in memory
// by the ARGB of index b, so one lookup and one 64-bit store convert a pair of page bytes.
struct PairTable {
    std::uint64_t pair[256];
};

PairTable make_pair_table() {
    PairTable t{};
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
            const std::uint32_t two[2] = {palette_argb(a), palette_argb(b)};
            std::memcpy(&t.pair[a | (b << 4)], two, sizeof two);  // memory order, any endianness
        }
    }
    return t;
}

// A word loaded from memory as if the machine were little-endian: byte k of memory becomes
// bits 8k..8k+7 of the value.
std::uint64_t le_word(std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) {
        return w;
    } else {
        return __builtin_bswap64(w);
    }
}

const PairTable& pair_table() {
    static const PairTable table = make_pair_table();
    return table;
}

// Each index's ARGB twice in a row, as one 64-bit store writes them at twice the width.
struct TwiceTable {
    std::uint64_t twice[16];
};

TwiceTable make_twice_table() {
    TwiceTable t{};
    for (int a = 0; a < 16; ++a) {
        const std::uint32_t two[2] = {palette_argb(a), palette_argb(a)};
        std::memcpy(&t.twice[a], two, sizeof two);
    }
    return t;
}

const TwiceTable& twice_table() {
    static const TwiceTable table = make_twice_table();
    return table;
}

}  // namespace

std::uint32_t palette_argb(int index) {
    const std::uint8_t* rgb = PALETTE[index & 15];
    return 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) |
           std::uint32_t{rgb[2]};
}

namespace {

// Any machine, any count: one pixel at a time (the ends of a span).
void convert_each(const std::uint8_t* in, std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = palette_argb(in[i]);
}

// Any machine.
void convert_pairs(const std::uint8_t* in, std::uint32_t* out, int count) {
    const std::uint64_t* pair = pair_table().pair;
    // Eight page bytes per round, loaded as one word: keeping each byte's low four bits and
    // folding every odd byte into the high half of the even byte before it puts the four pair
    // indices in bytes 0, 2, 4 and 6 (in the word's value, so on any byte order).
    const int whole = count & ~7;
    for (int i = 0; i < whole; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, in + i, sizeof w);
        w = le_word(w) & 0x0F0F0F0F0F0F0F0Full;
        w |= w >> 4;
        std::uint64_t v[4];
        v[0] = pair[w & 0xFF];
        v[1] = pair[(w >> 16) & 0xFF];
        v[2] = pair[(w >> 32) & 0xFF];
        v[3] = pair[(w >> 48) & 0xFF];
        std::memcpy(out + i, v, sizeof v);
    }
    convert_each(in + whole, out + whole, count - whole);
}

// Any machine: count page pixels at twice their width, written into two output rows at once.
void twice_pairs(const std::uint8_t* in, std::uint32_t* out0, std::uint32_t* out1, int count) {
    const std::uint64_t* twice = twice_table().twice;
    for (int x = 0; x < count; ++x) {
        const std::uint64_t v = twice[in[x] & 15];
        std::memcpy(out0 + 2 * x, &v, sizeof v);
        std::memcpy(out1 + 2 * x, &v, sizeof v);
    }
}

#if PATRULATER_VECTOR_SSE
// SSSE3 (every x86-64 processor since about 2006, and WebAssembly's SIMD128 in the browser):
// sixteen page bytes per round. A
// byte shuffle looks up sixteen indices at once in a 16-entry table, one table per colour
// byte, and the blue, green, red and alpha bytes are interleaved into ARGB words as a
// little-endian machine stores them. What is left of a count after the rounds of sixteen goes
// through the portable code.
struct Shuffles {
    __m128i blue, green, red;
};

PATRULATER_VECTOR_TARGET("ssse3") inline Shuffles shuffles() {
    alignas(16) std::uint8_t blue[16];
    alignas(16) std::uint8_t green[16];
    alignas(16) std::uint8_t red[16];
    for (int i = 0; i < 16; ++i) {
        blue[i] = PALETTE[i][2];
        green[i] = PALETTE[i][1];
        red[i] = PALETTE[i][0];
    }
    return Shuffles{_mm_load_si128(reinterpret_cast<const __m128i*>(blue)),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(green)),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(red))};
}

// Sixteen page bytes as sixteen ARGB words, four to a register, in memory order.
PATRULATER_VECTOR_TARGET("ssse3") inline void sixteen(const Shuffles& t, const std::uint8_t* in, __m128i px[4]) {
    const __m128i idx = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_set1_epi8(15));
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i b = _mm_shuffle_epi8(t.blue, idx);
    const __m128i g = _mm_shuffle_epi8(t.green, idx);
    const __m128i r = _mm_shuffle_epi8(t.red, idx);
    const __m128i bg_lo = _mm_unpacklo_epi8(b, g);
    const __m128i bg_hi = _mm_unpackhi_epi8(b, g);
    const __m128i ra_lo = _mm_unpacklo_epi8(r, alpha);
    const __m128i ra_hi = _mm_unpackhi_epi8(r, alpha);
    px[0] = _mm_unpacklo_epi16(bg_lo, ra_lo);
    px[1] = _mm_unpackhi_epi16(bg_lo, ra_lo);
    px[2] = _mm_unpacklo_epi16(bg_hi, ra_hi);
    px[3] = _mm_unpackhi_epi16(bg_hi, ra_hi);
}

PATRULATER_VECTOR_TARGET("ssse3") void convert_ssse3(const std::uint8_t* in, std::uint32_t* out, int count) {
    const Shuffles t = shuffles();
    const int whole = count & ~15;
    for (int i = 0; i < whole; i += 16) {
        __m128i px[4];
        sixteen(t, in + i, px);
        __m128i* o = reinterpret_cast<__m128i*>(out + i);
        for (int j = 0; j < 4; ++j) _mm_storeu_si128(o + j, px[j]);
    }
    convert_pairs(in + whole, out + whole, count - whole);
}

// Pixels at twice their width through the same shuffles: every ARGB word of the sixteen made
// per round is doubled by interleaving it with itself, and each doubled word goes to both rows.
PATRULATER_VECTOR_TARGET("ssse3") void twice_ssse3(const std::uint8_t* in, std::uint32_t* out0,
                                                  std::uint32_t* out1, int count) {
    const Shuffles t = shuffles();
    const int whole = count & ~15;
    for (int i = 0; i < whole; i += 16) {
        __m128i px[4];
        sixteen(t, in + i, px);
        __m128i* o0 = reinterpret_cast<__m128i*>(out0 + 2 * i);
        __m128i* o1 = reinterpret_cast<__m128i*>(out1 + 2 * i);
        for (int j = 0; j < 4; ++j) {
            const __m128i lo = _mm_unpacklo_epi32(px[j], px[j]);
            const __m128i hi = _mm_unpackhi_epi32(px[j], px[j]);
            _mm_storeu_si128(o0 + 2 * j, lo);
            _mm_storeu_si128(o0 + 2 * j + 1, hi);
            _mm_storeu_si128(o1 + 2 * j, lo);
            _mm_storeu_si128(o1 + 2 * j + 1, hi);
        }
    }
    twice_pairs(in + whole, out0 + 2 * whole, out1 + 2 * whole, count - whole);
}
#endif

#if PATRULATER_VECTOR_X86
// The same with AVX2: 32-byte stores, half as many as the 16-byte ones.
__attribute__((target("avx2"))) void twice_avx2(const std::uint8_t* in, std::uint32_t* out0,
                                                std::uint32_t* out1, int count) {
    const Shuffles t = shuffles();
    const int whole = count & ~15;
    for (int i = 0; i < whole; i += 16) {
        __m128i px[4];
        sixteen(t, in + i, px);
        __m256i* o0 = reinterpret_cast<__m256i*>(out0 + 2 * i);
        __m256i* o1 = reinterpret_cast<__m256i*>(out1 + 2 * i);
        for (int j = 0; j < 4; ++j) {
            const __m256i v = _mm256_set_m128i(_mm_unpackhi_epi32(px[j], px[j]), _mm_unpacklo_epi32(px[j], px[j]));
            _mm256_storeu_si256(o0 + j, v);
            _mm256_storeu_si256(o1 + j, v);
        }
    }
    twice_pairs(in + whole, out0 + 2 * whole, out1 + 2 * whole, count - whole);
}
#endif

using Converter = void (*)(const std::uint8_t*, std::uint32_t*, int);
using TwiceConverter = void (*)(const std::uint8_t*, std::uint32_t*, std::uint32_t*, int);

// A page's pixels at their size (once) and at twice their size (twice).
struct Converters {
    Converter once;
    TwiceConverter twice;
};

// The conversions of each path, narrowest first. SSE2 has no byte shuffle, so its processors
// take the portable code; AVX2 has code of its own at twice the width only (its 32-byte stores)
// and takes SSSE3's at the page's own size.
constexpr Converters CONVERTERS[VECTOR_PATHS] = {
    {convert_pairs, twice_pairs},  // portable
    {convert_pairs, twice_pairs},  // sse2
#if PATRULATER_VECTOR_SSE
    {convert_ssse3, twice_ssse3},  // ssse3
#else
    {convert_pairs, twice_pairs},
#endif
#if PATRULATER_VECTOR_X86
    {convert_ssse3, twice_avx2},   // avx2
#else
    {convert_pairs, twice_pairs},
#endif
};

// Columns x0 .. x1 - 1 of page row y (all in range, x0 < x1) at k times their size, through the
// conversions of the path in force.
void scaled_span(const Converters& convert, const Page& page, int y, int x0, int x1, int k, std::uint8_t* out,
                 std::ptrdiff_t pitch) {
    std::uint8_t* top = out + static_cast<std::ptrdiff_t>(y) * k * pitch;
    auto* row = reinterpret_cast<std::uint32_t*>(top) + static_cast<std::ptrdiff_t>(x0) * k;
    const std::uint8_t* in = &page.px[y][x0];
    const int count = x1 - x0;
    if (k == 1) {
        convert.once(in, row, count);
    } else if (k == 2) {
        convert.twice(in, row, reinterpret_cast<std::uint32_t*>(top + pitch) + 2 * x0, count);
    } else {
        // Larger factors are rare (a big screen): widen the span on one row, then copy it down.
        for (int x = 0; x < count; ++x) {
            const std::uint32_t v = palette_argb(in[x]);
            for (int j = 0; j < k; ++j) row[x * k + j] = v;
        }
        const std::size_t bytes = static_cast<std::size_t>(count) * k * sizeof(std::uint32_t);
        for (int j = 1; j < k; ++j)
            std::memcpy(reinterpret_cast<std::uint8_t*>(row) + static_cast<std::ptrdiff_t>(j) * pitch, row, bytes);
    }
}

}  // namespace

void page_to_argb(const Page& page, std::uint32_t* out) {
    for_vector_path(CONVERTERS).once(&page.px[0][0], out, SCREEN_W * SCREEN_H);
}

void page_rows_to_argb(const Page& page, int first, int count, std::uint32_t* out) {
    const long long lo = first < 0 ? 0 : first;
    const long long end = static_cast<long long>(first) + count;
    const long long hi = end < SCREEN_H ? end : SCREEN_H;
    if (lo >= hi) return;
    for_vector_path(CONVERTERS).once(&page.px[lo][0], out + lo * SCREEN_W, static_cast<int>((hi - lo) * SCREEN_W));
}

void page_rect_to_argb_scaled(const Page& page, int x_first, int x_last, int first, int last, int k,
                              std::uint8_t* out, std::ptrdiff_t pitch) {
    if (x_first < 0) x_first = 0;
    if (x_last > SCREEN_W) x_last = SCREEN_W;
    if (first < 0) first = 0;
    if (last > SCREEN_H) last = SCREEN_H;
    if (k < 1 || first >= last || x_first >= x_last) return;
    const Converters& convert = for_vector_path(CONVERTERS);
    for (int y = first; y < last; ++y) scaled_span(convert, page, y, x_first, x_last, k, out, pitch);
}

void page_rows_to_argb_scaled(const Page& page, int first, int last, int k, std::uint8_t* out,
                              std::ptrdiff_t pitch) {
    page_rect_to_argb_scaled(page, 0, SCREEN_W, first, last, k, out, pitch);
}

namespace {

// Eight bytes from p as le_word gives them.
std::uint64_t load_word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return le_word(w);
}

// Any machine: a library compare tells the rows that stayed apart at the speed of memory; a
// changed row is looked through a word at a time from both ends, and the lowest differing byte
// of a word (in memory order) is its lowest in le_word's value.
bool changed_span_portable(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
    if (std::memcmp(a, b, SCREEN_W) == 0) return false;
    constexpr int WORD = 8;
    static_assert(SCREEN_W % WORD == 0, "whole words in a row");
    int lo = 0;
    std::uint64_t d = 0;
    while ((d = load_word(a + lo) ^ load_word(b + lo)) == 0) lo += WORD;
    first = lo + std::countr_zero(d) / 8;
    int hi = SCREEN_W - WORD;
    while ((d = load_word(a + hi) ^ load_word(b + hi)) == 0) hi -= WORD;
    last = hi + WORD - 1 - std::countl_zero(d) / 8;
    return true;
}

// Sixty-four page bytes packed into the 32 bytes at packed (16-byte aligned), two to a byte (the
// low four bits of each, the left one in the low half): any machine, a byte at a time.
inline void pack_stretch_portable(const std::uint8_t* in, std::uint8_t* packed) {
    for (int j = 0; j < 32; ++j) packed[j] = static_cast<std::uint8_t>((in[2 * j] & 15) | (in[2 * j + 1] & 15) << 4);
}

// Compares sixty-four page bytes with their 32 packed bytes at packed (16-byte aligned): the
// packed bytes that differ, as bits (bit j for byte j). Where any differs, packed takes the
// page's packed bytes and flips the bits of them that changed. Any machine.
inline std::uint32_t update_stretch_portable(const std::uint8_t* in, std::uint8_t* packed, std::uint8_t flips[32]) {
    std::uint8_t fresh[32];
    pack_stretch_portable(in, fresh);
    std::uint32_t differ = 0;
    for (int j = 0; j < 32; ++j) {
        flips[j] = static_cast<std::uint8_t>(fresh[j] ^ packed[j]);
        if (flips[j] != 0) differ |= 1u << j;
    }
    if (differ != 0) std::memcpy(packed, fresh, sizeof fresh);
    return differ;
}

#if PATRULATER_VECTOR_SSE
// SSE2 (part of x86-64's instruction set, and of WebAssembly's SIMD128 through emscripten's
// intrinsics): the same sixteen bytes at a time.

// The bytes of a and b that differ among sixteen, as bits (bit j for byte j).
inline unsigned differ16(const std::uint8_t* a, const std::uint8_t* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

// Whether a and b differ anywhere in sixty-four bytes.
inline bool differ64(const std::uint8_t* a, const std::uint8_t* b) {
    __m128i eq = _mm_set1_epi8(-1);
    for (int j = 0; j < 64; j += 16)
        eq = _mm_and_si128(eq, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j))));
    return _mm_movemask_epi8(eq) != 0xFFFF;
}

// Sixty-four bytes a step from either end, then the exact byte within the step where the rows
// part.
bool changed_span_sse2(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
    static_assert(SCREEN_W % 64 == 0, "whole steps in a row");
    int lo = 0;
    while (lo < SCREEN_W && !differ64(a + lo, b + lo)) lo += 64;
    if (lo == SCREEN_W) return false;
    int hi = SCREEN_W - 64;
    while (hi > lo && !differ64(a + hi, b + hi)) hi -= 64;
    for (int j = 0;; j += 16) {
        const unsigned d = differ16(a + lo + j, b + lo + j);
        if (d != 0) {
            first = lo + j + std::countr_zero(d);
            break;
        }
    }
    for (int j = 48;; j -= 16) {
        const unsigned d = differ16(a + hi + j, b + hi + j);
        if (d != 0) {
            last = hi + j + 31 - std::countl_zero(d);
            break;
        }
    }
    return true;
}

// Thirty-two page bytes packed two to a byte.
inline __m128i pack32(const std::uint8_t* in) {
    const __m128i low = _mm_set1_epi8(15);
    const __m128i even = _mm_set1_epi16(0x00FF);
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), low);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), low);
    return _mm_packus_epi16(_mm_and_si128(_mm_or_si128(a, _mm_srli_epi16(a, 4)), even),
                            _mm_and_si128(_mm_or_si128(b, _mm_srli_epi16(b, 4)), even));
}

inline void pack_stretch_sse2(const std::uint8_t* in, std::uint8_t* packed) {
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), pack32(in));
    _mm_store_si128(reinterpret_cast<__m128i*>(packed + 16), pack32(in + 32));
}

inline std::uint32_t update_stretch_sse2(const std::uint8_t* in, std::uint8_t* packed, std::uint8_t flips[32]) {
    auto* o = reinterpret_cast<__m128i*>(packed);
    const __m128i n0 = pack32(in);
    const __m128i n1 = pack32(in + 32);
    const __m128i o0 = _mm_load_si128(o);
    const __m128i o1 = _mm_load_si128(o + 1);
    const std::uint32_t same = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(n0, o0))) |
                               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(n1, o1))) << 16;
    if (same == 0xFFFFFFFFu) return 0;
    _mm_store_si128(o, n0);
    _mm_store_si128(o + 1, n1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(flips), _mm_xor_si128(n0, o0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(flips + 16), _mm_xor_si128(n1, o1));
    return ~same;
}
#endif

constexpr std::uint64_t ALL_CHUNKS = ROW_CHUNKS == 64 ? ~0ull : (1ull << ROW_CHUNKS) - 1;
constexpr int STRETCH = 64;  // page bytes compared in one step: four chunks, 32 packed bytes
static_assert(CHUNK_W == 16 && STRETCH == 4 * CHUNK_W, "a packed byte of a stretch is a bit of its changes");
static_assert(SCREEN_W % STRETCH == 0, "whole stretches in a row");

// Adds one stretch's changes (differ: its packed bytes that changed, not none; flips: the bits
// that changed in them) to its row's changed chunks and first and last changed column.
inline void note_stretch(int x, std::uint32_t differ, const std::uint8_t* flips, std::uint64_t& chunks, int& first,
                         int& last) {
    for (int c = 0; c < STRETCH / CHUNK_W; ++c)
        if (((differ >> (c * CHUNK_W / 2)) & 0xFFu) != 0) chunks |= 1ull << (x / CHUNK_W + c);
    // A packed byte holds two columns: its low half the left one.
    if (first < 0) {
        const int j = std::countr_zero(differ);
        first = x + 2 * j + ((flips[j] & 0x0F) != 0 ? 0 : 1);
    }
    const int j = 31 - std::countl_zero(differ);
    last = x + 2 * j + ((flips[j] & 0xF0) != 0 ? 1 : 0);
}

using UpdateStretch = std::uint32_t (*)(const std::uint8_t*, std::uint8_t*, std::uint8_t*);
using PackStretch = void (*)(const std::uint8_t*, std::uint8_t*);

// Brings the packed row up to the page row a stretch at a time, through update: its changed
// chunks, with the row's first and last changed column, into s; false, and s untouched, when
// none changed. Most stretches of a row did not change at all, and the packed row is half the
// memory of the page's.
template <UpdateStretch update>
bool changed_chunks(std::uint8_t* packed, const std::uint8_t* row, RowSpan& s) {
    std::uint64_t chunks = 0;
    int first = -1;
    int last = -1;
    for (int x = 0; x < SCREEN_W; x += STRETCH) {
        std::uint8_t flips[32];
        const std::uint32_t differ = update(row + x, packed + x / 2, flips);
        if (differ != 0) note_stretch(x, differ, flips, chunks, first, last);
    }
    if (chunks == 0) return false;
    s = RowSpan{first, last, chunks};
    return true;
}

// The whole row packed, a stretch at a time through pack.
template <PackStretch pack>
void pack_row(std::uint8_t* packed, const std::uint8_t* row) {
    for (int x = 0; x < SCREEN_W; x += STRETCH) pack(row + x, packed + x / 2);
}

#if PATRULATER_VECTOR_X86
// The changed chunks with AVX2, about twice as fast: a stretch in two loads, the pair of each
// packed byte weighed into it with one multiply-add (the left byte once, the right one sixteen
// times), and the halves that the two lanes pack put back in column order.
__attribute__((target("avx2"))) bool changed_chunks_avx2(std::uint8_t* packed, const std::uint8_t* row, RowSpan& s) {
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i weights = _mm256_set1_epi16(0x1001);
    std::uint64_t chunks = 0;
    int first = -1;
    int last = -1;
    for (int x = 0; x < SCREEN_W; x += STRETCH) {
        const std::uint8_t* in = row + x;
        const __m256i a = _mm256_maddubs_epi16(
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), low), weights);
        const __m256i b = _mm256_maddubs_epi16(
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32)), low), weights);
        const __m256i fresh = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        auto* o = reinterpret_cast<__m256i*>(packed + x / 2);
        const __m256i old = _mm256_load_si256(o);
        const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(fresh, old)));
        if (same == 0xFFFFFFFFu) continue;
        _mm256_store_si256(o, fresh);
        alignas(32) std::uint8_t flips[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(flips), _mm256_xor_si256(fresh, old));
        note_stretch(x, ~same, flips, chunks, first, last);
    }
    if (chunks == 0) return false;
    s = RowSpan{first, last, chunks};
    return true;
}
#endif

// A present's compares: a packed row brought up to a page row, a page row packed whole, and the
// span in which two page rows differ.
struct Compares {
    bool (*chunks)(std::uint8_t*, const std::uint8_t*, RowSpan&);
    void (*pack)(std::uint8_t*, const std::uint8_t*);
    bool (*span)(const std::uint8_t*, const std::uint8_t*, int&, int&);
};

// The compares of each path, narrowest first: SSSE3 adds nothing to SSE2's, and AVX2 has a
// changed-chunks compare of its own.
constexpr Compares COMPARES[VECTOR_PATHS] = {
    {changed_chunks<update_stretch_portable>, pack_row<pack_stretch_portable>, changed_span_portable},  // portable
#if PATRULATER_VECTOR_SSE
    {changed_chunks<update_stretch_sse2>, pack_row<pack_stretch_sse2>, changed_span_sse2},  // sse2
    {changed_chunks<update_stretch_sse2>, pack_row<pack_stretch_sse2>, changed_span_sse2},  // ssse3
#else
    {changed_chunks<update_stretch_portable>, pack_row<pack_stretch_portable>, changed_span_portable},
    {changed_chunks<update_stretch_portable>, pack_row<pack_stretch_portable>, changed_span_portable},
#endif
#if PATRULATER_VECTOR_X86
    {changed_chunks_avx2, pack_row<pack_stretch_sse2>, changed_span_sse2},  // avx2
#else
    {changed_chunks<update_stretch_portable>, pack_row<pack_stretch_portable>, changed_span_portable},
#endif
};

// Takes from m (not 0) the run of set bits that starts at its lowest set bit: its first bit and
// its length.
void take_lowest_run(std::uint64_t& m, int& start, int& len) {
    start = std::countr_zero(m);
    len = std::countr_one(m >> start);
    m &= ~(((len == 64 ? 0 : 1ull << len) - 1) << start);
}

}  // namespace

bool changed_span(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
    return for_vector_path(COMPARES).span(a, b, first, last);
}

int update_shown(PackedPage& shown, const Page& page, bool all, RowSpan* spans) {
    const Compares& compare = for_vector_path(COMPARES);
    int count = 0;
    for (int y = 0; y < SCREEN_H; ++y) {
        RowSpan& s = spans[y];
        if (all) {
            s = RowSpan{0, SCREEN_W - 1, ALL_CHUNKS};
            compare.pack(shown.px[y], page.px[y]);
            ++count;
            continue;
        }
        if (!compare.chunks(shown.px[y], page.px[y], s)) {
            s = RowSpan{0, -1, 0};
            continue;
        }
        ++count;
    }
    return count;
}

void unpack_page(const PackedPage& packed, Page& page) {
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int j = 0; j < SCREEN_W / 2; ++j) {
            page.px[y][2 * j] = packed.px[y][j] & 15;
            page.px[y][2 * j + 1] = static_cast<std::uint8_t>(packed.px[y][j] >> 4);
        }
    }
}

int changed_rects(const RowSpan* spans, ViewRect* rects) {
    int n = 0;
    for (int y = 0; y < SCREEN_H;) {
        if (spans[y].last < spans[y].first) {
            ++y;
            continue;
        }
        int x0 = spans[y].first;
        int x1 = spans[y].last;
        int end = y + 1;
        for (; end < SCREEN_H && spans[end].first <= spans[end].last; ++end) {
            x0 = std::min(x0, spans[end].first);
            x1 = std::max(x1, spans[end].last);
        }
        rects[n++] = ViewRect{x0, y, x1 - x0 + 1, end - y};
        y = end;
    }
    return n;
}

void draw_changed_spans(const Page& page, const RowSpan* spans, int k, std::uint8_t* out, std::ptrdiff_t pitch) {
    if (k < 1) return;
    // The output rows lie a page of memory or more apart, and the picture is drawn once a frame,
    // so that their address translations and lines are cold by then: the first and last place
    // drawn in every changed row are asked for at once, before any is drawn, so that their
    // fetches overlap instead of coming one row after another.
    for (int y = 0; y < SCREEN_H; ++y) {
        const RowSpan& s = spans[y];
        if (s.last < s.first) continue;
        const std::uint64_t m = s.chunks & ALL_CHUNKS;
        const int first = m != 0 ? std::countr_zero(m) * CHUNK_W : std::max(s.first, 0);
        const int last = m != 0 ? (63 - std::countl_zero(m)) * CHUNK_W : std::min(s.last, SCREEN_W - 1);
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * k * pitch;
        for (int j = 0; j < k; ++j) {
            __builtin_prefetch(row + static_cast<std::ptrdiff_t>(j) * pitch + static_cast<std::ptrdiff_t>(first) * k * 4, 1);
            __builtin_prefetch(row + static_cast<std::ptrdiff_t>(j) * pitch + static_cast<std::ptrdiff_t>(last) * k * 4, 1);
        }
    }
    const Converters& convert = for_vector_path(CONVERTERS);
    for (int y = 0; y < SCREEN_H; ++y) {
        const RowSpan& s = spans[y];
        const int first = std::max(s.first, 0);
        const int end = std::min(s.last + 1, SCREEN_W);
        if (first >= end) continue;
        if (s.chunks == 0) {
            scaled_span(convert, page, y, first, end, k, out, pitch);
            continue;
        }
        // Chunks are drawn whole, in the vector code's rounds of sixteen with no pixel left
        // for the one-at-a-time code: what did not change in them is drawn as it already is.
        // A one-chunk gap between two changed chunks costs about what starting a new run
        // does, so such gaps are drawn too.
        std::uint64_t m = s.chunks & ALL_CHUNKS;
        m |= (m >> 1) & (m << 1);
        while (m != 0) {
            int start = 0;
            int len = 0;
            take_lowest_run(m, start, len);
            scaled_span(convert, page, y, start * CHUNK_W, (start + len) * CHUNK_W, k, out, pitch);
        }
    }
}

ViewRect fit_view(int w, int h) {
    if (w <= 0 || h <= 0) return ViewRect{0, 0, 0, 0};
    int vw = 0;
    int vh = 0;
    const int scale_w = w / SCREEN_W;
    const int scale_h = h / SCREEN_H;
    const int scale = scale_w < scale_h ? scale_w : scale_h;
    if (scale >= 1) {
        vw = SCREEN_W * scale;
        vh = SCREEN_H * scale;
    } else {
        // Smaller than the picture: shrink keeping the aspect, in 64-bit to stay exact.
        const long long by_w = static_cast<long long>(w) * SCREEN_H;  // vh if the width binds
        const long long by_h = static_cast<long long>(h) * SCREEN_W;  // vw if the height binds
        if (by_w <= by_h) {
            vw = w;
            vh = static_cast<int>(by_w / SCREEN_W);
        } else {
            vh = h;
            vw = static_cast<int>(by_h / SCREEN_H);
        }
        if (vw < 1) vw = 1;
        if (vh < 1) vh = 1;
    }
    return ViewRect{(w - vw) / 2, (h - vh) / 2, vw, vh};
}
