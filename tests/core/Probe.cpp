/*
 * Registers Probe and exposes its fields and methods by name, so that JSON templates can fill the
 * fields.
 */
#include "Probe.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(Probe);

void Probe::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("label", &Probe::label).Field("value", &Probe::value).Field("target", &Probe::target);
    b.Field("peer", &Probe::peer);
    b.Method("Tick", &Probe::Tick).Method("Add", &Probe::Add).Method("Fail", &Probe::Fail);
}
