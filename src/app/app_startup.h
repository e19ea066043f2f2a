#pragma once

namespace AppStartup {
// Runs the application: toolkit, fonts, locale, local database, then the screens.
int run(int argc, char *argv[]);
} // namespace AppStartup
