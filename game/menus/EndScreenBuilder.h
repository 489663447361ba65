#pragma once

class EndMenu;

// The end screen's look, built in code from the interface kit: the title, the score count-up and the
// league box on the left, the place where the level pop-up docks on the right, the next-run button below
// and the way back.
namespace endscreen {

// The end menu (menu id END), asleep until the interface controller wakes and registers it.
EndMenu* BuildEndMenu();

} // namespace endscreen
