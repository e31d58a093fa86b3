// The script commands that export the saved game as a save code and import one, with the question
// the game asks before a code replaces the save answered by the script.
#pragma once
#include <vector>

#include "host/script/script_runner.hpp"

namespace hz {

// `export` prints the code of the store; `import CODE` checks a code and, when it is good, holds it
// until `import yes` puts it in place of the save (and reloads the office when it is shown) or
// `import no` drops it.
std::vector<ScriptCommand> SaveCodeCommands(ScriptRunner& runner);

}  // namespace hz
