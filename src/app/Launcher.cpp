#include "Launcher.h"

#include <QProcess>
#include <QString>

#include "LaunchCommand.h"
#include "QtPorts.h"

int LaunchCommandLine(const std::string& commandLine, const std::string& startFolder,
                      const std::vector<std::string>& arguments) {
  const auto command = shell::SplitLaunchCommandLine(commandLine);
  if (!command) return -1;
  // The parameters split as a command line does: blanks separate, double
  // quotes hold a parameter with blanks together. The arguments given apart
  // are not split.
  QStringList parameters =
      QProcess::splitCommand(QString::fromStdString(command->parameters).trimmed());
  for (const std::string& argument : arguments) parameters << fw::ToQPath(argument);
  const bool started = QProcess::startDetached(fw::ToQPath(command->program), parameters,
                                               fw::ToQPath(startFolder));
  return started ? 0 : 2;
}
