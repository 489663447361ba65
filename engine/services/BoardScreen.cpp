/*
 * Builds a leaderboard pop-up entirely in code and hands back the component on its root object.
 * Show removes the view already up, makes sure an EventSystem exists, then lays out dimmer, card,
 * header, rows and close button from top to bottom. The whole view hangs below that one root, so
 * destroying the root through Close takes everything down. No reference is stored: Current
 * searches the world for the component instead.
 */
#include "engine/services/BoardScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace engine {

ENGINE_REGISTER(BoardScreen);

void BoardScreen::Reflect(ClassBuilder<Component>&) {}

using namespace uikit;

// Gives null when no view is up, so callers must check the result.
BoardScreen* BoardScreen::Current() { return World::Get().FindObjectOfType<BoardScreen>(); }

void BoardScreen::Close() { Object::Destroy(gameObject()); }

BoardScreen* BoardScreen::Show(const std::string& title, const std::vector<Row>& rows, bool signedIn) {
    // The old view goes before the new one is created, so Current does not have two views to
    // choose between.
    if (BoardScreen* old = Current()) Object::DestroyImmediate(old->gameObject());
    // The EventSystem is an object of its own and not a child of the view, so closing the view
    // leaves it in place and the next Show can find it again.
    if (!World::Get().FindObjectOfType<EventSystem>(true)) {
        GameObject* events = GameObject::Create("EventSystem (game services)");
        events->AddComponent<EventSystem>();
        Object::DontDestroyOnLoad(events);
    }
    GameObject* root = GameObject::Create("Leaderboard view " + title);
    root->SetLayer(kLayer);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 1.0f;
    auto* screen = root->AddComponent<BoardScreen>();
    Transform* r = root->transform();

    // The dimmer catches every tap, so nothing under the view reacts.
    Img(Node("Dimmer", r, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}), "Square", Color(0.03f, 0.04f, 0.12f, 0.72f),
        Image::Type::Simple, true);
    // The card is centred, and its height of 664 leaves 28 units above and below within the
    // reference height of 720.
    RectTransform* card = Node("Card", r, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 664}, {0, 0});
    SoftShadow(Img(card, "Panel", Hex("#F6F7FB"), Image::Type::Sliced, false), 14.0f, 36.0f, 0.5f);
    // Where the anchors stretch across the parent, the size is a difference from the parent's: -24
    // makes the header 640 - 24 = 616 wide.
    RectTransform* head = Node("Header", card, {0, 1}, {1, 1}, {0.5f, 1}, {-24, 86}, {0, -12});
    Img(head, "RoundedLarge", Hex("#3D5AFE"), Image::Type::Sliced, false);
    Img(Node("Icon", head, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {54, 54}, {50, 0}), "Trophy", Color::white,
        Image::Type::Simple, false);
    Label(Node("Title", head, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-180, 0}, {0, 2}), "LEADERBOARD", 34, Color::white,
          TextAnchor::MiddleCenter, FontStyle::Bold, false);
    Label(Node("Board", card, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 30}, {0, -104}), "ALL-TIME BEST", 18, Hex("#8A8FAA"),
          TextAnchor::MiddleCenter, FontStyle::Normal, false);

    // One label serves both cases. The sign-in state alone picks its text, so a signed-out player
    // without rows is asked to sign in and is not told that there are no scores.
    if (!signedIn || rows.empty()) {
        Label(Node("Empty", card, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -200}, {0, -10}),
              signedIn ? "No scores yet. Race to get on the board!" : "Sign in to see the leaderboards.", 26,
              Hex("#6B7090"), TextAnchor::MiddleCenter, FontStyle::Normal, false);
    }
    // The offset runs downwards from the card's top edge. Plates are 48 high and the step is 52,
    // which leaves a gap of 4; the third row sits at -144 - 2 * 52 = -248.
    float y = -144;
    for (const Row& row : rows) {
        RectTransform* plate = Node("Row", card, {0, 1}, {1, 1}, {0.5f, 1}, {-48, 48}, {0, y});
        // The player's own row keeps its highlight at every rank. Other rows alternate by the
        // parity of their rank, not by their position in the list, so two rows of equal rank share
        // a shade.
        Img(plate, "Rounded", row.own ? Hex("#FFE08A") : (row.rank % 2 ? Hex("#E9ECF6") : Hex("#F0F2FA")),
            Image::Type::Sliced, false);
        const Color ink = Hex("#2E3350");
        RectTransform* badge = Node("Rank", plate, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 40}, {34, 0});
        // Ranks 1 to 3 have their own medal colours; any other rank, 0 included, gets the grey
        // one.
        const Color medal = row.rank == 1   ? Hex("#FFC93C")
                            : row.rank == 2 ? Hex("#C5CCD8")
                            : row.rank == 3 ? Hex("#E0A26A")
                                            : Hex("#8A8FAA");
        Img(badge, "Circle", medal, Image::Type::Simple, false);
        Label(Node("Place", badge, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}), std::to_string(row.rank), 20,
              Color::white, TextAnchor::MiddleCenter, FontStyle::Bold, false);
        Label(Node("Name", plate, {0, 0}, {1, 1}, {0, 0.5f}, {-200, 0}, {70, 0}), row.name, 24, ink,
              TextAnchor::MiddleLeft, row.own ? FontStyle::Bold : FontStyle::Normal, false);
        Label(Node("Score", plate, {1, 0}, {1, 1}, {1, 0.5f}, {140, 0}, {-20, 0}), row.value, 24, ink,
              TextAnchor::MiddleRight, FontStyle::Bold, false);
        y -= 52;
    }

    RectTransform* close = Node("CloseButton", card, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {260, 70}, {0, 48});
    Image* face = Img(close, "Button", Hex("#35C759"), Image::Type::Sliced, true);
    SoftShadow(face, 5.0f, 10.0f, 0.35f);
    auto* button = close->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    // The listener holds a plain pointer to the screen. The button lies below the screen's own
    // root and is destroyed with it, so the pointer is not kept beyond the view's life.
    button->onClick.AddListener([screen] { screen->Close(); });
    Label(Node("Label", close, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 3}), "CLOSE", 30, Color::white,
          TextAnchor::MiddleCenter, FontStyle::Bold, false);
    return screen;
}

} // namespace engine
