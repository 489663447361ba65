/*
 * Plain value records that pair a float, a position or a rotation with a time stamp. Senders and
 * receivers use IsFinite to keep NaN and infinity out of the stream and the playback.
 */
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <cmath>

// The samples a synced object streams, each stamped with its owner's running clock. Every record is
// built from its value, then its time.
struct SyncData {
    struct SyncFloat {
        float time = 0.0f;
        float value = 0.0f;

        SyncFloat() = default;
        // Value first, then time, although the fields are declared the other way round. Both are
        // floats here, so swapped arguments would compile unnoticed.
        SyncFloat(float value_, float time_) : time(time_), value(value_) {}
        bool IsFinite() const { return std::isfinite(time) && std::isfinite(value); }
    };

    struct SyncMovement {
        float time = 0.0f;
        engine::Vector3 pos;

        SyncMovement() = default;
        SyncMovement(engine::Vector3 pos_, float time_) : time(time_), pos(pos_) {}
        bool IsFinite() const {
            return std::isfinite(time) && std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
        }
    };

    struct SyncAngle {
        float time = 0.0f;
        engine::Quaternion angle;

        SyncAngle() = default;
        SyncAngle(engine::Quaternion angle_, float time_) : time(time_), angle(angle_) {}
        // Tests the components one by one; it does not require the quaternion to have unit length.
        bool IsFinite() const {
            return std::isfinite(time) && std::isfinite(angle.x) && std::isfinite(angle.y) && std::isfinite(angle.z) &&
                   std::isfinite(angle.w);
        }
    };
};
