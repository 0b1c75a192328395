/*
 * Gathers the subcommands into one table, with a factory function for each entry. The table is
 * built on the first call of Commands(), and later calls return the same vector. A new command
 * needs both a declaration here and an entry in the list.
 */
#include "host/commands.h"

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

// register_command.cpp
Command RegisterCommand();
Command UnregisterCommand();

// script/script_command.cpp
Command ScriptCommand();

// info_command.cpp
Command InfoCommand();

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      RenderCommand(),
      FlythroughCommand(),
      ViewCommand(),
      SettingsCommand(),
      SectionsCommand(),
      ImportCommand(),
      ScriptCommand(),
      RegisterCommand(),
      UnregisterCommand(),
      InfoCommand(),
  };
  return commands;
}

}  // namespace host
