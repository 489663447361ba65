#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Image;
class Text;

// What the local ad network puts on screen, drawn from shapes over everything else: a full-screen ad (an
// app's promotion with a countdown, a close button, and for a rewarded ad the reward line) or a banner
// strip at the top. Built in code on its own canvas, kept across scene loads.
class AdScreen : public Component {
    ENGINE_CLASS(AdScreen, Component)

public:
    static constexpr int kSortingOrder = 30000; // over every game canvas

    static AdScreen* BuildFullScreen();
    static AdScreen* BuildBanner();

    // A full-screen ad of the given promotion (any number picks one of a few).
    void ShowAd(bool rewarded, int creative, bool testMode, double length);
    void SetSecondsLeft(double left, double length);
    void ShowBanner();
    void Hide();

    static void Reflect(ClassBuilder<Component>& b);

private:
    void Fill(int creative);

    bool rewarded_ = false;
    Ref<Image> backdrop_, iconTile_, icon_, ring_, rewardPill_, rewardIcon_;
    Ref<Text> title_, subtitle_, countdown_, rewardText_, tag_;
    Ref<GameObject> rewardLine_;
};

} // namespace engine
