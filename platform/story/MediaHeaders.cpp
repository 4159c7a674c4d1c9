/*
 * Reads the size of PNG images and the length of WAV and Ogg Vorbis sounds straight from a file's
 * bytes, and can check a whole PNG for damage. ReadAudioFormat chooses a reader by the first four
 * bytes, and ReadAudioLength keeps just the length from it. VerifyPngData starts with ReadPngSize,
 * whose success makes the fixed header offsets readable, then walks the chunks and passes the
 * inflated pixels through Adler32 and PngRows. A failure gives an empty result or false, with the
 * reason in `why` when the caller passed one.
 */
#include "platform/story/MediaHeaders.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

namespace {

// Whether `count` bytes starting at `offset` lie inside the buffer (without overflowing).
bool Has(std::string_view bytes, uint64_t offset, uint64_t count) {
    // The subtraction runs only once offset is known to be within the size, so it cannot wrap;
    // offset + count could. With 10 bytes, offset 8 and count 4, it compares 4 with 2 and refuses.
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

uint64_t Byte(std::string_view bytes, size_t offset) {
    // char may be signed: without the cast a byte of 0xFF would widen to all ones and spoil the
    // shifts in Little and Big.
    return static_cast<unsigned char>(bytes[offset]);
}

// Little- and big-endian unsigned integers of `width` bytes; the caller checks the range.
uint64_t Little(std::string_view bytes, size_t offset, int width) {
    uint64_t value = 0;
    // Starts at the last byte, the most significant one: the bytes 10 27 (hex) give 0x27, then
    // 0x2710, which is 10000.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | Byte(bytes, offset + i);
    return value;
}

uint64_t Big(std::string_view bytes, size_t offset, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | Byte(bytes, offset + i);
    return value;
}

// T appears only in the return type, so each caller has to name it.
template <class T>
std::optional<T> Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

// Only the pairs the PNG format defines pass. This also guarantees PngChannels a known colour type
// later on.
bool ValidPngDepth(uint64_t colorType, uint64_t bitDepth) {
    switch (colorType) {
        case 0:  // greyscale
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:  // palette
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:  // RGB
        case 4:  // greyscale + alpha
        case 6:  // RGBA
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

std::optional<AudioFormat> ReadWavLength(std::string_view bytes, std::string* why) {
    if (!Has(bytes, 0, 12) || bytes.substr(8, 4) != "WAVE") {
        return Refuse<AudioFormat>(why, "not a WAV file: expected 'WAVE' after 'RIFF'");
    }
    bool haveFormat = false, haveData = false;
    uint64_t format = 0, channels = 0, sampleRate = 0, byteRate = 0, blockAlign = 0;
    uint64_t dataSize = 0;
    uint64_t offset = 12;
    // Stops once both chunks have been seen, in whichever order they come, so nothing after them
    // is examined.
    while (Has(bytes, offset, 8) && !(haveFormat && haveData)) {
        const std::string_view id = bytes.substr(offset, 4);
        const uint64_t size = Little(bytes, offset + 4, 4);
        offset += 8;
        // From here on the chunk's body is known to be inside the buffer. The loop condition
        // already placed offset within it, so the count of bytes present cannot wrap.
        if (!Has(bytes, offset, size)) {
            if (id == "data") {
                return Refuse<AudioFormat>(
                    why, "truncated WAV file: the data chunk holds " + std::to_string(size) +
                             " bytes, " + std::to_string(bytes.size() - offset) + " are present");
            }
            return Refuse<AudioFormat>(why, "truncated WAV file: a chunk runs past the end");
        }
        if (id == "fmt ") {
            // The fields read below end at byte 14 of the body, so 16 bytes cover them all.
            if (size < 16)
                return Refuse<AudioFormat>(why, "invalid WAV file: the fmt chunk is short");
            format = Little(bytes, offset, 2);
            channels = Little(bytes, offset + 2, 2);
            sampleRate = Little(bytes, offset + 4, 4);
            byteRate = Little(bytes, offset + 8, 4);
            blockAlign = Little(bytes, offset + 12, 2);
            haveFormat = true;
        } else if (id == "data") {
            dataSize = size;
            haveData = true;
        }
        // A chunk of 5 bytes takes 6. The step may land one past the end of the buffer; Has then
        // ends the loop.
        offset += size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) return Refuse<AudioFormat>(why, "invalid WAV file: expected a fmt chunk");
    if (!haveData) return Refuse<AudioFormat>(why, "invalid WAV file: expected a data chunk");
    // Rules out a zero divisor for the frame count's division below.
    if (channels == 0 || sampleRate == 0) {
        return Refuse<AudioFormat>(why, "invalid WAV file: no channels or a sample rate of 0");
    }
    constexpr uint64_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (format == kPcm || format == kFloat || format == kExtensible) {
        if (blockAlign == 0) return Refuse<AudioFormat>(why, "invalid WAV file: a block size of 0");
        // A block is one sample for every channel. 176400 bytes in blocks of 4 are 44100 frames,
        // one second at 44100 Hz; an incomplete last block is dropped.
        const uint64_t frames = dataSize / blockAlign;
        return AudioFormat{
            static_cast<float>(static_cast<double>(frames) / static_cast<double>(sampleRate)),
            sampleRate, channels};
    }
    // Compressed formats: the average byte rate gives the length.
    if (byteRate == 0) return Refuse<AudioFormat>(why, "invalid WAV file: a byte rate of 0");
    return AudioFormat{
        static_cast<float>(static_cast<double>(dataSize) / static_cast<double>(byteRate)),
        sampleRate, channels};
}

// Ogg Vorbis: the first page holds the identification header (with the sample rate); the
// granule position of the stream's last page is its length in samples (0 on header pages).
std::optional<AudioFormat> ReadOggLength(std::string_view bytes, std::string* why) {
    constexpr uint64_t kNoGranule = ~uint64_t{0};  // no packet ends on the page
    bool first = true;
    uint64_t serial = 0, sampleRate = 0, channels = 0;
    bool haveGranule = false;
    uint64_t granule = 0;
    uint64_t offset = 0;
    // Pages must follow one another without gaps up to the last byte; anything left over is
    // refused as a bad or truncated page.
    while (offset < bytes.size()) {
        // Captures offset by reference, so the message names the start of the page being read.
        auto refuseAt = [&](const char* reason) {
            return Refuse<AudioFormat>(why, reason + (" at byte " + std::to_string(offset)));
        };
        // Tested before the header's length, so that foreign bytes near the end are reported as
        // such and not as a truncated page.
        if (Has(bytes, offset, 4) && bytes.substr(offset, 4) != "OggS") {
            return refuseAt("invalid Ogg file: expected a page");
        }
        if (!Has(bytes, offset, 27)) {
            return refuseAt("truncated Ogg file: incomplete page header");
        }
        if (Byte(bytes, offset + 4) != 0) {
            return refuseAt("unsupported Ogg version");
        }
        const uint64_t pageGranule = Little(bytes, offset + 6, 8);
        const uint64_t pageSerial = Little(bytes, offset + 14, 4);
        const uint64_t segments = Byte(bytes, offset + 26);
        const uint64_t table = offset + 27;
        if (!Has(bytes, table, segments)) {
            return refuseAt("truncated Ogg file: incomplete segment table");
        }
        uint64_t bodySize = 0;
        // The body's size is the sum of the table's bytes: entries of 255, 255 and 10 make 520.
        // With at most 255 entries it cannot exceed 65025.
        for (uint64_t i = 0; i < segments; ++i) bodySize += Byte(bytes, table + i);
        const uint64_t body = table + segments;
        if (!Has(bytes, body, bodySize)) {
            return refuseAt("truncated Ogg file: incomplete page");
        }
        if (first) {
            if (bytes.substr(body, 8) == "OpusHead") {
                return Refuse<AudioFormat>(why, "unsupported Ogg file: Opus, expected Vorbis");
            }
            // The header takes 30 bytes, which covers the version, channels and rate read below.
            if (bodySize < 30 || bytes.substr(body, 7) != "\x01vorbis") {
                return Refuse<AudioFormat>(why, "invalid Ogg file: expected a Vorbis header first");
            }
            if (Little(bytes, body + 7, 4) != 0) {
                return Refuse<AudioFormat>(why, "unsupported Vorbis version");
            }
            sampleRate = Little(bytes, body + 12, 4);
            channels = Byte(bytes, body + 11);
            if (Byte(bytes, body + 11) == 0 || sampleRate == 0) {
                return Refuse<AudioFormat>(why,
                                           "invalid Vorbis header: no channels or a rate of 0");
            }
            // The first page fixes which stream is measured; pages with another serial number are
            // skipped from here on.
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && pageGranule != kNoGranule) {
            // Each later page overwrites the value, so the last one that counts remains after the
            // loop.
            granule = pageGranule;
            haveGranule = true;
        }
        offset = body + bodySize;
    }
    // The first page does not set haveGranule, so a file with nothing but its header ends here.
    if (!haveGranule) {
        return Refuse<AudioFormat>(why, "invalid Ogg file: expected more pages after the header");
    }
    // The format stores the position as a signed number, so a set top bit means a negative one.
    // The value for "no packet ends here" was already passed over.
    if (granule > static_cast<uint64_t>(INT64_MAX)) {
        return Refuse<AudioFormat>(why, "invalid Ogg file: a negative granule position");
    }
    return AudioFormat{
        static_cast<float>(static_cast<double>(granule) / static_cast<double>(sampleRate)),
        sampleRate, channels};
}

}  // namespace

std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes, std::string* why) {
    using Size = std::pair<int, int>;
    // On input shorter than 8 bytes substr gives a shorter view, which simply does not match.
    if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        return Refuse<Size>(why, "not a PNG file: expected the PNG signature");
    }
    // The IHDR chunk comes first: length 13, "IHDR", width, height, bit depth, colour type,
    // compression, filter, interlace, then the checksum.
    if (!Has(bytes, 0, 8 + 8 + 13 + 4)) {
        return Refuse<Size>(why, "truncated PNG file: the IHDR header is incomplete");
    }
    if (Big(bytes, 8, 4) != 13 || bytes.substr(12, 4) != "IHDR") {
        return Refuse<Size>(why, "invalid PNG file: expected the IHDR chunk first");
    }
    const uint64_t width = Big(bytes, 16, 4), height = Big(bytes, 20, 4);
    // The largest 31-bit value, so both sides also fit the int pair returned.
    constexpr uint64_t kLargest = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
        return Refuse<Size>(why, "invalid PNG file: a size of " + std::to_string(width) + "x" +
                                     std::to_string(height));
    }
    if (!ValidPngDepth(Byte(bytes, 25), Byte(bytes, 24))) {
        return Refuse<Size>(why, "invalid PNG file: colour type " +
                                     std::to_string(Byte(bytes, 25)) + " with bit depth " +
                                     std::to_string(Byte(bytes, 24)));
    }
    if (Byte(bytes, 26) != 0 || Byte(bytes, 27) != 0 || Byte(bytes, 28) > 1) {
        return Refuse<Size>(why, "invalid PNG file: unknown compression, filter or interlace");
    }
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// Samples per pixel. A palette image stores one index per pixel, so it counts as one channel.
int PngChannels(uint64_t colorType) {
    switch (colorType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:  // greyscale, palette
            return 1;
    }
}

// The counterpart of Refuse for functions that return bool.
bool Fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// Follows the inflated image data row by row: each row starts with its filter byte (0..4).
class PngRows {
  public:
    // Works out beforehand how many rows each pass has and how many bytes each row takes, so that
    // Take only needs to count.
    PngRows(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced) {
        auto addPass = [&](uint64_t x0, uint64_t y0, uint64_t dx, uint64_t dy) {
            // The pass's pixels in one row, rounded up: from x0 = 4 in steps of 8, a width of 5
            // gives (1 + 7) / 8 = 1. The comparison keeps a width of 4 or less from wrapping
            // around.
            const uint64_t w = width > x0 ? (width - x0 + dx - 1) / dx : 0;
            const uint64_t h = height > y0 ? (height - y0 + dy - 1) / dy : 0;
            // A row is its filter byte plus the pixels rounded up to whole bytes: 10 pixels of 1
            // bit take 1 + 2 = 3. A pass without pixels has no rows in the data, not even filter
            // bytes, so it must be left out.
            if (w > 0 && h > 0) passes_.push_back({1 + (w * bitsPerPixel + 7) / 8, h});
        };
        if (!interlaced) {
            addPass(0, 0, 1, 1);
        } else {
            // The seven Adam7 passes, in the order in which the image data holds them.
            addPass(0, 0, 8, 8), addPass(4, 0, 8, 8), addPass(0, 4, 4, 8), addPass(2, 0, 4, 4);
            addPass(0, 2, 2, 4), addPass(1, 0, 2, 2), addPass(0, 1, 1, 2);
        }
    }
    // Takes inflated bytes; false at a bad filter byte. Bytes after the last row are ignored.
    bool Take(const unsigned char* data, uint64_t size) {
        while (size > 0 && !Done()) {
            // Only a row's first byte is a filter; inRow_ is carried over from the last call, so a
            // row cut between two calls is not mistaken for a new one.
            if (inRow_ == 0 && data[0] > 4) return false;
            // Goes to the end of the row or of the input, whichever is nearer.
            const uint64_t n = std::min(size, passes_[pass_].rowBytes - inRow_);
            inRow_ += n, data += n, size -= n;
            if (inRow_ == passes_[pass_].rowBytes) {
                inRow_ = 0;
                if (++row_ == passes_[pass_].rows) row_ = 0, ++pass_;
            }
        }
        return true;
    }
    bool Done() const { return pass_ >= passes_.size(); }

