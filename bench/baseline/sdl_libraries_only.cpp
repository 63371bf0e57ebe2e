// sdl_libraries_only.cpp: a reference program that loads the game's SDL libraries and exits at once. It measures
// what a headless run of the game cannot avoid: starting a process linked against SDL2 and its helper libraries.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

int main(int, char**) {
    // One harmless call into each library, so the linker keeps every one of them as the game does.
    const SDL_version* image = IMG_Linked_Version();
    const SDL_version* mixer = Mix_Linked_Version();
    const SDL_version* ttf = TTF_Linked_Version();
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return image->major + mixer->major + ttf->major + sdl.major == 0 ? 1 : 0;
}
