// The built-in font: glyph art for ASCII 32..126, turned into bitmaps at compile time, and text
// drawing into a Page.
#include "platform/font.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/vector_path.h"

#if PATRULATER_VECTOR_SSE
#include <immintrin.h>
#endif

namespace font {
namespace {

// Each glyph is drawn as rows 0..8 of ASCII art, '#' a set pixel and '.' a clear one; rows left
// out are empty.  The width of a glyph is its longest row.  Row 0 stays free so that rows of
// text 9 pixels apart keep a clear line between a descender and the capitals below it.
struct Art {
    char c;
    const char* rows[CELL_H];
};

constexpr Art ART[] = {
    {' ', {"", "..", "..", "..", "..", "..", ".."}},
    {'!', {"", "#", "#", "#", "#", ".", "#"}},
    {'"', {"", "#.#", "#.#"}},
    {'#', {"", "", ".#.#.", "#####", ".#.#.", "#####", ".#.#."}},
    {'$', {"", "..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},
    {'%', {"", "##...", "##..#", "...#.", "..#..", ".#.##", "#..##"}},
    {'&', {"", ".#...", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"", "#", "#"}},
    {'(', {"", ".#", "#.", "#.", "#.", "#.", "#.", ".#"}},
    {')', {"", "#.", ".#", ".#", ".#", ".#", ".#", "#."}},
    {'*', {"", "..#..", "#.#.#", ".###.", "#.#.#", "..#.."}},
    {'+', {"", "", "..#..", "..#..", "#####", "..#..", "..#.."}},
    {',', {"", "", "", "", "", "", ".#", "#."}},
    {'-', {"", "", "", "", "###"}},
    {'.', {"", "", "", "", "", "", "#"}},
    {'/', {"", "..#", "..#", ".#.", ".#.", "#..", "#.."}},
    {'0', {"", ".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'1', {"", ".#.", "##.", ".#.", ".#.", ".#.", "###"}},
    {'2', {"", ".##.", "#..#", "...#", "..#.", ".#..", "####"}},
    {'3', {"", "###.", "...#", ".##.", "...#", "...#", "###."}},
    {'4', {"", "..##", ".#.#", "#..#", "####", "...#", "...#"}},
    {'5', {"", "####", "#...", "###.", "...#", "...#", "###."}},
    {'6', {"", ".##.", "#...", "###.", "#..#", "#..#", ".##."}},
    {'7', {"", "####", "...#", "..#.", ".#..", ".#..", ".#.."}},
    {'8', {"", ".##.", "#..#", ".##.", "#..#", "#..#", ".##."}},
    {'9', {"", ".##.", "#..#", "#..#", ".###", "...#", ".##."}},
    {':', {"", "", "", "#", "", "", "#"}},
    {';', {"", "", "", ".#", "", "", ".#", "#."}},
    {'<', {"", "", "..#", ".#.", "#..", ".#.", "..#"}},
    {'=', {"", "", "", "###", "", "###"}},
    {'>', {"", "", "#..", ".#.", "..#", ".#.", "#.."}},
    {'?', {"", ".##.", "#..#", "..#.", ".#..", "....", ".#.."}},
    {'@', {"", ".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".###."}},
    {'A', {"", ".##.", "#..#", "#..#", "####", "#..#", "#..#"}},
    {'B', {"", "###.", "#..#", "###.", "#..#", "#..#", "###."}},
    {'C', {"", ".##.", "#..#", "#...", "#...", "#..#", ".##."}},
    {'D', {"", "###.", "#..#", "#..#", "#..#", "#..#", "###."}},
    {'E', {"", "####", "#...", "###.", "#...", "#...", "####"}},
    {'F', {"", "####", "#...", "###.", "#...", "#...", "#..."}},
    {'G', {"", ".##.", "#..#", "#...", "#.##", "#..#", ".###"}},
    {'H', {"", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'I', {"", "###", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"", "...#", "...#", "...#", "...#", "#..#", ".##."}},
    {'K', {"", "#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
    {'L', {"", "#...", "#...", "#...", "#...", "#...", "####"}},
    {'M', {"", "#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {"", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"", "###.", "#..#", "#..#", "###.", "#...", "#..."}},
    {'Q', {"", ".###.", "#...#", "#...#", "#...#", "#..#.", ".##.#"}},
    {'R', {"", "###.", "#..#", "#..#", "###.", "#.#.", "#..#"}},
    {'S', {"", ".###", "#...", ".##.", "...#", "...#", "###."}},
    {'T', {"", "#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'V', {"", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"", "#...#", "#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"", "#..#", "#..#", ".##.", ".##.", "#..#", "#..#"}},
    {'Y', {"", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"", "####", "...#", "..#.", ".#..", "#...", "####"}},
    {'[', {"", "##", "#.", "#.", "#.", "#.", "#.", "##"}},
    {'\\', {"", "#..", "#..", ".#.", ".#.", "..#", "..#"}},
    {']', {"", "##", ".#", ".#", ".#", ".#", ".#", "##"}},
    {'^', {"", ".#.", "#.#"}},
    {'_', {"", "", "", "", "", "", "", "####"}},
    {'`', {"", "#.", ".#"}},
    {'a', {"", "", "", ".###", "#..#", "#..#", ".###"}},
    {'b', {"", "#...", "#...", "###.", "#..#", "#..#", "###."}},
    {'c', {"", "", "", ".###", "#...", "#...", ".###"}},
    {'d', {"", "...#", "...#", ".###", "#..#", "#..#", ".###"}},
    {'e', {"", "", "", ".##.", "####", "#...", ".###"}},
    {'f', {"", ".##", "#..", "###", "#..", "#..", "#.."}},
    {'g', {"", "", "", ".###", "#..#", "#..#", ".###", "...#", ".##."}},
    {'h', {"", "#...", "#...", "###.", "#..#", "#..#", "#..#"}},
    {'i', {"", "#", "", "#", "#", "#", "#"}},
    {'j', {"", ".#", "", ".#", ".#", ".#", ".#", ".#", "#."}},
    {'k', {"", "#...", "#...", "#..#", "#.#.", "###.", "#..#"}},
    {'l', {"", "#", "#", "#", "#", "#", "#"}},
    {'m', {"", "", "", "####.", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {"", "", "", "###.", "#..#", "#..#", "#..#"}},
    {'o', {"", "", "", ".##.", "#..#", "#..#", ".##."}},
    {'p', {"", "", "", "###.", "#..#", "#..#", "###.", "#...", "#..."}},
    {'q', {"", "", "", ".###", "#..#", "#..#", ".###", "...#", "...#"}},
    {'r', {"", "", "", "#.##", "##..", "#...", "#..."}},
    {'s', {"", "", "", ".###", "##..", "..##", "###."}},
    {'t', {"", "", "#..", "###", "#..", "#..", ".##"}},
    {'u', {"", "", "", "#..#", "#..#", "#..#", ".###"}},
    {'v', {"", "", "", "#.#", "#.#", "#.#", ".#."}},
    {'w', {"", "", "", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {"", "", "", "#..#", ".##.", ".##.", "#..#"}},
    {'y', {"", "", "", "#..#", "#..#", "#..#", ".###", "...#", ".##."}},
    {'z', {"", "", "", "####", "..#.", ".#..", "####"}},
    {'{', {"", ".##", ".#.", ".#.", "#..", ".#.", ".#.", ".##"}},
    {'|', {"", "#", "#", "#", "#", "#", "#", "#"}},
    {'}', {"", "##.", ".#.", ".#.", "..#", ".#.", ".#.", "##."}},
    {'~', {"", "", "", ".#.#", "#.#."}},
};

// Drawn for every byte outside 32..126.
constexpr Art BOX = {0, {"", "####", "#..#", "#..#", "#..#", "#..#", "####"}};

// std::bit_cast, or where the standard library lacks it (the web build's) the compiler builtin
// that it is made of.
template <class To, class From>
constexpr To bit_cast(const From& from) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

constexpr int FIRST = 32;
constexpr int LAST = 126;
static_assert(sizeof(ART) / sizeof(ART[0]) == LAST - FIRST + 1, "one glyph per printable byte");

constexpr int length(const char* s) {
    int n = 0;
    while (s != nullptr && s[n] != '\0') ++n;
    return n;
}

// Bitmap of one glyph; a malformed row (wider than MAX_W, or a character other than '#' and '.')
// stops the compilation through the throw in a constant expression.
constexpr Glyph rasterise(const Art& art) {
    Glyph g{};
    for (int r = 0; r < CELL_H; ++r) {
        const char* row = art.rows[r];
        const int n = length(row);
        if (n > MAX_W) throw "glyph row too wide";
        if (n > g.width) g.width = static_cast<std::uint8_t>(n);
        for (int i = 0; i < n; ++i) {
            if (row[i] == '#')
                g.rows[r] = static_cast<std::uint8_t>(g.rows[r] | (1u << i));
            else if (row[i] != '.')
                throw "glyph rows hold only '#' and '.'";
        }
    }
    return g;
}

struct Table {
    std::array<Glyph, 256> glyphs{};
};

constexpr Table build() {
    Table t{};
    const Glyph box = rasterise(BOX);
    for (auto& g : t.glyphs) g = box;
    for (int c = FIRST; c <= LAST; ++c) {
        const Art& art = ART[c - FIRST];
        if (art.c != c) throw "glyph art out of order";
        t.glyphs[static_cast<std::size_t>(c)] = rasterise(art);
    }
    return t;
}

constexpr Table TABLE = build();

// Every glyph leaves row 0 free, so rows 1..8 of a glyph fit the eight bytes of one word.
constexpr bool row_0_free() {
    for (const Glyph& g : TABLE.glyphs)
        if (g.rows[0] != 0) return false;
    return true;
}
static_assert(row_0_free(), "glyph row 0 stays free");

// Blocks of eight columns across the screen.
constexpr int BLOCKS = SCREEN_W / 8;
static_assert(SCREEN_W % 8 == 0, "whole blocks across the screen");

// A glyph placed a columns (0..7) right of the start of a block of eight columns, as two words:
// byte r - 1 of lo holds row r in the columns of that block (bit i: column i of the block),
// byte r - 1 of hi the part of row r that reaches into the next block.
struct Placed {
    std::uint64_t lo, hi;
};

// Rows 1..8 of every glyph as one word, row r in byte r - 1: a glyph is placed by shifting
// every byte of its word at once, from a table of 2 KB that stays in the cache where one of
// every placement would take 32 KB.
struct GlyphWords {
    std::uint64_t at[256];
};

constexpr GlyphWords make_glyph_words() {
    GlyphWords t{};
    for (std::size_t c = 0; c < 256; ++c) {
        std::array<std::uint8_t, 8> rows{};
        for (int r = 1; r < CELL_H; ++r) rows[static_cast<std::size_t>(r - 1)] = TABLE.glyphs[c].rows[r];
        t.at[c] = bit_cast<std::uint64_t>(rows);
    }
    return t;
}

constexpr GlyphWords GLYPH_WORDS = make_glyph_words();

// The bits of every byte that a shift by a (0..7) keeps within the byte (lo) and carries out
// of it into the next block (hi), as masks of every byte; a shift of the whole word moves bits
// across byte borders only where these masks drop them, so the bytes' order does not matter.
struct ShiftMasks {
    std::uint64_t lo[8], hi[8];
};

constexpr ShiftMasks make_shift_masks() {
    ShiftMasks m{};
    for (int a = 0; a < 8; ++a) {
        m.lo[a] = 0x0101010101010101ull * ((0xFFu << a) & 0xFFu);
        m.hi[a] = 0x0101010101010101ull * (0xFFu >> (8 - a) & (a == 0 ? 0u : 0xFFu));
    }
    return m;
}

constexpr ShiftMasks SHIFT_MASKS = make_shift_masks();

inline Placed placed(unsigned char c, int a) {
    const std::uint64_t w = GLYPH_WORDS.at[c];
    return Placed{(w << a) & SHIFT_MASKS.lo[a], (w >> (8 - a)) & SHIFT_MASKS.hi[a]};
}

// Byte i of EXPAND[b], in memory order, is 0xFF when bit i of b is set: eight pixels of a row
// of a block as a mask.
constexpr std::array<std::uint64_t, 256> make_expand() {
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::array<std::uint8_t, 8> bytes{};
        for (unsigned i = 0; i < 8; ++i) bytes[i] = (b >> i) & 1u ? 0xFF : 0x00;
        t[b] = bit_cast<std::uint64_t>(bytes);
    }
    return t;
}

constexpr std::array<std::uint64_t, 256> EXPAND = make_expand();

// Two words handled as one vector.
typedef std::uint64_t Pair __attribute__((vector_size(16)));

// Row r - 1 of a block word, in the memory order in which the glyph words hold it.
inline unsigned block_row(std::uint64_t block, int r) {
    std::array<std::uint8_t, 8> bytes;
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes[static_cast<std::size_t>(r - 1)];
}

// Writes row r of the blocks first .. last (1 .. BLOCKS) into one row of the page in the colour
// given in every byte of colour: where a block's bit is set the pixel takes the colour.
void paint_row_words(std::uint8_t* row, const std::uint64_t* block, long long first, long long last, int r,
                     std::uint64_t colour) {
    long long b = first;
    // Two blocks at a time: sixteen pixels in one read and one write, also where the mask is
    // empty, which is cheaper than a branch that text cannot predict.
    for (; b + 1 <= last; b += 2) {
        const Pair mask = {EXPAND[block_row(block[b], r)], EXPAND[block_row(block[b + 1], r)]};
        std::uint8_t* at = row + 8 * (b - 1);
        Pair v;
        std::memcpy(&v, at, sizeof v);
        v = (v & ~mask) | (Pair{colour, colour} & mask);
        std::memcpy(at, &v, sizeof v);
    }
    if (b <= last) {
        const std::uint64_t mask = EXPAND[block_row(block[b], r)];
        std::uint8_t* at = row + 8 * (b - 1);
        std::uint64_t v;
        std::memcpy(&v, at, sizeof v);
        v = (v & ~mask) | (colour & mask);
        std::memcpy(at, &v, sizeof v);
    }
}

// Every row of a text's cell that has a pixel on the screen: row r of the blocks first .. last
// into page row y + r (rows is the OR of the blocks, byte r - 1 non-zero when row r has one).
void paint_rows_words(Page& page, long long y, const std::uint64_t* block, long long first, long long last,
                      std::uint64_t rows, std::uint64_t colour) {
    for (int r = 1; r < CELL_H; ++r) {
        const long long py = y + r;
        if (py < 0 || py >= SCREEN_H || block_row(rows, r) == 0) continue;
        paint_row_words(page.px[py], block, first, last, r, colour);
    }
}

#if PATRULATER_VECTOR_SSE
// The same with SSSE3, two blocks (16 pixels) a round and no table: a byte shuffle spreads byte
// r - 1 of each block word over that block's eight bytes, and comparing each byte's own bit
// with itself turns the bits into a byte mask. SSSE3 has no byte blend, so the colour goes in
// where the mask is set through and, and-not and or. A last lone block takes the same steps on
// 8 bytes.
PATRULATER_VECTOR_TARGET("ssse3") void paint_rows_ssse3(Page& page, long long y, const std::uint64_t* block,
                                                        long long first, long long last, std::uint64_t rows,
                                                        std::uint64_t colour) {
    const __m128i bits = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m128i paint = _mm_set1_epi64x(static_cast<long long>(colour));
    // Byte r - 1 of the first word and of the second: one constant and the row in every byte,
    // cheaper to make than sixteen bytes set one by one.
    const __m128i words_at = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    for (int r = 1; r < CELL_H; ++r) {
        const long long py = y + r;
        if (py < 0 || py >= SCREEN_H || block_row(rows, r) == 0) continue;
        std::uint8_t* const row = page.px[py];
        const __m128i spread = _mm_add_epi8(words_at, _mm_set1_epi8(static_cast<char>(r - 1)));
        long long b = first;
        for (; b + 1 <= last; b += 2) {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + b));
            const __m128i mask = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(words, spread), bits), bits);
            auto* at = reinterpret_cast<__m128i*>(row + 8 * (b - 1));
            const __m128i old = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, paint), _mm_andnot_si128(mask, old)));
        }
        if (b <= last) {
            const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + b));
            const __m128i mask = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(words, spread), bits), bits);
            auto* at = reinterpret_cast<__m128i*>(row + 8 * (b - 1));
            const __m128i old = _mm_loadl_epi64(at);
            _mm_storel_epi64(at, _mm_or_si128(_mm_and_si128(mask, paint), _mm_andnot_si128(mask, old)));
        }
    }
}
#endif

#if PATRULATER_VECTOR_X86
// The same with AVX2, four blocks (32 pixels) a round and no table: a byte shuffle spreads byte
// r - 1 of each block word over that block's eight bytes, and comparing each byte's own bit
// with itself turns the bits into a byte mask. The last one to three blocks of a row take the
// same steps on 16 and 8 bytes, so that a text is one call however many rows it has.
__attribute__((target("avx2"))) void paint_rows_avx2(Page& page, long long y, const std::uint64_t* block,
                                                     long long first, long long last, std::uint64_t rows,
                                                     std::uint64_t colour) {
    const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i paint = _mm256_set1_epi64x(static_cast<long long>(colour));
    for (int r = 1; r < CELL_H; ++r) {
        const long long py = y + r;
        if (py < 0 || py >= SCREEN_H || block_row(rows, r) == 0) continue;
        std::uint8_t* const row = page.px[py];
        const char k = static_cast<char>(r - 1);
        const char m = static_cast<char>(8 + r - 1);
        const __m256i spread = _mm256_setr_epi8(k, k, k, k, k, k, k, k, m, m, m, m, m, m, m, m,
                                                k, k, k, k, k, k, k, k, m, m, m, m, m, m, m, m);
        long long b = first;
        for (; b + 3 <= last; b += 4) {
            const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + b));
            const __m256i mask =
                _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(words, spread), bits), bits);
            auto* at = reinterpret_cast<__m256i*>(row + 8 * (b - 1));
            _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), paint, mask));
        }
        const __m128i spread2 = _mm256_castsi256_si128(spread);
        const __m128i bits2 = _mm256_castsi256_si128(bits);
        const __m128i paint2 = _mm256_castsi256_si128(paint);
        if (b + 1 <= last) {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + b));
            const __m128i mask = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(words, spread2), bits2), bits2);
            auto* at = reinterpret_cast<__m128i*>(row + 8 * (b - 1));
            _mm_storeu_si128(at, _mm_blendv_epi8(_mm_loadu_si128(at), paint2, mask));
            b += 2;
        }
        if (b <= last) {
            const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + b));
            const __m128i mask = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(words, spread2), bits2), bits2);
            auto* at = reinterpret_cast<__m128i*>(row + 8 * (b - 1));
            _mm_storel_epi64(at, _mm_blendv_epi8(_mm_loadl_epi64(at), paint2, mask));
        }
    }
}
#endif

