#include "commands.h"

namespace host {

// settings_command.cpp
Command SettingsCommand();
Command SectionsCommand();

// import_command.cpp
Command ImportCommand();

// render_command.cpp
Command RenderCommand();

// flythrough_command.cpp
Command FlythroughCommand();

// view_command.cpp
Command ViewCommand();

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      RenderCommand(),
      FlythroughCommand(),
      ViewCommand(),
      SettingsCommand(),
      SectionsCommand(),
      ImportCommand(),
  };
  return commands;
}

}  // namespace host
