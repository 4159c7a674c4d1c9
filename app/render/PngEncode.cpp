/*
 * Turns 32-bit pixels into a PNG held in a string, using libpng. One Sink is both the write target
 * and the error target: Append adds each encoded piece to the string, while OnError keeps the
 * message and jumps back into EncodePng. There the encoder is freed, the partial output cleared
 * and false returned.
 */
#include "app/render/PngEncode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace App {

namespace {

struct Sink {
    std::string* out;
    std::string message;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->append(reinterpret_cast<const char*>(data), size);
}

// A string has nothing to flush, but a null callback would make libpng use its own, which treats
// the Sink as a FILE.
void Flush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    if (sink) sink->message = message ? message : "unknown failure";
    // libpng requires that an error handler never returns to it.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int pitch, int level, std::string* out,
               std::string* error) {
    out->clear();
    Sink sink{out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    if (!png) {
        if (error) *error = "cannot start the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // The row pointers live outside the jump: nothing with a destructor is made after setjmp.
    std::vector<png_bytep> rows(static_cast<size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(pixels + static_cast<size_t>(y) * pitch);
    // A null info fails at once without reaching setjmp; otherwise setjmp gives 0 at first and 1
    // when OnError jumps back.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error) *error = "PNG encoding failed: " + sink.message;
        out->clear();
        return false;
    }
    png_set_write_fn(png, &sink, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, std::clamp(level, 0, kPngMaxLevel));
    // Trying filters costs time on each row, so levels up to 2 go without them.
    if (level <= 2) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_bgr(png);  // the bytes are B, G, R, A
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace App
