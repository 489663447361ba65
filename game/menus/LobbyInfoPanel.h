#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <string>

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine
class CharMesh;
class PhotonLobbyData;

// One place of a lobby: the racer's name with its colour dot and the dressed character standing on the
// card. An empty place shows only the card.
class LobbyInfoPanel : public engine::Component {
    ENGINE_CLASS(LobbyInfoPanel, engine::Component)

public:
    // Longer names (a peer's record may carry up to the wire's limit) end in an ellipsis on the card.
    static constexpr size_t kMaxNameChars = 12;
    static constexpr float kDotGap = 23.0f;    // from the name's left edge to the dot's centre
    static constexpr int kCharacterOrder = 10; // above the lobby's canvas

    engine::Ref<engine::Text> deviceText;
    engine::Ref<engine::Text> userNameText;
    engine::Ref<engine::Image> color;
    engine::Ref<engine::Transform> characterHoler;
    engine::Ref<engine::Image> emptyMark; // the waiting place's look, hidden once a racer is shown

    int photonId = -1;
    int cacheID = -1;
    engine::Ref<CharMesh> charMesh;
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;
    void SetData(const PhotonLobbyData& data, bool isLocal, int photonID);
    void Clear();

    // The name as a card shows it: at most kMaxNameChars characters (not bytes), an ellipsis after a cut.
    static std::string CapName(const std::string& name);
    // The device's name for its code, empty for a code outside 0..3.
    static std::string DeviceName(int code);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool Wears(const PhotonLobbyData& data) const;
    void BuildCharacter(const PhotonLobbyData& data);
};
