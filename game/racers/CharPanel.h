#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class PhotonLobbyData;
namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

// The name panel that floats above a racer: its name in its name colour, an arrow over the local
// player's racer, the starting trophies on a badge until the racer is under way, and after its finish the
// trophies won with the race menu's statistics row.
class CharPanel : public engine::Component {
    ENGINE_CLASS(CharPanel, engine::Component)

public:
    // The panel's children are laid out in pixels at this many world units each.
    static constexpr float kPixelScale = 0.01f;

    engine::Ref<engine::Text> avatarNameText;
    engine::Ref<engine::Text> trophyText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> greenArrow;
    engine::Ref<engine::GameObject> fp; // the finish statistics row, made from the race menu's template
    engine::Ref<engine::RectTransform> arrowHolder;
    engine::Ref<engine::Text> trophyAdditional; // its parent is the badge of the trophies won
    engine::Ref<engine::Animator> tropyholder;  // the trophy badge ("Show", "Hide")
    float shiftByScale = 0.0f;
    engine::Color finColor = engine::Color(1.0f, 0.85f, 0.25f, 1.0f);
    engine::Ref<engine::GameObject> finTrophyBack;
    std::vector<float> posByPlace{-4.0f, -3.5f, -3.25f, -2.0f};

    void FixPosByParentScale(float scale);
    void SetInfo(const PhotonLobbyData& lobbyData, bool isLocalPlayer);
    void SetStartData(int trophy);
    void SetAlpha(float alpha);
    // place is the index from 0.
    void SetFinishData(int trophy, int add, int souls, int gems, int death, int kills, float timeMilis, bool isLocal,
                       int place);
    // The finish row's height for a place index, clamped to the table.
    float RowY(int place) const;

    void Awake() override;
    void SetRunData();
    void disableAnim();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::RectTransform* Rect() const;
    void ShowBadge(bool shown, const char* trigger);
};
