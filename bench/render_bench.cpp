// Offscreen frames of a generated comic page (1080 x 1920: 50 images, 20 text labels, half of
// them with styled runs and an outline, one scroll view) against replaying the same SDL calls
// directly, and TrueType rasterisations over frames in which no text changes.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render/OffscreenRenderer.h"
#include "app/render/SdlPainter.h"
#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/media/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

// Measures what drawing a comic page costs beyond the SDL calls it ends in, and whether steady
// frames rasterise text again. Page builds the scene in its constructor and owns the engine; an
// OffscreenRenderer then draws that engine. One benchmark times full renders, the second records
// the calls of one render and times their replay, and the third ticks and renders while watching
// the rasterisation counter. Rendering happens untimed first in all three, so first-frame work
// stays out of the figures.
constexpr Vec2 kCanvas{1080, 1920};
constexpr double kDt = 1.0 / 60;

// Writes a 256 px test picture to the temp folder and returns a sprite that refers to it by path.
// The file must exist before a render needs the picture, so it is saved before the sprite is
// filled in.
std::shared_ptr<Sprite> WriteSprite(const std::string& name, Uint8 r, Uint8 g, Uint8 b) {
    const auto folder = std::filesystem::temp_directory_path() / "comicstage-render-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    SDL_Rect inner{32, 32, 192, 192};
    // SDL_FillRect overwrites pixels without blending, so the inner square really holds alpha 200
    // inside an opaque 32 px border. The picture therefore has both opaque and translucent areas.
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, b, r, g, 200));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    auto sprite = std::make_shared<Sprite>();
    sprite->absolutePath = path;
    sprite->imageWidth = sprite->imageHeight = 256;
    sprite->rect = {{128, 128}, {256, 256}};
    return sprite;
}

// The page: a background, panels of art (sprites and plain rectangles, some turned or
// translucent), speech labels, and a scroll view holding part of the page.
struct Page {
    // The GameObject pointers used while building belong to this engine's scene, so a Page has to
    // outlive any rendering of it.
    Engine e;
    std::vector<std::shared_ptr<Sprite>> sprites;
    int images = 0, labels = 0;

    Page() {
        e.NewScene("Page");
        sprites = {WriteSprite("a.png", 200, 60, 60), WriteSprite("b.png", 60, 200, 60),
                   WriteSprite("c.png", 60, 60, 200)};
        GameObject* root = Add("Canvas", nullptr, {540, 960}, {1080, 1920});
        // This background, the 10 art pictures and the 39 panels make up the 50 images.
        Picture(root, -1, {0.95f, 0.93f, 0.88f, 1});
        GameObject* view = Add("View", root, {0, 500}, {1000, 700});
        view->AddComponent<ScrollRect>();
        GameObject* content = Add("Content", view, {0, 0}, {1000, 1400});
        // Set only now because the content is a child of the view and has to be created after it.
        // At 1400 px it is twice the view's height, so part of it lies outside the view.
        view->GetComponent<ScrollRect>()->content = Ref<GameObject>(content);
        // Two columns and five rows: i = 3 gives x = 250 and y = 560 - 280 = 280. Integer division
        // in i / 2 picks the row.
        for (int i = 0; i < 10; ++i) {
            GameObject* o =
                Add("Art", content, {-250.0f + 500.0f * (i % 2), 560.0f - 280.0f * (i / 2)},
                    {460, 250});
            Picture(o, i % 3, {1, 1, 1, 1});
        }
        // y starts at 420, halfway between the art rows at 560 and 280, and keeps the same 280 px
        // step.
        for (int i = 0; i < 5; ++i)
            Label(Add("Line", content, {0, 420.0f - 280.0f * i}, {900, 80}), i);
        // Five columns, eight rows. Odd panels use a sprite and even ones are plain; i = 3, 10, 17
        // and so on are turned, and multiples of 4 are translucent. Panel 3 is thus turned, opaque
        // and uses sprite 0.
        for (int i = 0; i < 39; ++i) {
            GameObject* o = Add(
                "Panel", root, {-420.0f + 210.0f * (i % 5), -100.0f - 100.0f * (i / 5)}, {190, 90});
            if (i % 7 == 3) o->SetRotation(8);
            Picture(o, i % 2 ? i % 3 : -1, {0.3f + 0.02f * i, 0.5f, 0.7f, i % 4 ? 1.0f : 0.8f});
        }
        // Numbers go on from 5, since the scroll view's lines took 0 to 4. Over 0 to 19 the odd
        // ones give exactly ten lettered labels.
        for (int i = 0; i < 15; ++i)
            Label(Add("Speech", root, {-280.0f + 560.0f * (i % 2), -140.0f - 110.0f * (i / 2)},
                      {480, 100}),
                  5 + i);
        // Ticks the new scene a few times, so callers receive a page that has already run.
        for (int i = 0; i < 5; ++i) e.Frame(kDt);
    }
    GameObject* Add(const char* name, GameObject* parent, Vec2 at, Vec2 size) {
        GameObject* o = e.CreateObject(name, parent);
        o->SetLocalPosition({at.x, at.y, 0});
        o->SetSize(size);
        return o;
    }
    void Picture(GameObject* o, int sprite, Color color) {
        Image* image = o->AddComponent<Image>();
        // A negative index leaves the sprite unset, which makes a plain rectangle in the given
        // colour.
        if (sprite >= 0) image->sprite = sprites[static_cast<size_t>(sprite)];
        image->color = color;
        ++images;
    }
    void Label(GameObject* o, int n) {
        Text* text = o->AddComponent<Text>();
        // Every other label is lettered: styled runs and an outline.
        if (n % 2) {
            text->text =
                "<b>Panel " + std::to_string(n) +
                "</b>: the rain would <i>not</i> stop, and <color=#AA2222>nobody</color> came";
            o->AddComponent<Outline>()->effectColor = Color::White();
        } else {
            text->text =
                "Panel " + std::to_string(n) + ": the rain would not stop, and nobody came";
        }
        text->fontSize = 30;
        text->alignment = n % 2 ? TextAnchor::UpperLeft : TextAnchor::MiddleCenter;
        ++labels;
    }
};

