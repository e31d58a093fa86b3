// export and import: the store's save code printed, a pasted code checked, asked and put in place.
#include "host/script/save_code_commands.hpp"

#include <memory>
#include <optional>
#include <ostream>

#include "platform/scene.hpp"
#include "treasury/save_code.hpp"

namespace hz {
namespace {

// Export prints a code made from the engine's prefs. Import is an exchange over several script
// lines: a code that reads well is parked, and a later yes or no takes it out. A refused code also
// clears the parked one, so an answer applies only to the latest code checked.
constexpr int kOfficeScene = 1;

}  // namespace

std::vector<ScriptCommand> SaveCodeCommands(ScriptRunner& runner) {
  // The good code that waits for its answer, as the game's question waits for a press.
  auto waiting = std::make_shared<std::optional<savecode::Entries>>();
  ScriptCommand exportCommand{
      "export", "", "print the save code of the store: export = \"HZ1-...\"", [&runner](ScriptCall& call) {
        call.Need(0);
        runner.out() << "export = " << ScriptRunner::Quote(savecode::Make(runner.host().engine().prefs))
                     << '\n';
      }};
  // The handler holds the optional through a shared_ptr because the command is copied into the
  // returned vector; each copy must see the same waiting entries. The runner is held by reference
  // and has to outlive the commands.
  ScriptCommand importCommand{
      "import", "CODE | yes | no",
      "check a save code (import = ready, or refused with the reason); yes puts it in place of the save "
      "and reloads the office when it is shown, no drops it",
      [&runner, waiting](ScriptCall& call) {
        call.Need(1);
        Engine& engine = runner.host().engine();
        if (call[1] == "yes" || call[1] == "no") {
          if (!*waiting) ScriptError("import " + call[1] + ": no code is waiting for an answer");
          // Taken out before the answer is acted on, so one code gets one answer: a second yes
          // fails with "no code is waiting".
          savecode::Entries entries = std::move(**waiting);
          waiting->reset();
          if (call[1] == "no") {
            runner.out() << "import = dropped\n";
            return;
          }
          engine.prefs.Seal(false);
          engine.prefs.ReplaceAll(entries);
          engine.prefs.Flush();
          // The reload comes after the replacement, so the office starts from the imported values.
          // If it fails, the line is an error although the save has already been replaced.
          if (engine.scene() && engine.scene()->index() == kOfficeScene) {
            std::string why;
            if (!engine.LoadScene(kOfficeScene, &why)) ScriptError("import: the office did not load: " + why);
          }
          runner.out() << "import = done\n";
          return;
        }
        savecode::Reading reading = savecode::Read(call[1]);
        if (!reading.ok()) {
          waiting->reset();
          runner.out() << "import = refused " << ScriptRunner::Quote(savecode::RefusalText(reading.refusal))
                       << '\n';
          return;
        }
        *waiting = std::move(reading.entries);
        runner.out() << "import = ready\n";
      }};
  return {exportCommand, importCommand};
}

}  // namespace hz
