// SdlFrontEnd.cpp: the window's loop (events, frame, drawing, pacing) and the off-screen screenshot.
#include "engine/sdl/platform/SdlFrontEnd.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>

#include "engine/ads/AdOverlayLayout.hpp"
#include "engine/ads/AdService.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/DeferredAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/scene/World.hpp"
#include "engine/sdl/DisplayProblem.hpp"
#include "engine/sdl/InputTranslator.hpp"
#include "engine/sdl/platform/MixerAudioBackend.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* windowTitle = "Six Realms";
constexpr Sint16 stickDeadZone = 16000;
/// Direction sources: keys use their key code; pad buttons and sticks sit far above any key code's range of use.
constexpr int padButtonSourceBase = 0x40000000 + 0x1000;
constexpr int padStickSourceBase = 0x40000000 + 0x2000;
constexpr int padSourceStride = 32;

std::optional<Vector2> keyDirection(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP:
    case SDLK_w:
        return Vector2{0.0f, 1.0f};
    case SDLK_DOWN:
    case SDLK_s:
        return Vector2{0.0f, -1.0f};
    case SDLK_LEFT:
    case SDLK_a:
        return Vector2{-1.0f, 0.0f};
    case SDLK_RIGHT:
    case SDLK_d:
        return Vector2{1.0f, 0.0f};
    default:
        return std::nullopt;
    }
}

