#include "engine/core/DataFile.h"

#include <ctime>
#include <filesystem>

namespace engine {
namespace {
bool Exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
} // namespace

std::string DataFile::UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &tm);
    return buf;
}

bool DataFile::MoveAside(const std::string& path, std::string& movedTo) {
    std::string base = path + ".bad-" + UtcStamp();
    movedTo = base;
    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : kCompanions)
            if (Exists(name + suffix)) return true;
        return false;
    };
    for (int n = 2; taken(movedTo); ++n) movedTo = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, movedTo, ec);
    if (ec) return false;
    for (const char* suffix : kCompanions)
        if (Exists(path + suffix)) std::filesystem::rename(path + suffix, movedTo + suffix, ec);
    return true;
}

} // namespace engine
