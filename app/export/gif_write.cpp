// The animated GIF: palette, looping, per-frame changed rectangle and delay, through giflib; the
// LZW of each frame by a slot's own giflib encoder into memory, on the encoder pool.
#include "app/export/gif_write.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Slots per encoder thread: one being encoded, one waiting.
constexpr int SLOTS_PER_JOB = 2;

int write_bytes(GifFileType* gif, const GifByteType* data, int len) {
    if (len <= 0) return 0;
    auto* f = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(len), f));
}

// A slot's encoder appends to the slot's bytes, whose room is reserved when the slot is made.
int write_to_slot(GifFileType* gif, const GifByteType* data, int len) {
    if (len <= 0) return 0;
    auto& bytes = static_cast<GifWriter::Slot*>(gif->UserData)->bytes;
    bytes.insert(bytes.end(), data, data + len);
    return len;
}

// The screen and the global colour table: the program's 16 colours, 4 bits a pixel.
int put_screen(GifFileType* gif, int w, int h) {
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].Red = PALETTE[i][0];
        colours[i].Green = PALETTE[i][1];
        colours[i].Blue = PALETTE[i][2];
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    if (map == nullptr) return E_GIF_ERR_NOT_ENOUGH_MEM;
    // Extensions (delays, looping) need the 89a format.
    EGifSetGifVersion(gif, true);
    const int put = EGifPutScreenDesc(gif, w, h, 4, 0, map);
    GifFreeMapObject(map);
    return put == GIF_OK ? 0 : gif->Error;
}

// The smallest rectangle holding every pixel that differs between the two pictures; false when
// none does.
bool changed_rect(const std::uint8_t* a, const std::uint8_t* b, int w, int h, int& left, int& top, int& right,
                  int& bottom) {
    auto row = [w](const std::uint8_t* p, int y) { return p + static_cast<std::size_t>(y) * w; };
    const auto uw = static_cast<std::size_t>(w);
    top = -1;
    for (int y = 0; y < h && top < 0; ++y)
        if (std::memcmp(row(a, y), row(b, y), uw) != 0) top = y;
    if (top < 0) return false;
    bottom = top;
    for (int y = h - 1; y > top; --y)
        if (std::memcmp(row(a, y), row(b, y), uw) != 0) {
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

// One frame's bytes by the slot's own encoder: inside the rectangle, pixels that stay as they
// were become transparent, which leaves long runs for the encoder (the transparent index is a
// colour that the rectangle does not use, so the palette stays the program's own 16 colours);
// then the control extension, the image descriptor and the compressed rows.
void encode_slot(void* ctx, int i, int /*worker*/) {
    GifWriter::Slot& s = *static_cast<std::vector<std::unique_ptr<GifWriter::Slot>>*>(ctx)->at(static_cast<std::size_t>(i));
    s.bytes.clear();
    s.error = 0;
    auto now_row = [&](int y) { return s.now.data() + static_cast<std::size_t>(s.top + y) * s.w_all + s.left; };
    int transparent = NO_TRANSPARENT_COLOR;
    if (!s.first) {
        bool used[16] = {false};
        for (int y = 0; y < s.h; ++y) {
            const std::uint8_t* row = now_row(y);
            for (int x = 0; x < s.w; ++x) used[row[x] & 15] = true;
        }
        for (int c = 0; c < 16 && transparent == NO_TRANSPARENT_COLOR; ++c)
            if (!used[c]) transparent = c;
    }
    for (int y = 0; y < s.h; ++y) {
        const std::uint8_t* row = now_row(y);
        const std::uint8_t* before = s.before.data() + static_cast<std::size_t>(y) * s.w;
        std::uint8_t* out = s.pixels.data() + static_cast<std::size_t>(y) * s.w;
        for (int x = 0; x < s.w; ++x) {
            const bool same = transparent != NO_TRANSPARENT_COLOR && row[x] == before[x];
            out[x] = static_cast<std::uint8_t>(same ? transparent : (row[x] & 15));
        }
    }
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
    gcb.UserInputFlag = false;
    gcb.DelayTime = s.delay_cs;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    GifFileType* gif = s.gif;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
        EGifPutImageDesc(gif, s.left, s.top, s.w, s.h, false, nullptr) != GIF_OK) {
        s.error = gif->Error;
        return;
    }
    for (int y = 0; y < s.h; ++y) {
        if (EGifPutLine(gif, s.pixels.data() + static_cast<std::size_t>(y) * s.w, s.w) != GIF_OK) {
            s.error = gif->Error;
            return;
        }
    }
}
}  // namespace

GifWriter::~GifWriter() { abort(); }

bool GifWriter::gif_failed(int code) {
    const char* why = GifErrorString(code);
    error_ = "cannot write '" + file_.path() + "': GIF encoder: " + (why != nullptr ? why : "error");
    abort();
    return false;
}

void GifWriter::stop() {
    pool_.stop();
    for (auto& s : slots_) {
        int err = 0;
        if (s->gif != nullptr) EGifCloseFile(s->gif, &err);
        s->gif = nullptr;
    }
    slots_.clear();
}

