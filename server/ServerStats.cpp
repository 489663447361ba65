/*
 * Turns the live counters into figures for a reader: one sum of the dropped messages, and one JSON
 * text that adds the process's CPU time and the uptime handed in by the caller. No lock is taken.
 * The counters are read one at a time while the server's loop may be changing them, so the values
 * in one report can come from slightly different moments.
 */
#include "server/ServerStats.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>

namespace server {

// Adds up the six drop reasons. A new reason has to be added here and also in ToJson, which lists
// the reasons singly and does not include this sum.
uint64_t ServerStats::Dropped() const {
    return droppedMalformed + droppedOversized + droppedOutOfPlace + droppedUnauthorized + droppedUnknownObject +
           droppedRateLimited;
}

std::string ServerStats::ToJson(double uptimeSeconds) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    // load() yields the plain number, as an atomic cannot be copied into a JSON value. nlohmann's
    // default object keeps its keys sorted, so the output does not follow the order written here.
    nlohmann::json j = {
        {"uptime_s", uptimeSeconds},
        {"cpu_user_s", seconds(usage.ru_utime)},
        {"cpu_system_s", seconds(usage.ru_stime)},
        {"connects", connects.load()},
        {"disconnects", disconnects.load()},
        {"refused_full", refusedFull.load()},
        {"refused_address", refusedAddress.load()},
        {"refused_busy", refusedBusy.load()},
        {"refused_memory", refusedMemory.load()},
        {"refused_protocol", refusedProtocol.load()},
        {"peers", peers.load()},
        {"rooms", rooms.load()},
        {"rooms_created", roomsCreated.load()},
        {"messages_in", messagesIn.load()},
        {"bytes_in", bytesIn.load()},
        {"packets_out", packetsOut.load()},
        {"work_units", workUnits.load()},
        {"dropped_malformed", droppedMalformed.load()},
        {"dropped_oversized", droppedOversized.load()},
        {"dropped_out_of_place", droppedOutOfPlace.load()},
        {"dropped_unauthorized", droppedUnauthorized.load()},
        {"dropped_unknown_object", droppedUnknownObject.load()},
        {"dropped_rate_limited", droppedRateLimited.load()},
        {"refused_requests", refusedRequests.load()},
        {"buffer_refused", bufferRefused.load()},
        {"skipped_streams", skippedStreams.load()},
        {"kicked_backlog", kickedBacklog.load()},
        {"kicked_idle", kickedIdle.load()},
        {"kicked_stalled", kickedStalled.load()},
        {"queued_bytes", queuedBytes.load()},
        {"peak_peer_queued_bytes", peakPeerQueuedBytes.load()},
        {"stored_bytes", storedBytes.load()},
        {"incoming_waiting_bytes", incomingWaitingBytes.load()},
        {"peak_incoming_waiting_bytes", peakIncomingWaitingBytes.load()},
        {"memory_bytes", memoryBytes.load()},
        {"load_permille", loadPermille.load()},
        {"http_requests", httpRequests.load()},
        {"http_refused", httpRefused.load()},
    };
    return j.dump();
}

} // namespace server