std::optional<Vector2> padButtonDirection(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Vector2{0.0f, 1.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Vector2{0.0f, -1.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Vector2{-1.0f, 0.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Vector2{1.0f, 0.0f};
    default:
        return std::nullopt;
    }
}

int padButtonSource(const SDL_ControllerButtonEvent& event) {
    return padButtonSourceBase + static_cast<int>(event.which) * padSourceStride + event.button;
}

bool isHoldKey(SDL_Keycode key) { return key == SDLK_SPACE; }

bool isHoldPadButton(Uint8 button) { return button == SDL_CONTROLLER_BUTTON_A; }

/// The stick's direction: the stronger axis wins once past the dead zone; SDL's stick y grows downwards.
std::optional<Vector2> stickDirection(Sint16 x, Sint16 y) {
    const int ax = x < 0 ? -x : x;
    const int ay = y < 0 ? -y : y;
    if (ax < stickDeadZone && ay < stickDeadZone) return std::nullopt;
    if (ax >= ay) return Vector2{x < 0 ? -1.0f : 1.0f, 0.0f};
    return Vector2{0.0f, y < 0 ? 1.0f : -1.0f};
}

/// The run's screen in pixels: --screen, else the input script's `screen` line, else the default window. A script
/// that cannot be read gives no size here; opening the session reports it with its line.
std::pair<int, int> screenOfRun(const RunOptions& options) {
    if (options.screen) return *options.screen;
    if (options.input) {
        auto loaded = loadInputScript(*options.input);
        if (const auto* script = std::get_if<InputScript>(&loaded); script && script->screen) return *script->screen;
    }
    return {defaultWindowWidth, defaultWindowHeight};
}

bool sameDirection(const std::optional<Vector2>& a, const std::optional<Vector2>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

class WindowedGame {
public:
    WindowedGame(const RunOptions& options, const FrontEndHooks& hooks, std::ostream& out, std::ostream& err)
        : options_(options), hooks_(hooks), out_(out), err_(err) {}
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    int run();

private:
    bool openWindow();
    /// The scene's clips wait in a deferred back end until the sound device opens after the first frame.
    void prepareSound();
    /// After the first frame is shown, so the window appears without waiting for the search for controllers or
    /// for the sound device; the music asked for at the scene's load starts then.
    void openAfterFirstFrame();
    void openControllers();
    void openSound();
    bool openSession(int& status);
    bool openRenderer();
    void loop();
    std::vector<PointerEvent> pollEvents();
    void handleKey(const SDL_KeyboardEvent& key, std::vector<PointerEvent>& live);
    void handleWindowEvent(const SDL_WindowEvent& event, std::vector<PointerEvent>& live);
    void handlePadAxis(const SDL_ControllerAxisEvent& event, std::vector<PointerEvent>& live);
    void addDirection(int source, std::optional<Vector2> direction, bool pressed, std::vector<PointerEvent>& live);
    void addHold(int source, bool pressed, std::vector<PointerEvent>& live);
    /// The advert showing over the whole window, if one does.
    AdService* fullScreenAdvert();
    void handOverAdvertClosing();
    /// While a full-screen advert shows, presses belong to it (its Close button), not to the game.
    std::vector<PointerEvent> routeToAdvert(std::vector<PointerEvent> live);
    void followWindowSize();
    void drawFrame();
    void paceFrame(SteadyClock::time_point frameStart);
    void toggleFullscreen();

    const RunOptions& options_;
    const FrontEndHooks& hooks_;
    std::ostream& out_;
    std::ostream& err_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    DeferredAudioBackend* sound_ = nullptr;
    std::unique_ptr<MixerAudioBackend> mixer_;
    GameSession session_;
    InputTranslator translator_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, std::optional<Vector2>> stickDirections_;
    int vSync_ = -1;
    bool quit_ = false;
    bool firstFrameShown_ = false;
    bool closePressed_ = false;
    double firstFrameMilliseconds_ = 0.0;
    SteadyClock::time_point firstFrameShownAt_;
};

/// SDL's audio shutdown closes the sound device, which first lets its last buffers drain, and then waits for
/// its device watcher's next wake-up (a tenth of a second without a sound card); the exit of the process ends
/// both at once. So once the audio part has started it is left to the exit, and the rest is shut down.
void quitSdlLeavingAudioToExit() {
    const Uint32 started = SDL_WasInit(SDL_INIT_EVERYTHING);
    if ((started & SDL_INIT_AUDIO) == 0) {
        SDL_Quit();
        return;
    }
    SDL_QuitSubSystem(started & ~static_cast<Uint32>(SDL_INIT_AUDIO | SDL_INIT_EVENTS));
}

WindowedGame::~WindowedGame() {
    renderer_.reset();
    // The music stops here; the device is closed by the process's exit (see quitSdlLeavingAudioToExit).
    AudioBackend::install(nullptr);
    if (mixer_) mixer_->leaveDeviceToProcessExit();
    mixer_.reset();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    quitSdlLeavingAudioToExit();
}

void explainNoDisplay(std::ostream& err, const std::string& why) {
    err << "sixrealms: cannot open the game's window: " << why << "\n"
        << "  No display? Play without one with --headless, or give it a virtual display:\n"
        << "    xvfb-run -a -s '-screen 0 1280x720x24' sixrealms ...\n";
}

/// SDL falls back to drivers that draw nowhere when there is no display; a player would see nothing, so only a
/// run that asks for one by SDL_VIDEODRIVER gets it.
bool drawsNowhere(const char* driver) {
    const std::string name = driver ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return (name == "offscreen" || name == "dummy") && (asked == nullptr || *asked == '\0');
}

bool WindowedGame::openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        explainNoDisplay(err_, SDL_GetError());
        return false;
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        explainNoDisplay(err_, noDisplayReason(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY")));
        return false;
    }
    // A touch screen sends both finger and mouse events; the game reads the fingers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    const auto [width, height] = screenOfRun(options_);
    window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        err_ << "sixrealms: cannot open the game's window: " << SDL_GetError() << "\n";
        return false;
    }
    return true;
}

void WindowedGame::prepareSound() {
    auto deferred = std::make_unique<DeferredAudioBackend>();
    sound_ = deferred.get();
    AudioBackend::install(std::move(deferred));
}

void WindowedGame::openAfterFirstFrame() {
    openControllers();
    openSound();
}

void WindowedGame::openControllers() {
    // Looking for controllers takes a while; the pads already plugged in arrive as device events all the same.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("no game controller support: ") + SDL_GetError());
    }
}

void WindowedGame::openSound() {
    std::string error;
    mixer_ = MixerAudioBackend::open(options_.assets, error);
    if (!mixer_) {
        Log::info("no sound: " + error);
        return;
    }
    sound_->attach(*mixer_);
}

bool WindowedGame::openSession(int& status) {
    RunOptions options = options_;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    options.screen = std::pair{width, height};
    if (auto error = session_.open(options, status)) {
        err_ << *error << "\n";
        return false;
    }
    translator_.setScreenSize(session_.world().screenSize());
    handOverAdvertClosing();
    return true;
}

bool WindowedGame::openRenderer() {
    vSync_ = session_.world().clock().vSyncCount();
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vSync_ > 0) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        err_ << "sixrealms: cannot draw into the window: " << SDL_GetError() << "\n";
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, options_.assets, hooks_.spritePath);
    return true;
}