using PaintRows = void (*)(Page&, long long, const std::uint64_t*, long long, long long, std::uint64_t,
                           std::uint64_t);

// The painting of each path, narrowest first: SSSE3 (its byte shuffle over 16 bytes) and AVX2
// (shuffle and blend over 32) have code of their own; SSE2, without a byte shuffle, takes the
// portable code.
constexpr PaintRows PAINT_ROWS[VECTOR_PATHS] = {
    paint_rows_words,  // portable
    paint_rows_words,  // sse2
#if PATRULATER_VECTOR_SSE
    paint_rows_ssse3,  // ssse3
#else
    paint_rows_words,
#endif
#if PATRULATER_VECTOR_X86
    paint_rows_avx2,   // avx2
#else
    paint_rows_words,
#endif
};

// Texts laid out into blocks, kept for the next time the same text is drawn at the same column:
// a frame draws most of its texts again where they were and as they were (the panel's labels,
// and the values that did not change), so their blocks are painted from here instead of being
// laid out again. An entry is the layout of its text at its column alone, whatever the row and
// colour it is painted in. Each position of the screen has one entry; longer texts are laid
// out every time. Text is drawn by one thread, the program's.
constexpr int KEPT_LAYOUTS = 64;
constexpr std::size_t KEPT_TEXT = 96;  // bytes of a kept text, its end included
struct KeptLayout {
    long long x = 0;
    bool used = false;
    std::size_t size = 0;  // bytes of text, its end included
    char text[KEPT_TEXT];
    long long first = -1, last = -1;  // the blocks painted, or first -1 when none
    std::uint64_t rows = 0;
    std::uint64_t block[BLOCKS + 2];
};
KeptLayout kept_layouts[KEPT_LAYOUTS];

