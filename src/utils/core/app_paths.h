#pragma once

#include <QString>

// Where this copy of Tavrik keeps its files. A package installs the program as <prefix>/bin/tavrik
// with <prefix>/share/tavrik beside it: its settings are /etc/tavrik/tavrik.ini and its database
// and logs go to the user's data folder. Anything else (a source checkout run by scripts/run, the
// tests) keeps all of them in the working directory.
namespace AppPaths {
// Whether the running program is an installed one. Needs the application object; false without.
bool installed();
// $TAVRIK_CONFIG when set, else /etc/tavrik/tavrik.ini when installed, else ./tavrik.ini.
QString configFile();
// The folder that holds "data/" (the local database) and "logs/": the user's data folder when
// installed (QStandardPaths::AppDataLocation), else the working directory.
QString dataFolder();
} // namespace AppPaths
