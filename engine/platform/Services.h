// The engine's process-wide services and their one teardown.
//
// Each service (the director, the picture, frame and animation caches, the audio engine, the
// HTTP client, the native bridge, the key-value store, the file utilities) is created on
// first use by its getInstance() and held by its own module, which a lower module cannot
// hand to a higher one; this is where they all end, in one fixed order:
//   1. the director: the running scene ends (its onExit may still save progress, so the
//      store and the files are alive), every action and timer goes;
//   2. the resets the game registered, latest registration first (its configuration, its
//      own caches) — the game sits on the engine, so it goes before the engine below it;
//   3. the label picture, animation, sprite-frame and texture caches (frames hold textures);
//   4. the audio engine; 5. the HTTP client (its worker is joined, undelivered replies are
//      dropped without their callbacks); 6. the native bridge (undelivered messages go);
//   7. what the workers handed to the main thread, and the autorelease pool, are drained;
//   8. the key-value store (closed; everything was already committed); 9. the file
//      utilities (search paths and writable directory back to their defaults);
//   10. the cached visible rectangle, and a fixed clock goes back to the system clock.
// After it, the next getInstance() of any service starts from nothing, so a test calls
// resetServices() in its teardown and the next test sees a fresh engine. The game calls it
// once at exit. Main thread only; never from inside a frame or a callback.
#pragma once

#include <functional>
#include <string>

namespace engine {

void resetServices();

// Adds a reset that resetServices() runs after the director and before the engine's caches
// (step 2). Registering a name again replaces its reset and keeps its place. Registrations
// survive resetServices(): register once, e.g. when the service is first created. A reset
// drops its own state only; it must not start an engine service again (no getInstance()).
void addServiceReset(const std::string& name, std::function<void()> reset);
void removeServiceReset(const std::string& name);

}  // namespace engine