// Issues the recorded calls in their original order. The log holds raw texture pointers, so it can
// only be replayed on the renderer that recorded it, while those textures still exist.
void Replay(SDL_Renderer* r, const App::SdlCallLog& log) {
    using Op = App::SdlCall::Op;
    // Blend mode is renderer state that the log does not carry, so it is set once before the
    // calls.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const App::SdlCall& c : log.calls) {
        switch (c.op) {
            case Op::Clip:
                SDL_RenderSetClipRect(r, c.clipOn ? &c.clip : nullptr);
                break;
            case Op::Clear:
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(r);
                break;
            case Op::FillRect:
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(r, &c.dst);
                break;
            case Op::Copy:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
                break;
            case Op::CopyEx:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
                break;
            case Op::Geometry:
                // Colour and alpha mods stay on a texture after a Copy, so they are reset to 255
                // here; otherwise an earlier tint would also multiply the vertex colours.
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
                SDL_RenderGeometry(r, c.texture, log.vertices.data() + c.firstVertex, c.vertexCount,
                                   nullptr, 0);
                break;
        }
    }
    // SDL may queue draw calls; presenting flushes them, which puts their work inside the timed
    // pass.
    SDL_RenderPresent(r);
}

// A whole offscreen frame: the draw list built from the page, then drawn.
void BM_OffscreenPageFrame(benchmark::State& state) {
    Page page;
    App::OffscreenRenderer renderer(kCanvas);
    // Untimed renders let caches and lists fill before allocations are counted. The engine is not
    // ticked in the loop, so the figure is for drawing alone.
    for (int i = 0; i < 3; ++i) renderer.Render(page.e);
    const uint64_t allocations = comicstage_bench::AllocationCount();
    for (auto _ : state) renderer.Render(page.e);
    state.counters["allocs_per_frame"] =
        static_cast<double>(comicstage_bench::AllocationCount() - allocations) /
        static_cast<double>(state.iterations());
    state.counters["images"] = page.images;
    state.counters["labels"] = page.labels;
    state.counters["commands"] = static_cast<double>(renderer.drawList().size());
}
BENCHMARK(BM_OffscreenPageFrame)->Unit(benchmark::kMillisecond);

// The baseline: the SDL calls of the same frame, recorded once and replayed by hand.
void BM_ReplaySameSdlCalls(benchmark::State& state) {
    Page page;
    App::OffscreenRenderer renderer(kCanvas);
    // The first render goes unrecorded, so the log holds the calls of a repeat frame. That is the
    // kind of frame the benchmark above times.
    renderer.Render(page.e);
    App::SdlCallLog log;
    renderer.painter().SetCallLog(&log);
    renderer.Render(page.e);
    // Detached before the loop so that recording stops at one frame and the painter keeps no
    // pointer to the local log.
    renderer.painter().SetCallLog(nullptr);
    for (auto _ : state) Replay(renderer.renderer(), log);
    state.counters["sdl_calls"] = static_cast<double>(log.calls.size());
}
BENCHMARK(BM_ReplaySameSdlCalls)->Unit(benchmark::kMillisecond);

// 100 engine frames drawn offscreen in which no text changes: TrueType rasterisations
// after the first frame (goal: 0).
void BM_TextRasterisationsOver100SteadyFrames(benchmark::State& state) {
    Page page;
    App::OffscreenRenderer renderer(kCanvas);
    renderer.Render(page.e);
    // The counter is cumulative, so its value here is the cost of the first frame, reported
    // separately below.
    const uint64_t first = renderer.TextRasterizations();
    uint64_t rasterised = 0;
    for (auto _ : state) {
        const uint64_t before = renderer.TextRasterizations();
        for (int i = 0; i < 100; ++i) {
            // Ticks the engine as well as rendering, so a component that needlessly marked its
            // text as changed would show up in the count.
            page.e.Frame(kDt);
            renderer.Render(page.e);
        }
        rasterised += renderer.TextRasterizations() - before;
    }
    state.counters["rasterisations_per_100_frames"] =
        static_cast<double>(rasterised) / static_cast<double>(state.iterations());
    state.counters["first_frame_rasterisations"] = static_cast<double>(first);
}
BENCHMARK(BM_TextRasterisationsOver100SteadyFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
