// Helper process for the crash test: "loop" sets and saves a generation of values over and over, writing one
// byte to standard output after each save; "quit" sets values and returns without saving.
#include "engine/prefs/PlayerPrefs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

using engine::PlayerPrefs;

constexpr int kKeys = 20;

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    PlayerPrefs::Open(argv[1]);
    if (std::strcmp(argv[2], "quit") == 0) {
        PlayerPrefs::SetInt("quit", 42);
        PlayerPrefs::SetString("quit.text", "left unsaved");
        return 0;
    }
    for (int gen = PlayerPrefs::GetInt("gen", 0) + 1;; ++gen) {
        for (int k = 0; k < kKeys; ++k) PlayerPrefs::SetInt("k" + std::to_string(k), gen);
        PlayerPrefs::SetFloat("f", gen * 0.5f);
        PlayerPrefs::SetString("s", "v" + std::to_string(gen));
        if (gen % 2)
            PlayerPrefs::DeleteKey("even");
        else
            PlayerPrefs::SetInt("even", gen);
        PlayerPrefs::SetInt("gen", gen);
        if (!PlayerPrefs::Save()) return 2;
        char b = 1;
        if (write(STDOUT_FILENO, &b, 1) != 1) return 3;
    }
}
