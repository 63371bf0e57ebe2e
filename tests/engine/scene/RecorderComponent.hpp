// RecorderComponent.hpp: a test component that writes each handler call into a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

namespace enginetest {

using Journal = std::vector<std::string>;

// Writes a line with the object's name and the event for each handler call into a journal that the
// test supplies, so several recorders can share one list and show the order between objects. Step
// handlers stay silent unless logSteps is set, and the awake and start hooks run after their line
// is written.
class Recorder : public engine::Component {
public:
    Journal* journal = nullptr;
    bool logSteps = false;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;

    void awake() override {
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void start() override {
        note("start");
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override {
        if (logSteps) note("fixed");
    }
    void update() override {
        if (logSteps) note("update");
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onTriggerEnter(engine::BoxCollider& other) override { note("enter " + other.gameObject().name()); }
    void onTriggerExit(engine::BoxCollider& other) override {
        note("exit " + other.gameObject().name() + (other.gameObject().activeInHierarchy() ? "" : " (inactive)"));
    }

    void note(const std::string& what) {
        // Without a journal the call is dropped, so a recorder can be added first and given its
        // journal afterwards.
        if (journal) journal->push_back(gameObject().name() + " " + what);
    }
};

}  // namespace enginetest
