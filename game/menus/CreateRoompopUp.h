#pragma once

#include "game/foundation/PopUp.h"

namespace engine {
class InputField;
class Text;
} // namespace engine

// The friends' room dialog: its name (padded to 5 characters) and size (3..8), and the button that joins
// the room of that name or creates it.
class CreateRoompopUp : public PopUp {
    ENGINE_CLASS(CreateRoompopUp, PopUp)

public:
    static constexpr size_t kMinName = 5;

    engine::Ref<engine::InputField> roomName;
    engine::Ref<engine::Text> roomSizeText;

    void Awake() override;
    bool Open() override;
    void OnRoomNameEndEdit();
    void OnRoomSize();
    void CreateRoom();
    void JoinRoom() { CreateRoom(); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void ShowRoom();
};
