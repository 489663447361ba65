/*
 * Passes errors and exceptions to the engine log; text given to Log is dropped, so failures must
 * use LogError.
 */
#include "game/foundation/SmartLogger.h"

#include "engine/core/Log.h"

void SmartLogger::Log(std::string_view) {}
void SmartLogger::Log(const std::exception& exception) { engine::Log::Exception(exception); }
void SmartLogger::LogException(const std::exception& exception) { engine::Log::Exception(exception); }
void SmartLogger::LogError(std::string_view message) { engine::Log::Error(message); }
