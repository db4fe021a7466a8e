#pragma once
// The game's own parts of the content check, beside the catalogue's: every template and scene file
// built against the components the game registers (an unknown component, field, method or path, a
// picture that does not decode, a template that is not JSON), and the farm scene's gates. The
// content tool and the game's start-up run the same checks, so a package the tool refuses never
// starts.

namespace nightfold {

// Adds the checks to every later checkContent; calling it again changes nothing.
void addGameContentChecks();

} // namespace nightfold
