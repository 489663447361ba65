/*
 * Registers EventSink and exposes its field and methods by name, so clips can drive and call them.
 */
#include "AnimFixture.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(EventSink);

void EventSink::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("glow", &EventSink::glow);
    b.Method("OnOpened", &EventSink::OnOpened)
        .Method("OnOpenEnd", &EventSink::OnOpenEnd)
        .Method("Step", &EventSink::Step);
}