void WindowedGame::toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void WindowedGame::followWindowSize() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
    const Vector2 size{static_cast<float>(width), static_cast<float>(height)};
    // The camera reads the new aspect ratio and refits on the next frame.
    if (size != session_.world().screenSize()) session_.world().setScreenSize(size);
    translator_.setScreenSize(size);
}

void WindowedGame::addDirection(int source, std::optional<Vector2> direction, bool pressed,
                                std::vector<PointerEvent>& live) {
    PlatformEvent event;
    event.kind = pressed ? PlatformEvent::Kind::DirectionDown : PlatformEvent::Kind::DirectionUp;
    event.source = source;
    event.direction = direction.value_or(Vector2{});
    for (const PointerEvent& p : translator_.translate(event)) live.push_back(p);
}

void WindowedGame::addHold(int source, bool pressed, std::vector<PointerEvent>& live) {
    PlatformEvent event;
    event.kind = pressed ? PlatformEvent::Kind::HoldDown : PlatformEvent::Kind::HoldUp;
    event.source = source;
    for (const PointerEvent& p : translator_.translate(event)) live.push_back(p);
}

void WindowedGame::handleKey(const SDL_KeyboardEvent& key, std::vector<PointerEvent>& live) {
    if (key.repeat != 0) return;
    const bool pressed = key.type == SDL_KEYDOWN;
    if (const auto direction = keyDirection(key.keysym.sym)) {
        addDirection(static_cast<int>(key.keysym.sym), direction, pressed, live);
        return;
    }
    if (isHoldKey(key.keysym.sym)) {
        addHold(static_cast<int>(key.keysym.sym), pressed, live);
        return;
    }
    if (!pressed) return;
    if (key.keysym.sym == SDLK_F11) toggleFullscreen();
    if (AdService* advert = fullScreenAdvert()) {
        // The phone's back button: the advert closes, with its reward only if its countdown is over.
        if (key.keysym.sym == SDLK_ESCAPE) advert->closeFullScreen();
        return;
    }
    if (key.keysym.sym == SDLK_ESCAPE && hooks_.goBack) hooks_.goBack(session_.world());
    if (key.keysym.sym == SDLK_r && hooks_.retry) hooks_.retry(session_.world());
    if (key.keysym.sym == SDLK_z || key.keysym.sym == SDLK_BACKSPACE || key.keysym.sym == SDLK_u) {
        session_.pressKey(std::string(undoKey));
    }
    if (key.keysym.sym == SDLK_h) session_.pressKey(std::string(hintKey));
}

void WindowedGame::handlePadAxis(const SDL_ControllerAxisEvent& event, std::vector<PointerEvent>& live) {
    if (event.axis != SDL_CONTROLLER_AXIS_LEFTX && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    SDL_GameController* pad = pads_[event.which];
    if (!pad) return;
    const auto now = stickDirection(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                    SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    std::optional<Vector2>& before = stickDirections_[event.which];
    if (sameDirection(before, now)) return;
    const int source = padStickSourceBase + static_cast<int>(event.which);
    if (before) addDirection(source, before, false, live);
    if (now) addDirection(source, now, true, live);
    before = now;
}

AdService* WindowedGame::fullScreenAdvert() {
    AdService* ads = session_.world().services().ads.get();
    return ads && ads->showingFullScreen() ? ads : nullptr;
}

void WindowedGame::handOverAdvertClosing() {
    AdService* ads = session_.world().services().ads.get();
    if (!ads) return;
    // A window that shows nothing (tests set SDL_VIDEODRIVER) has nobody to press Close: the advert closes itself.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    ads->setClosesItself(driver == "dummy" || driver == "offscreen");
}

std::vector<PointerEvent> WindowedGame::routeToAdvert(std::vector<PointerEvent> live) {
    AdService* advert = fullScreenAdvert();
    if (!advert) {
        closePressed_ = false;
        return live;
    }
    const AdOverlay overlay = advert->overlay();
    const ScreenRect button = AdOverlayLayout::closeButtonRect(session_.world().screenSize());
    for (const PointerEvent& event : live) {
        const bool onButton = overlay.closeOffered && button.contains(event.position);
        if (event.action == PointerAction::Down) closePressed_ = onButton;
        if (event.action == PointerAction::Up && closePressed_ && onButton) {
            closePressed_ = false;
            advert->closeFullScreen();
            break;
        }
    }
    return {};
}

void WindowedGame::handleWindowEvent(const SDL_WindowEvent& event, std::vector<PointerEvent>& live) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindowSize();
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (const PointerEvent& p : translator_.releaseAll()) live.push_back(p);
    }
}

