#pragma once

// A finisher's race score: souls, 50 per gem, 25 per kill, a place bonus and a time bonus, all times the
// player's level. The finish books it and the result screen counts it up step by step, so both read it
// from here.
struct RaceScore {
    // Seconds of a run: none under 30 s or over 230 s, else 230 - seconds, at most 170.
    static int TimeBonus(int seconds);
    // 200 / place², truncated; a place below 1 (no place) earns none.
    static int PlaceBonus(int place);
    // The running sum after step 0 souls, 1 gems, 2 kills, 3 place, 4 time (a step above 4 is the whole sum).
    static int Partial(int step, int souls, int gems, int kills, int place, int seconds);
    // The whole sum times the level.
    static int Score(int souls, int gems, int kills, int place, int seconds, int level);
    // A sum times the level, saturated at the int range.
    static int TimesLevel(int sum, int level);
};