  private:
    struct Pass {
        uint64_t rowBytes, rows;
    };
    std::vector<Pass> passes_;
    // The position reached: pass, row within it and byte within the row. It lasts between calls to
    // Take, which must therefore get the output in order.
    size_t pass_ = 0;
    uint64_t row_ = 0, inRow_ = 0;
};

}  // namespace

uint32_t Adler32(uint32_t adler, const unsigned char* data, size_t size) {
    // zlib's own sums a byte at a time; with 32-byte blocks in vector registers the whole
    // check of a story's images costs a fraction of inflating them.
    constexpr uint32_t kBase = 65521;
    constexpr size_t kChunk = 5536;  // a multiple of 32 under zlib's 5552: no sum overflows
    // The low half is the running sum of the bytes, the high half the sum of all those running
    // sums. Passing in an earlier result continues it, so a stream can be summed in pieces.
    uint64_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        size_t n = std::min(size, kChunk);
        size -= n;
#if defined(__SSE2__)
        const size_t blocks = n / 32;
        if (blocks > 0) {
            const __m128i zero = _mm_setzero_si128();
            // Within a block, a byte is added to b once for itself and once for each byte after
            // it, so the first weighs 32 and the last 1.
            const __m128i w0 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
            const __m128i w1 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
            const __m128i w2 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i w3 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            // Per lane: the bytes' sum, the sums before each block, the weighted sums.
            __m128i sum = zero, before = zero, weighted = zero;
            for (size_t k = 0; k < blocks; ++k, data += 32) {
                const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
                const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
                // Must come before sum is updated: it gathers what the earlier blocks add to b
                // again at each byte of this one, hence the factor 32 below.
                before = _mm_add_epi32(before, sum);
                // The difference against zero is simply the sum of the bytes, eight to a lane.
                sum = _mm_add_epi32(sum,
                                    _mm_add_epi32(_mm_sad_epu8(x0, zero), _mm_sad_epu8(x1, zero)));
                // Bytes are widened to 16 bits, multiplied by their weights and added in pairs to
                // 32-bit lanes.
                weighted = _mm_add_epi32(
                    weighted,
                    _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x0, zero), w0),
                                                _mm_madd_epi16(_mm_unpackhi_epi8(x0, zero), w1)),
                                  _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x1, zero), w2),
                                                _mm_madd_epi16(_mm_unpackhi_epi8(x1, zero), w3))));
            }
            const auto total = [](__m128i v) {
                alignas(16) uint32_t lanes[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
                return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
            };
            // Uses a as it was before these blocks, so it has to precede the next line. For 32
            // bytes of value 1 with a = 1 and b = 0, b becomes 32 + 0 + 528 = 560 and a becomes
            // 33, as the byte loop would give.
            b += 32 * blocks * a + 32 * total(before) + total(weighted);
            a += total(sum);
            n -= blocks * 32;
        }
