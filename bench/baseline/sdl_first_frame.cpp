// sdl_first_frame.cpp: a reference program that opens a 1280x640 window, presents one cleared frame and exits.
// The game's first presented frame and its peak memory are measured against this one. With --profile it prints
// the time from its start to the presented frame, and the moment it was presented on the steady clock, in the
// words of the game's own --profile line.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 640;

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const bool profile = argc > 1 && std::strcmp(argv[1], "--profile") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                          windowHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 24, 28, 34, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (profile) {
        const auto shown = std::chrono::steady_clock::now();
        std::fprintf(stderr, "profile: first frame %.3f ms after start (at %.3f ms on the steady clock)\n",
                     std::chrono::duration<double, std::milli>(shown - start).count(),
                     std::chrono::duration<double, std::milli>(shown.time_since_epoch()).count());
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // Linked like the game, so both start the same libraries.
    const int linked = IMG_Linked_Version()->major + Mix_Linked_Version()->major + TTF_Linked_Version()->major;
    SDL_Quit();
    return linked == 0 ? 1 : 0;
}
