/*
 * Builds small PNG, WAV and Ogg files in memory, byte by byte, and checks what the header readers
 * and the PNG verifier make of them. Helpers assemble each format from its parts, so a test can
 * spoil one part and leave the others right. Good files must give the expected size or length; bad
 * ones must be refused with a reason that contains the expected words. Cutting files at many
 * lengths checks that truncated input is refused. The Adler-32 code is compared with zlib's own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "platform/story/MediaHeaders.h"

namespace Platform {
namespace {

// Lowest byte first, as WAV and Ogg store numbers: 8000 (0x1F40) in two bytes is 40 1F. Bytes
// beyond the width are dropped.
void PutLittle(std::string& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Highest byte first, as PNG stores numbers: 13 in four bytes is 00 00 00 0D.
void PutBig(std::string& out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// ---- PNG ----

std::string Png(uint64_t width, uint64_t height, int bitDepth = 8, int colorType = 6) {
    // Makes just enough of a file for ReadPngSize: it has no image data and its IHDR checksum is
    // zero. Tests of VerifyPngData use the fixture's PngBytes, which is complete.
    std::string out("\x89PNG\r\n\x1A\n", 8);
    // The IHDR body is 13 bytes: two 4-byte sizes and five single bytes.
    PutBig(out, 13, 4);
    out += "IHDR";
    PutBig(out, width, 4);
    PutBig(out, height, 4);
    out += static_cast<char>(bitDepth);
    out += static_cast<char>(colorType);
    out += std::string(3, '\0');  // compression, filter, interlace
    PutBig(out, 0, 4);            // checksum (not checked)
    // The end chunk has no body, so its length is 0 and its type and checksum follow directly.
    PutBig(out, 0, 4);
    return out + "IEND" + std::string("\xAE\x42\x60\x82", 4);
}

TEST(MediaHeadersPng, ReadsTheSizeFromTheHeader) {
    EXPECT_EQ(ReadPngSize(Png(640, 480), nullptr), std::make_pair(640, 480));
    // 0x7FFFFFFF is the largest size PNG allows, and it still fits an int. Palette images (type 3)
    // may have a bit depth of 1.
    EXPECT_EQ(ReadPngSize(Png(1, 0x7FFFFFFF, 1, 3), nullptr), std::make_pair(1, 0x7FFFFFFF));
}

TEST(MediaHeadersPng, RefusesBadOrTruncatedHeaders) {
    std::string notFirst = Png(4, 4);
    // The type of the first chunk sits at byte 12, after the 8-byte signature and the 4-byte
    // length.
    notFirst.replace(12, 4, "IDAT");
    // The sizes lie just outside the range, 0 and 2^31. Colour type 2 is plain RGB, which PNG
    // allows only at 8 or 16 bits.
    const std::pair<std::string, std::string> cases[] = {
        {"GIF89a\x01\x00\x01\x00", "not a PNG file"},
        {notFirst, "expected the IHDR chunk first"},
        {Png(0, 4), "a size of 0x4"},
        {Png(4, 0x80000000), "a size of 4x2147483648"},
        {Png(4, 4, 4, 2), "colour type 2 with bit depth 4"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string why;
        EXPECT_FALSE(ReadPngSize(bytes, &why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
    // Every cut before the end of the IHDR chunk is refused without reading past the buffer.
    const std::string whole = Png(4, 4);
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, body 13, checksum
    // 4.
    for (size_t size = 0; size < 33; ++size) {
        const std::string cut = whole.substr(0, size);
        std::string why;
        EXPECT_FALSE(ReadPngSize(cut, &why)) << size;
        EXPECT_FALSE(why.empty());
    }
}

// The whole file is read as a decoder reads it: a truncated or corrupt image is refused with
// its reason, whatever its header says.
TEST(MediaHeadersPng, VerifiesChunksChecksumsAndImageData) {
    // These are the five colour types PNG defines; they differ in bytes per pixel, and type 3 also
    // needs a palette.
    for (uint8_t colorType : {0, 2, 3, 4, 6}) {
        std::string why;
        EXPECT_TRUE(VerifyPngData(story_test::PngBytes(37, 5, 0x80, colorType), &why))
            << int{colorType} << ": " << why;
    }
    const std::string good = story_test::PngBytes(64, 64, 0x11);
    // find gives the position of the type; the chunk starts 4 bytes earlier, at its length.
    const size_t idat = good.find("IDAT") - 4;

    // Every cut is refused (the data chunk, the end chunk, the middle of a checksum).
    for (size_t size = 33; size < good.size(); size += 7) {
        // Cuts start after the complete IHDR chunk and go on in steps of 7, so they fall at varied
        // places in the later chunks.
        std::string why;
        EXPECT_FALSE(VerifyPngData(good.substr(0, size), &why)) << size;
        EXPECT_NE(why.find("truncated"), std::string::npos) << size << ": " << why;
    }
    // A changed byte fails its chunk's checksum.
    std::string flipped = good;
    // The third byte of the data: length and type take the first 8 bytes of the chunk and stay
    // intact, so only the checksum can object.
    flipped[idat + 10] ^= 0x40;
    std::string why;
    EXPECT_FALSE(VerifyPngData(flipped, &why));
    EXPECT_NE(why.find("the IDAT chunk's checksum does not match"), std::string::npos) << why;

    // Data that is not a compressed stream, with a checksum that matches it.
    const uint32_t length = static_cast<uint32_t>(good.size() - idat - 12 - 12);
    // As long as the original data, so the length field copied below stays true. The two 12s taken
    // off are the length, type and checksum of IDAT and the whole IEND chunk.
    std::string body = "IDAT" + std::string(length, '\xFF');
    std::string garbage = good.substr(0, idat + 4) + body;
    // A PNG checksum covers the type and the body but not the length, which is why "IDAT" is part
    // of body.
    PutBig(garbage,
           crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())),
           4);
    // The last 12 bytes are the IEND chunk, so the file still ends properly.
    garbage += good.substr(good.size() - 12);
    EXPECT_FALSE(VerifyPngData(garbage, &why));
    EXPECT_NE(why.find("corrupt PNG image data"), std::string::npos) << why;
    // Read for its chunks only, it passes; the changed byte still fails.
    EXPECT_TRUE(VerifyPngData(garbage, &why, false)) << why;
    EXPECT_FALSE(VerifyPngData(flipped, &why, false));

    // A stream whose check value does not match what it inflates to (the chunk's checksum
    // made to match), as a decoder checks it.
    std::string badCheck = good;
    const uint32_t idatLength = static_cast<uint32_t>(good.size() - idat - 12 - 12);
    // A zlib stream ends with a 4-byte Adler-32 of the inflated data, and the data starts 8 bytes
    // into the chunk.
    badCheck[idat + 8 + idatLength - 1] ^= 0x01;  // the last byte of the stream's check value
    const std::string idatBody = badCheck.substr(idat + 4, 4 + idatLength);
    std::string crc;
    PutBig(crc,
           crc32(0, reinterpret_cast<const Bytef*>(idatBody.data()),
                 static_cast<uInt>(idatBody.size())),
           4);
    // Without the new checksum the file would be refused for its chunk before the stream's own
    // check value was reached.
    badCheck.replace(idat + 8 + idatLength, 4, crc);
    EXPECT_FALSE(VerifyPngData(badCheck, &why));
    EXPECT_NE(why.find("incorrect data check"), std::string::npos) << why;

    // A palette image without its palette.
    std::string noPalette = story_test::PngBytes(4, 4, 0, 3);
    const size_t plte = noPalette.find("PLTE") - 4;
    // Removes the whole chunk: 12 bytes of length, type and checksum, and 256 entries of 3 bytes,
    // 780 in all. The chunks around it stay valid.
    noPalette.erase(plte, 12 + 3 * 256);
    EXPECT_FALSE(VerifyPngData(noPalette, &why));
    EXPECT_NE(why.find("needs a PLTE chunk"), std::string::npos) << why;
}

// The check value of image data is zlib's, for any length and for bytes that make the
// largest sums.
TEST(MediaHeadersPng, Adler32IsZlibs) {
    std::string noise(100003, '\0');
    uint32_t state = 12345;
    // A fixed seed gives the same bytes on every run. The top byte of the state is taken because
    // the low bits of such a generator repeat quickly.
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const std::string full(20000, '\xFF');
    // as_const makes both pointers the same type, which the braced list needs for the loop to
    // compile.
    for (const std::string* data : {&std::as_const(noise), &full})
        for (size_t size : {0, 1, 31, 32, 33, 5535, 5536, 5537, 11073, 20000}) {
            // Sizes fall just below, at and just above 32 and 5536, and 11073 is one more than
            // twice 5536. Size 0 must give back the starting value.
            const auto* p = reinterpret_cast<const unsigned char*>(data->data());
            EXPECT_EQ(Adler32(1, p, size), adler32(1, p, static_cast<uInt>(size))) << size;
            // In two parts, as the data comes out of inflate.
            EXPECT_EQ(Adler32(Adler32(1, p, size / 3), p + size / 3, size - size / 3),
                      adler32(1, p, static_cast<uInt>(size)))
                << size;
        }
}

// ---- WAV ----

std::string Chunk(std::string_view id, std::string_view body) {
    // The length counts the body alone, but an odd body is followed by a zero byte, since RIFF
    // chunks start at even offsets: "abc" says 3 and takes 4.
    std::string out(id);
    PutLittle(out, body.size(), 4);
    out += body;
    if (body.size() % 2) out += '\0';
    return out;
}

std::string Fmt(int format, int channels, uint32_t rate, uint32_t byteRate, int blockAlign,
                int bits, size_t size = 16) {
    std::string body;
    PutLittle(body, format, 2);
    PutLittle(body, channels, 2);
    PutLittle(body, rate, 4);
    PutLittle(body, byteRate, 4);
    PutLittle(body, blockAlign, 2);
    PutLittle(body, bits, 2);
    // A size below 16 cuts fields off the end, so 14 loses the bit depth; a larger one adds zeros,
    // so 18 holds an empty extension length.
    body.resize(size, '\0');
    return Chunk("fmt ", body);
}

std::string Riff(const std::string& chunks, std::string_view form = "WAVE") {
    std::string out = "RIFF";
    // The RIFF size counts the 4-byte form name and the chunks, not the 8 bytes before it.
    PutLittle(out, 4 + chunks.size(), 4);
    return out + std::string(form) + chunks;
}

std::string Data(size_t size) {
    return Chunk("data", std::string(size, '\0'));
}

TEST(MediaHeadersWav, ReadsTheLengthOfPcmAndCompressedData) {
    const std::string pcm = Fmt(1, 2, 8000, 32000, 4, 16);
    struct Case {
        const char* name;
        std::string bytes;
        float seconds;
    };
    // The length is the data size over the bytes per second: 96000 / (48000 * 4) is 0.5 s for the
    // float file. Compressed data has no fixed bytes per sample, so its byte rate is used: 8110 /
    // 4055 is 2 s.
    const Case cases[] = {
        {"PCM", Riff(pcm + Data(32000)), 1.0f},
        {"odd chunk before fmt", Riff(Chunk("LIST", "abc") + pcm + Data(16000)), 0.5f},
        {"data before fmt", Riff(Data(8000) + pcm), 0.25f},
        {"float", Riff(Fmt(3, 1, 48000, 192000, 4, 32) + Data(96000)), 0.5f},
        {"long fmt chunk", Riff(Fmt(1, 1, 1000, 2000, 2, 16, 18) + Data(3000)), 1.5f},
        {"ADPCM by byte rate", Riff(Fmt(0x11, 1, 8000, 4055, 256, 4) + Data(8110)), 2.0f},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto seconds = ReadAudioLength(c.bytes, &why);
        ASSERT_TRUE(seconds) << c.name << ": " << why;
        EXPECT_FLOAT_EQ(*seconds, c.seconds) << c.name;
    }
}

TEST(MediaHeadersWav, RefusesBadOrTruncatedFiles) {
    const std::string pcm = Fmt(1, 2, 8000, 32000, 4, 16);
    std::string truncated = Riff(pcm + Data(400));
    // Takes 100 bytes off the end but leaves the chunk's stated 400, hence "300 are present".
    truncated.resize(truncated.size() - 100);
    const std::pair<std::string, std::string> cases[] = {
        {Riff(pcm + Data(4), "AVI "), "expected 'WAVE' after 'RIFF'"},
        {Riff(pcm), "expected a data chunk"},
        {Riff(Data(4)), "expected a fmt chunk"},
        {Riff(Fmt(1, 2, 0, 0, 4, 16) + Data(4)), "a sample rate of 0"},
        {Riff(Fmt(1, 2, 8000, 32000, 4, 16, 14) + Data(4)), "the fmt chunk is short"},
        {truncated, "the data chunk holds 400 bytes, 300 are present"},
        {"ID3\x03", "not a WAV or OGG file"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string why;
        EXPECT_FALSE(ReadAudioLength(bytes, &why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
    // The file is 84 bytes: 12 of RIFF header, 24 of fmt chunk and 48 of data chunk. All 84
    // shorter cuts must fail.
    const std::string whole = Riff(pcm + Data(40));
    for (size_t size = 0; size < whole.size(); ++size) {
        std::string why;
        EXPECT_FALSE(ReadAudioLength(whole.substr(0, size), &why)) << size;
        EXPECT_FALSE(why.empty());
    }
}

// ---- Ogg Vorbis ----

std::string Page(uint64_t granule, uint32_t serial, std::string_view body, int flags = 0) {
    std::string out = "OggS";
    out += '\0';  // version
    out += static_cast<char>(flags);
    PutLittle(out, granule, 8);
    PutLittle(out, serial, 4);
    PutLittle(out, 0, 4);  // sequence number
    PutLittle(out, 0, 4);  // checksum (not checked)
    // Ogg gives a packet's length as bytes of 255 and one final smaller byte: 600 becomes 255,
    // 255, 90, and 510 becomes 255, 255, 0. The count of these must fit in one byte, which limits
    // a body to 65024 bytes.
    std::string lacing(body.size() / 255, '\xFF');
    lacing += static_cast<char>(body.size() % 255);
    out += static_cast<char>(lacing.size());
    return out + lacing + std::string(body);
}

std::string VorbisIdentification(uint32_t rate, int channels = 2) {
    std::string out = "\x01vorbis";
    PutLittle(out, 0, 4);  // version
    out += static_cast<char>(channels);
    PutLittle(out, rate, 4);
    for (int i = 0; i < 3; ++i) PutLittle(out, 0, 4);  // bit rates
    out += '\xB8';                                     // block sizes
    out += '\x01';                                     // framing
    return out;
}

// The pages of a Vorbis stream: the two header pages, then audio pages ending at `granules`.
std::vector<std::string> VorbisPages(uint32_t rate, const std::vector<uint64_t>& granules) {
    // Flag 2 marks the first page of a stream. All pages carry serial 7, which ties them together;
    // the second only begins like a Vorbis comment header.
    std::vector<std::string> pages = {Page(0, 7, VorbisIdentification(rate), 2),
                                      Page(0, 7, "\x03vorbis comments and setup")};
    // A granule position counts the samples up to the end of the page, so the last one divided by
    // the rate is the length.
    for (uint64_t granule : granules) pages.push_back(Page(granule, 7, "audio packets"));
    return pages;
}

std::string Join(const std::vector<std::string>& pages) {
    std::string out;
    for (const std::string& page : pages) out += page;
    return out;
}

TEST(MediaHeadersOgg, ReadsTheLengthFromTheLastGranulePosition) {
    const std::string stream = Join(VorbisPages(44100, {44100, 88200}));
    struct Case {
        const char* name;
        std::string bytes;
        float seconds;
    };
    // 88200 / 44100 gives 2 s. A position with all bits set means that no packet ends on the page,
    // so the one before counts. The page with serial 8 belongs to another stream, and its 999999
    // must not be used.
    const Case cases[] = {
        {"plain", stream, 2.0f},
        {"a last page where no packet ends", stream + Page(~uint64_t{0}, 7, "part"), 2.0f},
        {"another stream interleaved", stream + Page(999999, 8, "video"), 2.0f},
        {"a long page", Join(VorbisPages(48000, {24000})) + Page(48000, 7, std::string(600, 'a')),
         1.0f},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto seconds = ReadAudioLength(c.bytes, &why);
        ASSERT_TRUE(seconds) << c.name << ": " << why;
        EXPECT_FLOAT_EQ(*seconds, c.seconds) << c.name;
    }
}

TEST(MediaHeadersOgg, RefusesBadOrTruncatedStreams) {
    std::string opus = "OpusHead";
    // Pads to 19 bytes, the shortest Opus identification header, so that the codec and not the
    // length is the reason for refusal.
    opus.resize(19, '\x01');
    // The third file stops after the identification page, and the last has bytes after its final
    // page that do not begin a new one.
    const std::pair<std::string, std::string> cases[] = {
        {Page(0, 1, opus, 2) + Page(960, 1, "audio"), "Opus, expected Vorbis"},
        {Page(0, 1, "\x01theora-ish header that is long enough", 2), "expected a Vorbis header"},
        {Page(0, 1, VorbisIdentification(44100), 2), "expected more pages"},
        {Join(VorbisPages(0, {100})), "a rate of 0"},
        {Join(VorbisPages(44100, {100})) + "junk", "expected a page at byte"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string why;
        EXPECT_FALSE(ReadAudioLength(bytes, &why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
    // A cut is readable only where a page ends after the identification page.
    const std::vector<std::string> pages = VorbisPages(44100, {100, 200, 300});
    // Collects the lengths at which a cut falls on a page end, from the second page on: four of
    // them for these five pages. The first page alone is not enough.
    std::set<size_t> readable;
    size_t end = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        end += pages[i].size();
        if (i >= 1) readable.insert(end);
    }
    const std::string whole = Join(pages);
    // Runs up to and including the full size, so the uncut stream is tried as well.
    for (size_t size = 0; size <= whole.size(); ++size) {
        std::string why;
        const bool read = ReadAudioLength(whole.substr(0, size), &why).has_value();
        EXPECT_EQ(read, readable.count(size) > 0) << size << ": " << why;
    }
}

}  // namespace
}  // namespace Platform
