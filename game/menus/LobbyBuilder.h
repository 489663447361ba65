#pragma once

#include <memory>

namespace engine {
class Camera;
class Sprite;
} // namespace engine
class Level;
class LobbyInfoPanel;
class LobbyMenu;
class LobbyRoomMenu;

// The two lobby screens and their racer card, built in code like the rest of the interface. Both draw
// through the interface camera, so the cards' characters (on the "UI" layer) stand in front of the screen.
namespace lobbyscreen {

LobbyMenu* BuildLobbyMenu(engine::Camera* guiCamera);
LobbyRoomMenu* BuildLobbyRoomMenu(engine::Camera* guiCamera);
// The card template (inactive; the screens copy it per place).
LobbyInfoPanel* CardTemplate();
// A drawn picture of a level (its sky, hills and road in the level's colours) for a level without one;
// made once per level and kept on its template. None for none.
std::shared_ptr<engine::Sprite> LevelPicture(Level* level);

} // namespace lobbyscreen
