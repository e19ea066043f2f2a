#pragma once

namespace AppStartup {
// Runs the application: toolkit, fonts, locale, local database, then the screens.
int run(int argc, char *argv[]);
// Poppins and the icon fonts from the resources, Poppins as the application font.
void loadFonts();
} // namespace AppStartup