std::vector<PointerEvent> WindowedGame::pollEvents() {
    std::vector<PointerEvent> live;
    translator_.setPadCentre(hooks_.padCentre ? hooks_.padCentre(session_.world()) : std::nullopt);
    translator_.setHoldButtonCentre(hooks_.holdButtonCentre ? hooks_.holdButtonCentre(session_.world())
                                                            : std::nullopt);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        PlatformEvent platform;
        bool pointer = false;
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window, live);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key, live);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            platform.kind = event.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Kind::MouseDown
                                                              : PlatformEvent::Kind::MouseUp;
            platform.position = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            platform.mouseButton = event.button.button;
            platform.fromTouch = event.button.which == SDL_TOUCH_MOUSEID;
            pointer = true;
            break;
        case SDL_MOUSEMOTION:
            platform.kind = PlatformEvent::Kind::MouseMove;
            platform.position = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            platform.fromTouch = event.motion.which == SDL_TOUCH_MOUSEID;
            pointer = true;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            platform.kind = event.type == SDL_FINGERDOWN     ? PlatformEvent::Kind::FingerDown
                            : event.type == SDL_FINGERMOTION ? PlatformEvent::Kind::FingerMove
                                                             : PlatformEvent::Kind::FingerUp;
            platform.position = {event.tfinger.x, event.tfinger.y};
            platform.finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            pointer = true;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto direction = padButtonDirection(event.cbutton.button)) {
                addDirection(padButtonSource(event.cbutton), direction, event.type == SDL_CONTROLLERBUTTONDOWN,
                             live);
            } else if (isHoldPadButton(event.cbutton.button)) {
                addHold(padButtonSource(event.cbutton), event.type == SDL_CONTROLLERBUTTONDOWN, live);
            } else if (event.type == SDL_CONTROLLERBUTTONDOWN && !fullScreenAdvert()) {
                if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) session_.pressKey(std::string(undoKey));
                if (event.cbutton.button == SDL_CONTROLLER_BUTTON_Y) session_.pressKey(std::string(hintKey));
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            handlePadAxis(event.caxis, live);
            break;
        default:
            break;
        }
        if (pointer) {
            for (const PointerEvent& p : translator_.translate(platform)) live.push_back(p);
        }
    }
    return live;
}

void WindowedGame::drawFrame() {
    const auto started = SteadyClock::now();
    const int vSync = session_.world().clock().vSyncCount();
    if (vSync != vSync_) {
        vSync_ = vSync;
        SDL_RenderSetVSync(sdlRenderer_, vSync_ > 0 ? 1 : 0);
    }
    DrawListOptions drawOptions;
    drawOptions.placeholderBlocks = true;
    renderer_->drawList(DrawList::build(session_.world(), drawOptions));
    const auto finished = SteadyClock::now();
    session_.addDrawTime(std::chrono::duration<double, std::milli>(finished - started).count());
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        firstFrameShownAt_ = finished;
        firstFrameMilliseconds_ = std::chrono::duration<double, std::milli>(finished - hooks_.processStart).count();
    }
}

void WindowedGame::paceFrame(SteadyClock::time_point frameStart) {
    // Every frame is the same slice of game time, so the wall clock has to wait for it: the game runs at the
    // target rate on any machine, and never faster.
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(static_cast<double>(simulatedFrameSeconds)));
    std::this_thread::sleep_until(frameStart + period);
}

