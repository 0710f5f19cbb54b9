// The doctor room played headlessly in this process from the built asset pack: the game launched with
// recording audio and host back ends and a trace, walked from the title through the selection into the
// room and past its interlude card, then played by real touches with the frame clock stepped at 1/60 s.
// Helpers name the room's nodes, hold and drag tools where they are drawn, and read what was heard.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "host/desktop/HostSession.h"

namespace ve {
class Node;
class SkeletonAnimation;
}
class MedicalMediator;

namespace doctor {

class DoctorRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Between the reset and the launch, for tests that need the game in another state from the start.
    virtual void beforeLaunch() {}
    // From wherever the game is, back to the selection and into the room again past its card.
    void reenterRoom();

    // ---- the clock ----
    static constexpr float FRAME = 1.0f / 60;
    void frames(int count);
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    double now() const;

    // ---- one finger ----
    void down(const ve::Vec2& p);
    void move(const ve::Vec2& p);
    void up();
    // Moves the finger from where it is to `to` in `steps` moves, one frame each.
    void slideTo(const ve::Vec2& to, int steps = 12);
    void tap(const ve::Vec2& p);
    void backKey();
    // The application goes to the background (the finger on the glass is lost) and comes back.
    void background();
    void foreground();
    // Holds a node still until the framework picks it up (the 0.3 s hold).
    void pickUp(ve::Node* tool);
    // Picks up a tool and slides it so that the finger ends at `finger`.
    void dragTool(ve::Node* tool, const ve::Vec2& finger, int steps = 12);
    ve::Vec2 finger() const { return _finger; }

    // ---- the room's nodes ----
    MedicalMediator* room() const;
    ve::Node* scene(const std::string& path) const;  // "touming/mouth/heyao_mouth_liliaoshi" under the player node
    ve::Node* tray(const std::string& page, const std::string& name) const;
    ve::Node* drip(const std::string& name) const;
    ve::SkeletonAnimation* insect(int tag) const;
    static ve::Vec2 centreOf(const ve::Node* node);
    // Where a node's anchor point is drawn.
    static ve::Vec2 anchorOf(const ve::Node* node);
    // Shown: it and every ancestor visible.
    static bool isShown(const ve::Node* node);

    // ---- the room's steps, by touch ----
    // Swipes the tray sideways from one of its tools until the page in front is `page` (0 for the first).
    void showPage(int page);
    // Opens the mouth with the tongue depressor and waits for the opening to finish.
    void openMouth();
    // Taps the tutorial insect away and waits for its splat to go.
    void tapTutorialInsect();
    // Taps the four mouth insects, waiting `pause` seconds after each.
    void tapInsects(double pause = 0.3);
    // Holds the spray on the sore throat for `frameCount` frames of contact, then keeps holding.
    void sprayThroat(int frameCount);
    // Scrapes the tongue coating across its width and lets go.
    void scrapeTongue();

    // ---- what was heard ----
    int played(const std::string& file) const;
    // Simulated times at which the effect started (from the trace).
    std::vector<double> playedAt(const std::string& file) const;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;

private:
    std::filesystem::path _dir;
    std::unique_ptr<HostSession> _session;
    ve::Vec2 _finger;
};

} // namespace doctor
