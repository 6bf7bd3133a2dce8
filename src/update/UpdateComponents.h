/*
 * Declares the call that puts the update component into the registry.
 */
#pragma once

namespace Core {
void RegisterUpdateComponents();
}
