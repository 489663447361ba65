#pragma once

class GameMenu;
class ScoreCollectHolder;
class TutorShow;
namespace engine {
class Camera;
class Transform;
} // namespace engine

// The race screen's look, built in code from the interface kit: the HUD with its bands, strip, countdowns,
// kill feed and finish panel; the hint manager with its three bubbles; the score count-up panel.
namespace racescreen {

// The race menu (menu id GAME), asleep until the interface controller wakes and registers it.
GameMenu* BuildGameMenu();
// The hint manager with its bubble templates, awake and registered.
TutorShow* BuildTutorShow();
// The score count-up panel under parent, asleep: it counts each time it is shown.
ScoreCollectHolder* BuildScoreHolder(engine::Transform* parent);

} // namespace racescreen
