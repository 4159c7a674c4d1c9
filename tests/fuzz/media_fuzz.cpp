// libFuzzer entry: arbitrary bytes as a story's image or sound file. The loader's readers
// (header, limits, the whole PNG as check reads it) and then, for what they accept, the
// decoders the program uses (SDL_image for PNG as the renderer loads it, SDL_mixer for WAV
// and Ogg) must neither crash nor leak nor allocate past the limits.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/story/MediaLimits.h"

namespace {

bool MixerOpen() {
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return SDL_Init(SDL_INIT_AUDIO) == 0 &&
               Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    return open;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 4) == "\x89PNG") {
        if (!Platform::ImageBytesProblem(bytes).empty()) return 0;
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
        if (SDL_Surface* surface = IMG_LoadPNG_RW(rw)) SDL_FreeSurface(surface);
        SDL_RWclose(rw);
        return 0;
    }
    if (!Platform::ClipBytesProblem(bytes).empty() || !MixerOpen()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1)) Mix_FreeChunk(chunk);
    return 0;
}
