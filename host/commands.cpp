#include "commands.h"

namespace host {

// settings_command.cpp
Command SettingsCommand();
Command SectionsCommand();

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      SettingsCommand(),
      SectionsCommand(),
  };
  return commands;
}

}  // namespace host
