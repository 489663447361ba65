/*
 * Appends named events with optional text parameters to an SQLite table and reads them back as
 * objects. The public calls share one process-wide database slot; when its Use yields no database,
 * the call ends without effect, and Recorded returns an empty list. Parameters travel as one JSON
 * object in a text column, written by CustomEvent and parsed again by Recorded.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"
#include "engine/services/ServiceDatabase.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace engine {
namespace {

constexpr ServiceDatabase::Schema kSchema{
    "analytics", 0x52414e41, 1,
    "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL, time_utc TEXT NOT NULL,"
    " name TEXT NOT NULL, parameters TEXT NOT NULL);"};

// The slot is allocated once and never deleted, so it can still be used while static objects are
// torn down at exit.
ServiceDatabaseSlot& Slot() {
    static ServiceDatabaseSlot* slot = new ServiceDatabaseSlot(Analytics::kFileName, kSchema);
    return *slot;
}

// An SQL NULL becomes an empty string. The text is fetched before its byte count, because the
// fetch may convert the value, and the explicit length keeps embedded zero bytes.
std::string Column(sqlite3_stmt* stmt, int i) {
    const unsigned char* t = sqlite3_column_text(stmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : "";
}

} // namespace

void Analytics::CustomEvent(std::string_view name, const Parameters& parameters) {
    ServiceDatabase* db = Slot().Use();
    if (!db) return;
    nlohmann::json params = nlohmann::json::object();
    // A parameter without a value is stored as JSON null, which Recorded turns back into none, so
    // it stays distinct from an empty text.
    for (const auto& [key, value] : parameters) params[key] = value ? nlohmann::json(*value) : nlohmann::json();
    // Texts from outside may be any bytes; replace what is not UTF-8 rather than refuse the event.
    std::string paramText = params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Both time columns come from this single clock reading, so they name the same instant.
    int64_t now = ServiceClock::NowMs();
    std::string utc = ServiceClock::FormatUtc(now);

    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO events(time_ms, time_utc, name, parameters) VALUES(?1, ?2, ?3, ?4)";
    if (sqlite3_prepare_v2(db->handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        db->LogError("cannot record the event \"" + std::string(name) + "\"");
        return;
    }
    // Parameters are numbered from 1, whereas the result columns in Recorded count from 0.
    sqlite3_bind_int64(stmt, 1, now);
    sqlite3_bind_text(stmt, 2, utc.data(), static_cast<int>(utc.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, paramText.data(), static_cast<int>(paramText.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) db->LogError("cannot record the event \"" + std::string(name) + "\"");
    sqlite3_finalize(stmt);
}

std::vector<Analytics::Event> Analytics::Recorded() {
    std::vector<Event> out;
    ServiceDatabase* db = Slot().Use();
    if (!db) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db->handle(), "SELECT id, time_ms, name, parameters FROM events ORDER BY id", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        db->LogError("cannot read the events");
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Event e;
        e.id = sqlite3_column_int64(stmt, 0);
        e.timeMs = sqlite3_column_int64(stmt, 1);
        e.name = Column(stmt, 2);
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object; it is therefore skipped by the same check as valid JSON of another kind, such as
        // an array.
        nlohmann::json params = nlohmann::json::parse(Column(stmt, 3), nullptr, false);
        if (!params.is_object()) {
            Log::Error("analytics: event " + std::to_string(e.id) + " has unreadable parameters; skipped");
            continue;
        }
        for (const auto& [key, value] : params.items()) {
            if (value.is_string())
                e.parameters[key] = value.get<std::string>();
            else
                e.parameters[key] = std::nullopt;
        }
        out.push_back(std::move(e));
    }
    sqlite3_finalize(stmt);
    return out;
}

void Analytics::ClearRecorded() {
    ServiceDatabase* db = Slot().Use();
    if (db && sqlite3_exec(db->handle(), "DELETE FROM events", nullptr, nullptr, nullptr) != SQLITE_OK)
        db->LogError("cannot clear the events");
}

void Analytics::Close() { Slot().Close(); }

} // namespace engine