bool GifWriter::open(const char* path, int w, int h, int jobs) {
    abort();
    error_.clear();
    frames_ = 0;
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        error_ = "cannot write the GIF: a size of " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    w_ = w;
    h_ = h;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    prev_.assign(pixels, 0);
    if (!file_.open(path)) {
        error_ = file_.error();
        return false;
    }
    int err = 0;
    gif_ = EGifOpen(file_.stream(), write_bytes, &err);
    if (gif_ == nullptr) return gif_failed(err);
    if ((err = put_screen(gif_, w, h)) != 0) return gif_failed(err);
    // NETSCAPE2.0 application block: loop count 0, that is for ever.
    static const GifByteType LOOP[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, LOOP) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        return gif_failed(gif_->Error);

    // Each slot's encoder has written its own header and screen, which are dropped: from then on
    // it writes a frame's bytes only. Its room holds the largest frame LZW can give (12-bit codes
    // for every pixel, in 255-byte blocks), so that no frame makes it grow.
    // Large pictures on many encoders: fewer encoders, each with its slots.
    jobs = pool_jobs(jobs, SLOTS_PER_JOB, static_cast<long long>(pixels));
    const int n = jobs <= 1 ? 1 : jobs * SLOTS_PER_JOB;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<Slot>();
        s->now.resize(pixels);
        s->before.resize(pixels);
        s->pixels.resize(pixels);
        s->bytes.reserve(pixels * 3 / 2 + pixels / 128 + 1024);
        s->gif = EGifOpen(s.get(), write_to_slot, &err);
        if (s->gif == nullptr) return gif_failed(err);
        slots_.push_back(std::move(s));
        if ((err = put_screen(slots_.back()->gif, w, h)) != 0) return gif_failed(err);
    }
    if (!pool_.start(jobs, n, encode_slot, &slots_)) {
        error_ = "cannot write '" + file_.path() + "': cannot start the GIF encoder threads";
        abort();
        return false;
    }
    return true;
}

bool GifWriter::write_done(bool wait_all) {
    for (;;) {
        const int i = pool_.oldest_done(wait_all || pool_.full());
        if (i < 0) return true;
        const Slot& s = *slots_[static_cast<std::size_t>(i)];
        if (s.error != 0) return gif_failed(s.error);
        errno = 0;
        if (std::fwrite(s.bytes.data(), 1, s.bytes.size(), file_.stream()) != s.bytes.size()) {
            const int err = errno;
            error_ = "cannot write '" + file_.path() + "': write failed";
            if (err != 0) error_ += std::string(": ") + std::strerror(err);
            abort();
            return false;
        }
        pool_.release();
    }
}

bool GifWriter::add(const Page& page, int delay_cs) {
    if (w_ != SCREEN_W || h_ != SCREEN_H) {
        error_ = "cannot write the GIF: a page in a file of another size";
        return false;
    }
    return add(&page.px[0][0], delay_cs);
}

bool GifWriter::add(const std::uint8_t* pixels, int delay_cs) {
    if (gif_ == nullptr) {
        if (error_.empty()) error_ = "cannot write the GIF: it is not open";
        return false;
    }
    if (!write_done(false)) return false;  // makes room when every slot is taken
    Slot& s = *slots_[static_cast<std::size_t>(pool_.next_slot())];
    // The picture in the slot, row by row, so that it can be compared with the previous one.
    std::uint8_t* now = s.now.data();
    std::memcpy(now, pixels, s.now.size());

    int left = 0, top = 0, right = w_ - 1, bottom = h_ - 1;
    if (frames_ > 0 && !changed_rect(prev_.data(), now, w_, h_, left, top, right, bottom)) {
        // Nothing changed: one unchanged pixel still carries the frame and its delay.
        left = right = top = bottom = 0;
    }
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // The previous picture in the rectangle goes with the frame; then it becomes the new one
    // (outside the rectangle the two are the same already).
    for (int y = 0; y < h; ++y) {
        const std::size_t at = static_cast<std::size_t>(top + y) * w_ + left;
        std::memcpy(s.before.data() + static_cast<std::size_t>(y) * w, prev_.data() + at, static_cast<std::size_t>(w));
        std::memcpy(prev_.data() + at, now + at, static_cast<std::size_t>(w));
    }
    s.first = frames_ == 0;
    s.left = left;
    s.top = top;
    s.w = w;
    s.h = h;
    s.w_all = w_;
    s.delay_cs = delay_cs < 1 ? 1 : (delay_cs > 65535 ? 65535 : delay_cs);
    pool_.submit();
    ++frames_;
    return write_done(false);
}

bool GifWriter::close() {
    if (gif_ == nullptr) {
        if (error_.empty()) error_ = "cannot write the GIF: it is not open";
        return false;
    }
    if (!write_done(true)) return false;
    stop();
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

bool GifWriter::place() {
    if (!file_.place()) {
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
    stop();
    if (gif_ != nullptr) {
        int err = 0;
        EGifCloseFile(gif_, &err);
        gif_ = nullptr;
    }
    file_.abort();
}
