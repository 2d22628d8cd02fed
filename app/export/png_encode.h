// Encoding pictures of palette indices as PNG images in memory: 4 bits a pixel (the page has 16
// colours) with the 16-colour palette, compressed by zlib directly. The compressor and the
// buffers are made once and reused, so an image costs no allocation once the encoder has seen
// one of its size. Packing the pixels and compressing them are separate steps, so that the
// thread that owns the picture can pack it (no copy of the picture is needed) and another
// thread compress it. Relies on zlib and the palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

class PngEncoder {
public:
    PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    ~PngEncoder();

    // Encodes w x h pixels (w, h >= 1), row y starting at pixels + y * stride, each byte a
    // palette index taken & 15. False (nothing kept) when the compressor fails or the image is
    // too large for one PNG. The bytes stay valid until the next encode. The same as pack and
    // then compress.
    bool encode(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride);
    // Keeps the pixels as the image's rows (the picture may change once it returns); false as
    // encode, and then compress fails too.
    bool pack(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride);
    // Makes the PNG file of the rows packed last.
    bool compress();
    const std::uint8_t* data() const { return out_.data(); }
    std::size_t size() const { return size_; }

private:
    z_stream z_{};
    bool ready_ = false;
    std::vector<std::uint8_t> raw_;  // the filtered rows: a filter byte, then the packed pixels
    std::vector<std::uint8_t> out_;  // the whole file
    std::size_t size_ = 0;
    int w_ = 0, h_ = 0;              // the rows packed, or 0 when there are none
};
