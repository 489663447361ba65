#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

// The local platform's own leaderboard view: a pop-up over every game canvas with the board's all-time
// top and the player's own row, and a close button. Built in code when shown; closing destroys it.
class BoardScreen : public Component {
    ENGINE_CLASS(BoardScreen, Component)

public:
    static constexpr size_t kTopRows = 8;
    static constexpr int kSortingOrder = 29000; // over the game, under the ads

    struct Row {
        int rank = 0;
        std::string name;
        std::string value;
        bool own = false;
    };

    // Replaces a view already up.
    static BoardScreen* Show(const std::string& title, const std::vector<Row>& rows, bool signedIn);
    static BoardScreen* Current();
    void Close();

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine
