#pragma once

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

// One row of a league leaderboard box: place, name and score on a back plate, the player's own row
// highlighted. Placed by its slot under the box's row parent.
class LeaderboardRow : public engine::Component {
    ENGINE_CLASS(LeaderboardRow, engine::Component)

public:
    static constexpr float kHeight = 52.0f;

    engine::Ref<engine::Text> placeTxt, nicknameTxt, scoreTxt;
    std::string localBackImg = "RoundedLarge";
    engine::Color localColor{1.0f, 0.84f, 0.38f, 1.0f};
    engine::Ref<engine::Image> backPlane;
    engine::Ref<engine::Image> badge; // the place's pill: medal colours for the top three
    float shift = 10.0f;

    engine::Ref<engine::RectTransform> myRectTransform;
    std::string localBackImgDef;
    engine::Color backMainColor;

    void Awake() override;
    // Fills and places the row; maxShowPlace is the last slot.
    void Fill(int place, const std::string& score, const std::string& nickName, bool isLocal, bool last,
              int maxShowPlace);
    void SetPlaceholder(int place, int maxShowPlace);

    // A row in the game's look under parent, with the row component T.
    template <class T> static T* Build(engine::Transform* parent) {
        return BuildObject(parent)->template AddComponent<T>();
    }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    static engine::GameObject* BuildObject(engine::Transform* parent);
};
