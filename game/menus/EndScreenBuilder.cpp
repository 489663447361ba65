/*
 * Builds the whole end screen in code and returns its EndMenu. The root is switched off before
 * anything is added and is still off on return. The score and league boxes go on the left, and the
 * dock and the next-run button are stored in the menu, whose Show and Update then use them.
 */
#include "game/menus/EndScreenBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/EndMenu.h"
#include "game/menus/MenuLook.h"
#include "game/menus/RaceScreenBuilder.h"
#include "game/menus/ScoreCollectHolder.h"
#include "game/missions/ScorePanel.h"

using namespace engine;
using namespace menulook;

namespace endscreen {

EndMenu* BuildEndMenu() {
    GameObject* go = GameObject::Create("EndMenu");
    go->SetActive(false);
    OverlayCanvas(go, 5);
    Transform* r = go->transform();
    Img(Fill("Base", r), nullptr, Hex("#2A1A6B"), Image::Type::Simple);
    Img(Fill("Backdrop", r), "FadeDown", Hex("#8E5BFF"), Image::Type::Simple)->raycastTarget = false;
    Decorate(r);
    auto* menu = go->AddComponent<EndMenu>();
    menu->menuID = AbstractMenu::MenuListID::END;
    // The button callbacks hold this reference and test it on each press, so a press without a
    // menu does nothing.
    Ref<EndMenu> self(menu);

    Text* title = LocalLabel(Node("Title", r, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 80}, {0, -18}), "END_TITLE", 50,
                             Color::white);
    TextOutline(title, Color(0.1f, 0.05f, 0.3f, 0.45f), 2.5f);
    TextShadow(title, Color(0.05f, 0.02f, 0.2f, 0.5f), {0, -4});
    // Goes through MainMenu, which opens the warning first, not straight to ToMainMenuNoCheck.
    RoundButton(r, "Back", {0, 1}, {70, -62}, 76, Hex("#FF8A2A"), "Back", [self] {
        if (EndMenu* m = self.get()) m->MainMenu();
    });

    // Left: the race's score counting up, the league box under it.
    RectTransform* left = Node("Results", r, {0, 1}, {0, 1}, {0, 1}, {560, 600}, {36, -112});
    // Scales multiply down the tree: the league box below, at 0.8 of its own, ends up at 0.84 *
    // 0.8 = 0.672.
    left->SetLocalScale({0.84f, 0.84f, 1});
    ScoreCollectHolder* score = racescreen::BuildScoreHolder(left);
    // The finished score box is anchored again to the top middle of this column; the league box
    // gets the same anchors, so the offsets -20 and -336 are both measured from the column's top.
    auto* srt = score->GetComponent<RectTransform>();
    srt->SetAnchorMin({0.5f, 1});
    srt->SetAnchorMax({0.5f, 1});
    srt->SetPivot({0.5f, 1});
    srt->SetAnchoredPosition({0, -20});
    score->gameObject()->SetActive(true);
    ScorePanel* league = ScorePanel::Build(left);
    auto* lrt = league->GetComponent<RectTransform>();
    lrt->SetAnchorMin({0.5f, 1});
    lrt->SetAnchorMax({0.5f, 1});
    lrt->SetPivot({0.5f, 1});
    lrt->SetLocalScale({0.8f, 0.8f, 1});
    lrt->SetAnchoredPosition({0, -336});

    // Right: the level pop-up docks here and replays the race's challenge progress.
    RectTransform* dock = Node("ChallengeHolder", r, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {660, 660}, {-290, -6});
    dock->SetLocalScale({0.76f, 0.76f, 1});
    // Show passes this to FixPos; if it were unset, the pop-up would be docked on the menu's own
    // transform.
    menu->challangeHolder = dock;

    // The next race, sliding up from below the bottom edge once the replay is done.
    Button* next = BigButton(r, "NextRun", {300, 92}, {}, Hex("#35C759"), "Play", "END_NEXT_RUN", 32, [self] {
        if (EndMenu* m = self.get()) m->ToLobby();
    });
    auto* nrt = next->GetComponent<RectTransform>();
    nrt->SetAnchorMin({0.5f, 0});
    nrt->SetAnchorMax({0.5f, 0});
    nrt->SetPivot({0.5f, 0});
    // With the pivot on its lower edge and a height of 92, the button's top is at -8, just out of
    // sight. This equals kButtonDown in EndMenu, so the first Show causes no jump.
    nrt->SetAnchoredPosition({0, -100});
    menu->nextRun = nrt;
    return menu;
}

} // namespace endscreen