#endif
        // The bytes left after the last full block, or the whole chunk where SSE2 is not
        // available.
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return static_cast<uint32_t>(b << 16 | a);
}

// Without inflatePixels only the header, the chunks' order and their checksums are checked; the
// compressed data is not opened.
bool VerifyPngData(std::string_view bytes, std::string* why, bool inflatePixels) {
    if (!ReadPngSize(bytes, why)) return false;
    const uint64_t width = Big(bytes, 16, 4), height = Big(bytes, 20, 4);
    const uint64_t bitDepth = Byte(bytes, 24), colorType = Byte(bytes, 25);
    // Bits per pixel are depth times channels: 32 for RGBA at 8 bits.
    PngRows rows(width, height, bitDepth * static_cast<uint64_t>(PngChannels(colorType)),
                 Byte(bytes, 28) == 1);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Fail(why, "cannot check the PNG data: out of memory");
    // Frees zlib's state on each of the returns below.
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    // The stream's check value is compared here rather than by zlib (Adler32 above is
    // faster): the last four bytes inflate took are the value the stream ends with.
#if ZLIB_VERNUM >= 0x1290
    const bool ownCheck = inflateValidate(&z, 0) == Z_OK;
#else
    // zlib then compares the check value itself, and the two lambdas below have nothing to do.
    const bool ownCheck = false;
#endif
    // An Adler-32 sum starts at 1, not 0.
    uint32_t adler = 1;
    unsigned char last[4] = {0, 0, 0, 0};
    const auto inflated = [&](const unsigned char* in, uInt before, size_t produced,
                              const unsigned char* output) {
        if (!ownCheck) return;
        adler = Adler32(adler, output, produced);
        const uInt taken = before - z.avail_in;
        // Shifts the newest bytes in at the end. The check value may be split over two IDAT
        // chunks, so bytes kept from an earlier call stay until newer ones push them out.
        for (uInt i = taken > 4 ? taken - 4 : 0; i < taken; ++i) {
            std::copy(last + 1, last + 4, last);
            last[3] = in[i];
        }
    };
    // Means something only once zlib has reported the stream's end: before that, the last bytes
    // taken are ordinary compressed data. The value is stored with its highest byte first.
    const auto checkMatches = [&] {
        return !ownCheck || adler == (uint32_t{last[0]} << 24 | uint32_t{last[1]} << 16 |
                                      uint32_t{last[2]} << 8 | last[3]);
    };
    // A large window of output: zlib copies the last 32 KiB of each call's output aside, so
    // fewer calls copy less.
    constexpr uInt outSize = 256 * 1024;
    // Kept for the thread's next image: a fresh buffer each time would be fresh pages, and
    // touching them costs more than inflating into them.
    thread_local std::unique_ptr<unsigned char[]> outBuffer;  // not zeroed
    // Made only when pixels are inflated; otherwise out may be null, and the loops that use it are
    // not entered.
    if (inflatePixels && !outBuffer) outBuffer.reset(new unsigned char[outSize]);
    unsigned char* const out = outBuffer.get();
    bool havePalette = false, haveData = false, dataEnded = false, streamEnded = false;
    // Just past the signature, so the header chunk is walked as well and its checksum verified.
    uint64_t offset = 8;
    while (true) {
        // The smallest chunk has 12 bytes: length, type and checksum, with no data.
        if (!Has(bytes, offset, 12))
            return Fail(why, "truncated PNG file: it ends before its IEND chunk");
        const uint64_t length = Big(bytes, offset, 4);
        const std::string_view type = bytes.substr(offset + 4, 4);
        // The 4 added bytes are the checksum after the data. The limit on length also lets it be
        // cast to zlib's 32-bit counts without loss.
        if (length > 0x7FFFFFFF || !Has(bytes, offset + 8, length + 4))
            return Fail(why, "truncated PNG file: the " + std::string(type) +
                                 " chunk runs past the end of the file");
        const auto* body = reinterpret_cast<const unsigned char*>(bytes.data() + offset + 8);
        // The checksum covers the type and the data but not the length, hence the start at offset
        // + 4.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0),
                                reinterpret_cast<const unsigned char*>(bytes.data() + offset + 4),
                                static_cast<uInt>(length + 4));
        if (crc != Big(bytes, offset + 8 + length, 4))
            return Fail(why, "corrupt PNG file: the " + std::string(type) +
                                 " chunk's checksum does not match at byte " +
                                 std::to_string(offset));
        // Reached after the checksum test, so IEND itself is verified; bytes behind it are not
        // read.
        if (type == "IEND") break;
        if (type == "PLTE") havePalette = true;
        if (type == "IDAT") {
            // Any other chunk after the first IDAT sets dataEnded, because the image data must be
            // one unbroken run.
            if (dataEnded) return Fail(why, "invalid PNG file: its IDAT chunks are not together");
            haveData = true;
            z.next_in = const_cast<unsigned char*>(body);
            // The IDAT chunks form one zlib stream, so z keeps its state from chunk to chunk. A
            // count of 0 skips the inflating loop.
            z.avail_in = inflatePixels ? static_cast<uInt>(length) : 0;
            while (z.avail_in > 0 && !streamEnded) {
                z.next_out = out;
                z.avail_out = outSize;
                const unsigned char* in = z.next_in;
                const uInt before = z.avail_in;
                const int r = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible and is dealt with below;
                // other codes, a request for a dictionary included, end the check.
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                    return Fail(why, std::string("corrupt PNG image data: ") +
                                         (z.msg ? z.msg : "it cannot be inflated"));
                // Must run before checkMatches, which needs the sum and the last four bytes of
                // this very call.
                inflated(in, before, outSize - z.avail_out, out);
                if (r == Z_STREAM_END && !checkMatches())
                    return Fail(why, "corrupt PNG image data: incorrect data check");
                if (!rows.Take(out, outSize - z.avail_out))
                    return Fail(why, "corrupt PNG image data: a row has an unknown filter");
                streamEnded = r == Z_STREAM_END;
                // With output space left, zlib is short of input; the next IDAT chunk may bring
                // it.
                if (r == Z_BUF_ERROR && z.avail_out != 0) break;
            }
        } else if (haveData) {
            dataEnded = true;
        }
        offset += 12 + length;
    }
    // Palette indices mean nothing without their table. This can be judged only after the walk has
    // seen every chunk up to IEND.
    if (colorType == 3 && !havePalette)
        return Fail(why, "invalid PNG file: colour type 3 needs a PLTE chunk");
    if (!haveData) return Fail(why, "invalid PNG file: expected an IDAT chunk");
    if (!inflatePixels) return true;
    // What the compressed stream still holds once the input is used up.
    while (!streamEnded && !rows.Done()) {
        z.next_out = out;
        z.avail_out = outSize;
        const unsigned char* in = z.next_in;
        const uInt before = z.avail_in;
        const int r = inflate(&z, Z_SYNC_FLUSH);
        // Z_BUF_ERROR, too, stops the loop without a message of its own; whether rows are missing
        // is decided after it.
        if (r != Z_OK && r != Z_STREAM_END) break;
        inflated(in, before, outSize - z.avail_out, out);
        if (r == Z_STREAM_END && !checkMatches()) break;  // as zlib's own check would stop here
        if (!rows.Take(out, outSize - z.avail_out))
            return Fail(why, "corrupt PNG image data: a row has an unknown filter");
        streamEnded = r == Z_STREAM_END;
        // A window not filled shows that zlib holds no more output.
        if (z.avail_out != 0 && r != Z_STREAM_END) break;
    }
    // The row count gives the verdict for every way out of the loop above.
    if (!rows.Done()) return Fail(why, "truncated PNG image data: rows are missing");
    return true;
}

std::optional<AudioFormat> ReadAudioFormat(std::string_view bytes, std::string* why) {
    // On fewer than 4 bytes substr gives a shorter view that matches neither name, so short or
    // empty input reaches the refusal below.
    if (bytes.substr(0, 4) == "RIFF") return ReadWavLength(bytes, why);
    if (bytes.substr(0, 4) == "OggS") return ReadOggLength(bytes, why);
    return Refuse<AudioFormat>(why,
                               "not a WAV or OGG file: expected 'RIFF' or 'OggS' at the start");
}

// The length is in seconds; a refusal by ReadAudioFormat has already filled in `why`.
std::optional<float> ReadAudioLength(std::string_view bytes, std::string* why) {
    const auto format = ReadAudioFormat(bytes, why);
    if (!format) return std::nullopt;
    return format->length;
}

}  // namespace Platform
