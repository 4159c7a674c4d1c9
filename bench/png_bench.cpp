// Writing pictures: `shot`'s PNG writer (OffscreenRenderer::SavePng at its default fast level)
// against a plain libpng encoder at its fast setting (zlib level 1, rows unfiltered) writing
// the same pixels to the same file, and SDL_image's IMG_SavePNG (the writer used before).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/OffscreenRenderer.h"
#include "platform/core/Engine.h"

namespace {

// A 1080 x 1920 frame with what comic pages hold: a paper background, panels of flat colour
// with borders, a gradient sky and noise-like hatching.
void DrawFrame(SDL_Surface* s) {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 242, 237, 224, 255));
    for (int y = 0; y < 600; ++y) {
        SDL_Rect row{60, 60 + y, 960, 1};
        SDL_FillRect(s, &row, SDL_MapRGBA(s->format, 40, 80 + y / 8, 160 + y / 6, 255));
    }
    uint32_t seed = 12345;
    for (int i = 0; i < 50; ++i) {
        seed = seed * 1664525u + 1013904223u;
        SDL_Rect border{60 + static_cast<int>(seed % 700),
                        700 + static_cast<int>((seed >> 8) % 1000), 200, 150};
        SDL_FillRect(s, &border, SDL_MapRGBA(s->format, 20, 20, 20, 255));
        SDL_Rect panel{border.x + 4, border.y + 4, 192, 142};
        SDL_FillRect(
            s, &panel,
            SDL_MapRGBA(s->format, seed & 0xFF, (seed >> 8) & 0xFF, (seed >> 16) & 0xFF, 255));
    }
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 1300; y < 1800; y += 3)
        for (int x = 100; x < 980; x += 2) {
            seed = seed * 1664525u + 1013904223u;
            px[y * s->pitch + x * 4] = static_cast<uint8_t>(seed >> 24);
        }
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() / "comicstage-png-bench.png").string();
}

void BM_ShotPngWriter(benchmark::State& state) {
    App::OffscreenRenderer renderer({1080, 1920});
    DrawFrame(renderer.surface());
    const std::string path = TempPath();
    std::string error;
    for (auto _ : state)
        if (!renderer.SavePng(path, &error)) state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ShotPngWriter)->Unit(benchmark::kMillisecond);

// The baseline: libpng by hand, fast setting, straight to the file.
void BM_PlainLibpngFast(benchmark::State& state) {
    App::OffscreenRenderer renderer({1080, 1920});
    SDL_Surface* s = renderer.surface();
    DrawFrame(s);
    const std::string path = TempPath();
    std::vector<png_bytep> rows(static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) rows[y] = static_cast<png_bytep>(s->pixels) + y * s->pitch;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, s->w, s->h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_PlainLibpngFast)->Unit(benchmark::kMillisecond);

// The writer used before: SDL_image at zlib's default level with every row filter.
void BM_SdlImageSavePng(benchmark::State& state) {
    App::OffscreenRenderer renderer({1080, 1920});
    DrawFrame(renderer.surface());
    const std::string path = TempPath();
    for (auto _ : state) IMG_SavePNG(renderer.surface(), path.c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SdlImageSavePng)->Unit(benchmark::kMillisecond);

}  // namespace
