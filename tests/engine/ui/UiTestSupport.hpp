// UiTestSupport.hpp: a component whose operations widgets call from scene files, and scene text helpers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/PointerEventData.hpp"

namespace enginetest {

/// Writes down each operation call it receives, with its argument, so tests can compare the whole sequence.
class CallRecorder : public engine::Component {
public:
    std::vector<std::string> calls;

    static void describe(engine::Fields<CallRecorder>& f) {
        f.operation("LoadScene", &CallRecorder::LoadScene)
            .operation("RetryScene", &CallRecorder::RetryScene)
            .operation("Say", &CallRecorder::Say)
            .operation("EnglishChanged", &CallRecorder::EnglishChanged)
            .operation("FrenchChanged", &CallRecorder::FrenchChanged)
            .operation("SwitchVolume", &CallRecorder::SwitchVolume);
    }

    void LoadScene(std::string sceneName) { calls.push_back("LoadScene " + sceneName); }
    void RetryScene() { calls.push_back("RetryScene"); }
    void Say(const std::string& words) { calls.push_back("Say " + words); }
    void EnglishChanged(bool on) { calls.push_back(std::string("English ") + (on ? "on" : "off")); }
    void FrenchChanged(bool on) { calls.push_back(std::string("French ") + (on ? "on" : "off")); }
    void SwitchVolume(float volume) { calls.push_back("Volume " + std::to_string(volume)); }
};

/// Writes down the pointer events its object hears: "down 0 (150,150)".
class PointerLog : public engine::Component {
public:
    std::vector<std::string> heard;

    void onPointerDown(const engine::PointerEventData& e) override { note("down", e); }
    void onPointerUp(const engine::PointerEventData& e) override { note("up", e); }
    void onPointerMove(const engine::PointerEventData& e) override { note("move", e); }
    void onPointerExit(const engine::PointerEventData& e) override { note("exit", e); }

private:
    void note(const char* what, const engine::PointerEventData& e) {
        heard.push_back(std::string(what) + " " + std::to_string(e.pointerId) + " (" +
                        std::to_string(static_cast<int>(e.position.x)) + "," +
                        std::to_string(static_cast<int>(e.position.y)) + ")");
    }
};

inline void registerUiTestComponents() {
    engine::Registry::global().add<CallRecorder>("CallRecorder");
    engine::Registry::global().add<PointerLog>("PointerLog");
}

/// A UIElement fixed to the pixels [x0, x1] x [y0, y1] of the screen, as scene-file text.
inline std::string pixelRect(int x0, int y0, int x1, int y1) {
    return R"("UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [)" + std::to_string(x0) + ", " +
           std::to_string(y0) + R"(], "offsetMax": [)" + std::to_string(x1) + ", " + std::to_string(y1) + "]}";
}

}  // namespace enginetest