void WindowedGame::loop() {
    bool openedAfterFirstFrame = false;
    while (!quit_) {
        const auto frameStart = SteadyClock::now();
        const std::vector<PointerEvent> live = routeToAdvert(pollEvents());
        if (quit_) break;
        session_.step(live);
        drawFrame();
        if (options_.secondsGiven && session_.reached(options_.seconds)) break;
        if (!openedAfterFirstFrame) {
            openAfterFirstFrame();  // in the first frame's spare time
            openedAfterFirstFrame = true;
        }
        paceFrame(frameStart);
    }
}

int WindowedGame::run() {
    if (!openWindow()) return exitFailure;
    prepareSound();
    int status = exitSuccess;
    if (!openSession(status)) return status;
    if (!openRenderer()) return exitFailure;
    followWindowSize();
    loop();
    // Whatever is still held is let go of, so a recording never ends with a finger down.
    const std::vector<PointerEvent> released = translator_.releaseAll();
    if (!released.empty()) session_.step(released);
    if (options_.profile) {
        // The moment on the steady clock lets a measuring script count from the process's own start (exec).
        std::ostringstream shownAt;
        shownAt << std::fixed << std::setprecision(3)
                << std::chrono::duration<double, std::milli>(firstFrameShownAt_.time_since_epoch()).count();
        err_ << session_.profileSummary() << "profile: first frame " << firstFrameMilliseconds_ << " ms after start (at "
             << shownAt.str() << " ms on the steady clock), static layer drawn " << renderer_->staticLayerRedraws()
             << " times\n";
    }
    return session_.finish(options_, out_, err_);
}

bool writePng(const PixelImage& image, const std::filesystem::path& file, std::ostream& err) {
    constexpr int bitsPerPixel = 32;
    constexpr int bytesPerPixel = 4;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, bitsPerPixel,
        image.width * bytesPerPixel, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        err << "cannot write the screenshot " << file.string() << ": " << SDL_GetError() << "\n";
        return false;
    }
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) err << "cannot write the screenshot " << file.string() << ": " << IMG_GetError() << "\n";
    return saved;
}

}  // namespace

int runWindowed(const RunOptions& options, const FrontEndHooks& hooks, std::ostream& out, std::ostream& err) {
    WindowedGame game(options, hooks, out, err);
    return game.run();
}

int runScreenshot(const RunOptions& options, const FrontEndHooks& hooks, std::ostream& out, std::ostream& err) {
    RunOptions run = options;
    run.screen = screenOfRun(options);
    GameSession session;
    int status = exitSuccess;
    if (auto error = session.open(run, status)) {
        err << *error << "\n";
        return status;
    }
    while (!session.reached(run.seconds)) session.step();

    // Off screen: the software renderer draws into a plain surface, so no display is needed.
    constexpr int bitsPerPixel = 32;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, run.screen->first, run.screen->second, bitsPerPixel,
                                                         SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* software = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!software) {
        err << "sixrealms: cannot draw the screenshot: " << SDL_GetError() << "\n";
        if (target) SDL_FreeSurface(target);
        return exitFailure;
    }
    bool written = false;
    double drawMilliseconds = 0.0;
    {
        SdlRenderer renderer(software, run.assets, hooks.spritePath);
        renderer.setPresents(false);
        DrawListOptions drawOptions;
        drawOptions.placeholderBlocks = true;
        const auto started = SteadyClock::now();
        renderer.drawList(DrawList::build(session.world(), drawOptions));
        drawMilliseconds = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
        if (const auto pixels = renderer.readPixels()) written = writePng(*pixels, *run.screenshot, err);
        else err << "sixrealms: cannot read the drawn frame back: " << SDL_GetError() << "\n";
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
    if (run.profile) {
        err << session.profileSummary() << "profile: the screenshot frame took " << drawMilliseconds
            << " ms to draw, " << std::chrono::duration<double, std::milli>(SteadyClock::now() - hooks.processStart).count()
            << " ms after start\n";
    }
    if (!written) return exitFailure;
    return session.finish(run, out, err);
}

}  // namespace engine
