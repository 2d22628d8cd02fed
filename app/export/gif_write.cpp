// The animated GIF: palette, looping, per-frame changed rectangle and delay, through giflib.
#include "app/export/gif_write.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
int write_bytes(GifFileType* gif, const GifByteType* data, int len) {
    if (len <= 0) return 0;
    auto* f = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(len), f));
}

// The smallest rectangle holding every pixel that differs between the two images of w x h;
// false when none does.
bool changed_rect(const std::uint8_t* a, const std::uint8_t* b, int w, int h, int& left, int& top, int& right,
                  int& bottom) {
    auto row = [w](const std::uint8_t* p, int y) { return p + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); };
    const auto n = static_cast<std::size_t>(w);
    top = -1;
    for (int y = 0; y < h && top < 0; ++y)
        if (std::memcmp(row(a, y), row(b, y), n) != 0) top = y;
    if (top < 0) return false;
    bottom = top;
    for (int y = h - 1; y > top; --y)
        if (std::memcmp(row(a, y), row(b, y), n) != 0) {
            bottom = y;
            break;
        }
    left = w;
    right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* ra = row(a, y);
        const std::uint8_t* rb = row(b, y);
        for (int x = 0; x < left; ++x)
            if (ra[x] != rb[x]) {
                left = x;
                break;
            }
        for (int x = w - 1; x > right; --x)
            if (ra[x] != rb[x]) {
                right = x;
                break;
            }
    }
    return true;
}
}  // namespace

GifWriter::~GifWriter() { abort(); }

bool GifWriter::gif_failed(int code) {
    const char* why = GifErrorString(code);
    error_ = "cannot write '" + file_.path() + "': GIF encoder: " + (why != nullptr ? why : "error");
    abort();
    return false;
}

bool GifWriter::open(const char* path, int width, int height) {
    abort();
    error_.clear();
    frames_ = 0;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        error_ = "cannot write the GIF: a size of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    width_ = width;
    height_ = height;
    prev_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    line_.assign(static_cast<std::size_t>(width), 0);
    if (!file_.open(path)) {
        error_ = file_.error();
        return false;
    }
    int err = 0;
    gif_ = EGifOpen(file_.stream(), write_bytes, &err);
    if (gif_ == nullptr) return gif_failed(err);
    // Extensions (delays, looping) need the 89a format.
    EGifSetGifVersion(gif_, true);

    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].Red = PALETTE[i][0];
        colours[i].Green = PALETTE[i][1];
        colours[i].Blue = PALETTE[i][2];
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    if (map == nullptr) return gif_failed(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int put = EGifPutScreenDesc(gif_, width_, height_, 4, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK) return gif_failed(gif_->Error);

    // NETSCAPE2.0 application block: loop count 0, that is for ever.
    static const GifByteType LOOP[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, LOOP) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        return gif_failed(gif_->Error);
    return true;
}

bool GifWriter::add(const Page& page, int delay_cs) {
    if (width_ != SCREEN_W || height_ != SCREEN_H) {
        error_ = "cannot write the GIF: a page in a file of another size";
        return false;
    }
    return add(&page.px[0][0], delay_cs);
}

bool GifWriter::add(const std::uint8_t* px, int delay_cs) {
    if (gif_ == nullptr) {
        if (error_.empty()) error_ = "cannot write the GIF: it is not open";
        return false;
    }
    const std::uint8_t* prev = prev_.data();
    const auto stride = static_cast<std::size_t>(width_);
    auto at = [stride](const std::uint8_t* p, int x, int y) {
        return p[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    };
    int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
    if (frames_ > 0 && !changed_rect(prev, px, width_, height_, left, top, right, bottom)) {
        // Nothing changed: one unchanged pixel still carries the frame and its delay.
        left = right = top = bottom = 0;
    }

    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // Inside the rectangle, pixels that stay as they were become transparent, which leaves long
    // runs for the encoder. The transparent index is a colour this rectangle does not use, so
    // the palette stays the program's own 16 colours.
    int transparent = NO_TRANSPARENT_COLOR;
    if (frames_ > 0) {
        bool used[16] = {false};
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) used[at(px, x, y) & 15] = true;
        for (int c = 0; c < 16 && transparent == NO_TRANSPARENT_COLOR; ++c)
            if (!used[c]) transparent = c;
    }

    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_cs < 1 ? 1 : (delay_cs > 65535 ? 65535 : delay_cs);
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const std::size_t ext_len = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_len), ext) != GIF_OK)
        return gif_failed(gif_->Error);

    if (EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) != GIF_OK)
        return gif_failed(gif_->Error);
    GifPixelType* line = line_.data();
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t c = at(px, left + x, y);
            const bool same = transparent != NO_TRANSPARENT_COLOR && c == at(prev, left + x, y);
            line[x] = static_cast<GifPixelType>(same ? transparent : (c & 15));
        }
        if (EGifPutLine(gif_, line, w) != GIF_OK) return gif_failed(gif_->Error);
    }
    std::memcpy(prev_.data(), px, prev_.size());
    ++frames_;
    return true;
}

bool GifWriter::close() {
    if (gif_ == nullptr) {
        if (error_.empty()) error_ = "cannot write the GIF: it is not open";
        return false;
    }
    int err = 0;
    const int closed = EGifCloseFile(gif_, &err);
    gif_ = nullptr;
    if (closed != GIF_OK) {
        const char* why = GifErrorString(err);
        error_ = "cannot write '" + file_.path() + "': GIF encoder: " + (why != nullptr ? why : "error");
        file_.abort();
        return false;
    }
    if (!file_.close()) {
        error_ = file_.error();
        return false;
    }
    return true;
}

bool GifWriter::commit() {
    if (!file_.commit()) {
        error_ = file_.error();
        return false;
    }
    return true;
}

bool GifWriter::finish() { return close() && commit(); }

void GifWriter::abort() {
    if (gif_ != nullptr) {
        int err = 0;
        EGifCloseFile(gif_, &err);
        gif_ = nullptr;
    }
    file_.abort();
}