KeptLayout& kept_layout(long long x, long long y) {
    const unsigned long long at = static_cast<unsigned long long>(x) * 31 + static_cast<unsigned long long>(y) * 7;
    return kept_layouts[at % KEPT_LAYOUTS];
}

// Whether the first size bytes at a and b are the same, for size <= KEPT_TEXT: eight bytes at a
// time, the last eight overlapping those before them, as the compare of a frame's texts with
// the kept ones runs for every text. (The library's memcmp compares byte by byte in
// WebAssembly, where the two are seldom aligned alike.)
bool same_bytes(const char* a, const char* b, std::size_t size) {
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::uint64_t differ = 0;
    std::uint64_t wa = 0;
    std::uint64_t wb = 0;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        differ |= wa ^ wb;
    }
    std::memcpy(&wa, a + size - 8, 8);
    std::memcpy(&wb, b + size - 8, 8);
    return (differ | (wa ^ wb)) == 0;
}

}  // namespace

const Glyph& glyph(unsigned char c) {
    return TABLE.glyphs[c];
}

int advance(unsigned char c) {
    return TABLE.glyphs[c].width + SPACING;
}

int text_width(const char* text) {
    if (text == nullptr) return 0;
    long long w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        w += advance(*p);
        if (w >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(w);
}

void draw_text(Page& page, long long x, long long y, const char* text, std::uint8_t c) {
    if (text == nullptr || y + CELL_H <= 0 || y >= SCREEN_H) return;
    const std::uint64_t colour = c * 0x0101010101010101ull;  // c in every byte
    const std::size_t n = strnlen(text, KEPT_TEXT);
    KeptLayout* keep = n < KEPT_TEXT ? &kept_layout(x, y) : nullptr;
    if (keep != nullptr && keep->used && keep->x == x && keep->size == n + 1 && same_bytes(keep->text, text, n + 1)) {
        if (keep->first >= 0)
            for_vector_path(PAINT_ROWS)(page, y, keep->block, keep->first, keep->last, keep->rows, colour);
        return;
    }
    if (keep != nullptr) {
        // Laid out anew into the entry, which holds nothing until the layout is done.
        keep->used = false;
        keep->x = x;
        keep->size = n + 1;
        std::memcpy(keep->text, text, n + 1);
        keep->first = -1;
    }
    // The glyphs are first laid side by side into blocks of eight columns, then each row of
    // each block is written at once through a byte mask; neighbouring glyphs never write the
    // same bytes twice. block[b + 1] holds the columns 8 b .. 8 b + 7; block[0] takes what lies
    // left of the screen and block[BLOCKS + 1] what lies right of it.
    // A glyph reaches two blocks, b and b + 1, and the next glyph starts at most two blocks
    // further on (it is at most 9 columns further right), so the two blocks being filled are
    // kept in registers and stored after every glyph: no block is read back from memory, and
    // every block from the first to the last is stored at least once.
    std::uint64_t own[BLOCKS + 2];
    std::uint64_t* const block = keep != nullptr ? keep->block : own;
    long long first = -1;  // first and last block index filled
    long long last = -1;
    std::uint64_t acc0 = 0;  // blocks last - 1 and last so far
    std::uint64_t acc1 = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (x >= SCREEN_W) break;
        const Glyph& g = TABLE.glyphs[*p];
        // On the screen at least in part: a glyph is at most 8 columns wide, so its first
        // column is at least -7 and its block index at least 0.
        if (x + g.width > 0) {
            const long long b = (x + 8) >> 3;  // x + 8 > 0
            const int a = static_cast<int>((x + 8) & 7);
            const Placed pl = placed(*p, a);
            if (first < 0) {
                first = b;
                last = b + 1;
            }
            const long long d = b + 1 - last;  // 0, 1 or 2 blocks further on
            const std::uint64_t kept0 = d == 0 ? acc0 : d == 1 ? acc1 : 0;
            const std::uint64_t kept1 = d == 0 ? acc1 : 0;
            acc0 = kept0 | pl.lo;
            acc1 = kept1 | pl.hi;
            last = b + 1;
            block[b] = acc0;
            block[b + 1] = acc1;
        }
        x += g.width + SPACING;
    }
    if (first < 0) {
        if (keep != nullptr) keep->used = true;
        return;
    }
    if (first < 1) first = 1;
    if (last > BLOCKS) last = BLOCKS;
    // Byte r - 1 of rows is non-zero when row r has a pixel on the screen: rows that the text
    // leaves empty (descenders, often) are not written at all.
    std::uint64_t rows = 0;
    for (long long b = first; b <= last; ++b) rows |= block[b];
    if (keep != nullptr) {
        keep->first = first;
        keep->last = last;
        keep->rows = rows;
        keep->used = true;
    }
    for_vector_path(PAINT_ROWS)(page, y, block, first, last, rows, colour);
}

}  // namespace font
