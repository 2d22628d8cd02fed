// Encoding pictures of palette indices as PNG images in memory: 4 bits a pixel (the page has 16
// colours) with the 16-colour palette, compressed by zlib directly. The compressor and the
// buffers are made once and reused, so an image costs no allocation once the encoder has seen
// one of its size. Packing the pixels and compressing them are separate steps, so that the
// thread that owns the picture can pack it (no copy of the picture is needed) and another
// thread compress it.
//
// Consecutive frames differ in a few rows only. The rows are cut into bands, and an image
// packed after the one before it in a sequence is laid out in runs of bands that stayed the
// same over the last few images and runs of the others. Each run is compressed on its own, its
// bytes depending on its rows and the byte before them alone, so a run that this encoder
// compressed for its last image (or another encoder for the image it compressed last) takes
// its bytes from there. The bytes of an image thus depend on the images of the sequence only,
// whichever encoders wrote them. The compressor is apart from the encoder, so that a thread
// that compresses the images of many encoders keeps one of its own, warm in its processor's
// cache. The rows are packed through the code of the vector path in force (vector_path.h), the
// same bytes on every path. Relies on zlib and the palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

// zlib's deflate, set up once for the encoders' rows; its state is what a compression touches
// most.
class PngCompressor {
public:
    PngCompressor();
    PngCompressor(const PngCompressor&) = delete;
    PngCompressor& operator=(const PngCompressor&) = delete;
    ~PngCompressor();
    bool ready() const { return ready_; }
    z_stream& stream() { return z_; }

private:
    z_stream z_{};
    bool ready_ = false;
};

class PngEncoder {
public:
    PngEncoder() = default;
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Encodes w x h pixels (w, h >= 1), row y starting at pixels + y * stride, each byte a
    // palette index taken & 15. False (nothing kept) when the compressor fails or the image is
    // too large for one PNG. The bytes stay valid until the next encode. The same as pack and
    // then compress.
    bool encode(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, const PngEncoder* before = nullptr);
    // Keeps the pixels as the image's rows (the picture may change once it returns); false as
    // encode, and then compress fails too. before is the encoder (this one or another) that
    // packed the image before this one in the sequence, its rows not packed again until this
    // returns, or nullptr for an image on its own.
    bool pack(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, const PngEncoder* before = nullptr);
    // Makes the PNG file of the rows packed last, with the compressor given or, without one, the
    // encoder's own (made on its first use). Runs are taken from the image this encoder
    // compressed before or, given from, from the one that encoder compressed last (it must not
    // pack again until this returns). The bytes depend on neither.
    bool compress(PngCompressor* with = nullptr, const PngEncoder* from = nullptr);
    const std::uint8_t* data() const { return out_.data(); }
    std::size_t size() const { return size_; }

private:
    // Bands first .. end - 1 compressed together into a file: where their deflate bytes start
    // in the file, how many there are, and the Adler-32 of their rows alone.
    struct Run {
        std::size_t first = 0, end = 0;
        std::size_t at = 0, size = 0;
        uLong adler = 0;
    };
    std::unique_ptr<PngCompressor> own_;
    // The filtered rows (a filter byte, then the packed pixels) of the image packed last, in
    // rows_[cur_], and of the image compressed last, in rows_[last_] (-1: none), whose file and
    // runs are in last_out_ and last_runs_.
    std::vector<std::uint8_t> rows_[2];
    int cur_ = 0, last_ = -1;
    int last_w_ = 0, last_h_ = 0;
    // Per band of the rows packed last: how many images in a row, up to this one, it was the
    // same in (at most a few).
    std::vector<std::uint8_t> age_;
    std::vector<std::uint8_t> out_, last_out_;  // the whole file
    std::vector<Run> runs_, last_runs_;
    std::size_t n_runs_ = 0, last_n_runs_ = 0;
    std::size_t size_ = 0;
    int w_ = 0, h_ = 0;              // the rows packed, or 0 when there are none
};
