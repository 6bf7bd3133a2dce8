#pragma once

namespace Core {

// Registers the localisation components with the template system.
void RegisterLocalisationComponents();

}  // namespace Core
