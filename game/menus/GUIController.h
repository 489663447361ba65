#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Color.h"
#include "game/foundation/Singleton.h"
#include "game/menus/AbstractMenu.h"

#include <vector>

namespace engine {
class AudioSource;
class Camera;
class EventSystem;
class GameObject;
} // namespace engine

// The interface's manager: registers the full-screen menus, switches between them with the character
// scene's camera and the two circles, plays the interface sounds and makes the purchase effect.
class GUIController : public Singleton<GUIController> {
    ENGINE_CLASS(GUIController, Singleton<GUIController>)

public:
    engine::Ref<engine::Camera> guiCamera;
    engine::Ref<engine::Camera> charSceneCamera;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::GameObject> magicCircle;
    engine::Ref<engine::GameObject> magicShareCircle;
    std::vector<engine::Ref<AbstractMenu>> menus;
    engine::Ref<engine::AudioSource> guiActionSource;
    engine::Ref<engine::AudioSource> guiHintSource;
    engine::AudioClipPtr clickSound, popUpSound, warningSound, slideSound;
    engine::Ref<engine::GameObject> buyParticle; // a particle template; each copy goes 3 s after it is made

    void AfterInitInstance() override;
    void Start() override;
    void OnDestroy() override;

    void ShowMenu(AbstractMenu::MenuListID menuListID, bool hideOthers);
    AbstractMenu* GetMenu(AbstractMenu::MenuListID menuListID) const { return AbstractMenu::GetMenu(menuListID); }
    void OnClickPlay();
    void OnClickPlay(float volume);
    void OnPopUpPlay();
    void OnWarningPlay();
    void OnSlidePlay();
    // None (logged) without a main menu to stand at.
    engine::GameObject* CreateBuyParticle(engine::Color color);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void PlayHint(const engine::AudioClipPtr& clip);
    void OnClickPlayNoArgs() { OnClickPlay(); }
};
